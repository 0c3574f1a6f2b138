// The dock's entry point. Until the application core exists, the shell starts with the
// manifest and serves the pages; every command is answered "Command <name> not found".

#include "manifest/app_manifest.h"
#include "shell/fronts/browser/shell_main.h"
#include "shell/logging.h"

int main(int argc, char** argv) {
  qd::shell::ShellParts parts;
  qd::shell::LogSettings logging;
  logging.file = qd::shell::application_log_folder("com.quorin.dock") / "quorin-dock.log";
  parts.builder.logging(logging);
  return qd::shell::run_shell_main(argc, argv, std::move(parts));
}
