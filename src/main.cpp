// The dock's entry point.

#include "lib/run_app.h"

int main(int argc, char** argv) { return qd::lib::run_app(argc, argv); }
