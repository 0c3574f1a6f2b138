#include <cstdio>

// The dock's entry point. The window shell and the application core are not built yet; until
// they are, the executable only says so, so that the run command is already the final one.
int main() {
  std::puts("Quorin Dock 0.4.1: the window shell is not built yet.");
  return 1;
}
