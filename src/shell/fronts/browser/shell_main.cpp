#include "shell/fronts/browser/shell_main.h"

#include <signal.h>

#include <cstdio>

#include "manifest/app_manifest.h"
#include "shell/fronts/browser/browser_front.h"
#include "shell/fronts/browser/front_options.h"
#include "shell/memory_desktop.h"
#include "shell/sized_thread.h"
#include "shell/termination_signals.h"

namespace qd::shell {

int run_shell_main(int argc, char** argv, ShellParts parts) {
  block_termination_signals();
  ::signal(SIGPIPE, SIG_IGN);  // a page that goes away must not end the process

  auto options = parse_front_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "quorin-dock: %s\nusage: quorin-dock [--headless] [--port N] [--sim-control]\n",
                 options.error().c_str());
    return 2;
  }

  auto manifest = run_on_sized_thread<manifest::AppManifest>(
      "manifest-builder", manifest::kManifestThreadStackBytes,
      [assets = manifest::embedded_asset_table()]() mutable {
        return manifest::run_manifest_thread(std::move(assets));
      });
  if (!manifest) {
    std::fprintf(stderr, "the generated application description failed during its creation: %s\n",
                 manifest.error().c_str());
    return 101;
  }

  auto desktop = parts.desktop ? parts.desktop : std::make_shared<MemoryDesktop>();
  auto front = std::make_unique<BrowserFront>(*options, options->sim_control ? parts.sim : nullptr);
  auto app = parts.builder.build(std::move(*manifest), std::move(desktop), std::move(front));
  if (!app) {
    std::fprintf(stderr, "Erro ao inicializar o Quorin Dock: %s\n", app.error().c_str());
    return 1;
  }
  watch_termination_signals(app->handle());
  return app->run();
}

}  // namespace qd::shell
