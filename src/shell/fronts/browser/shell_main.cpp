#include "shell/fronts/browser/shell_main.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/product_settings.h"
#include "manifest/app_manifest.h"
#include "platform/user_message.h"
#include "shell/fronts/browser/browser_front.h"
#include "shell/fronts/browser/front_options.h"
#include "shell/fronts/browser/page_desktop.h"
#include "shell/platform_desktop.h"
#include "shell/sized_thread.h"
#include "shell/termination_signals.h"

// The simulated desktop and its control routes exist in the Linux build only.
#ifndef _WIN32
#include "manifest/default_icon.h"
#include "platform/sim/control.h"
#include "shell/fronts/browser/sim_desktop_control.h"
#endif

namespace qd::shell {
namespace {

#ifndef _WIN32

// The simulated desktop learns the executable's icon resource from the icon group the
// executable carries, as Windows reads it from the resource section.
void install_executable_icon() {
  auto icon = manifest::read_icon_image(manifest::embedded_application_icon(), 32, 32);
  if (icon) {
    platform::sim::set_application_icon(platform::RgbaImage{icon->width, icon->height, icon->rgba});
  }
}
#endif

// Tells the person who started the program why it does not run (no log may exist yet).
void refuse_to_start(const std::string& text) {
  platform::show_user_message(text, platform::UserMessageKind::error);
}

// The start's record of which front shows the windows, and why.
std::string why_this_front(const FrontChoice& choice, bool served, bool platform_chooses) {
  if (choice.front) return "the platform's native windows show the pages";
  if (served) return "the browser front serves the pages, as --headless or --port asked";
  if (!choice.fallback_note.empty()) {
    return "the browser front shows the pages: " + choice.fallback_note;
  }
  if (!platform_chooses) return "the browser front shows the pages, the only front of this build";
  return "the browser front shows the pages";
}

}  // namespace

int run_shell_main(int argc, char** argv, ShellParts parts) {
  block_termination_signals();
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);  // a page that goes away must not end the process
#endif

  auto options = parse_front_options(argc, argv);
  if (!options) {
    refuse_to_start(fmt::format("quorin-dock: {}\n{}\n", options.error(), usage_line()));
    return 2;
  }
  if (options->help) {
    platform::show_user_message(help_text(), platform::UserMessageKind::information);
    return 0;
  }
  if (options->version) {
    platform::show_user_message(fmt::format("quorin-dock {}\n", APP_VERSION),
                                platform::UserMessageKind::information);
    return 0;
  }

#ifdef _WIN32
  if (options->sim_control) {
    refuse_to_start(fmt::format(
        "quorin-dock: --sim-control needs the simulated desktop of the Linux build\n{}\n",
        usage_line()));
    return 2;
  }
#else
  install_executable_icon();
#endif
  if (parts.before_start) {
    if (const auto code = parts.before_start()) return *code;
  }
  auto manifest = run_on_sized_thread<manifest::AppManifest>(
      "manifest-builder", manifest::kManifestThreadStackBytes,
      [assets = parts.assets ? std::move(*parts.assets) : manifest::embedded_asset_table()]() mutable {
        return manifest::run_manifest_thread(std::move(assets));
      });
  if (!manifest) {
    refuse_to_start(
        fmt::format("the generated application description failed during its creation: {}\n",
                    manifest.error()));
    return 101;
  }

  const bool served = options->headless || options->port != 0;
  FrontChoice choice;
  if (parts.choose_front) choice = parts.choose_front(*manifest, served);
  const std::string front_reason = why_this_front(choice, served, bool(parts.choose_front));
  std::shared_ptr<DesktopBinding> desktop = parts.desktop;
  if (choice.desktop) desktop = std::move(choice.desktop);
  if (!desktop) desktop = std::make_shared<PlatformDesktop>();
  std::unique_ptr<Front> front = std::move(choice.front);
  if (!front) {
    std::shared_ptr<SimControl> sim;
#ifdef _WIN32
    // The browser's pages are what the user sees: no window of the dock's own on the desktop.
    desktop = std::make_shared<PageDesktop>(std::move(desktop));
#else
    // The simulated desktop's windows stand for the pages, as the tests and the sim see them.
    if (options->sim_control) sim = parts.sim ? parts.sim : std::make_shared<SimDesktopControl>();
#endif
    front = std::make_unique<BrowserFront>(*options, sim);
  }
  auto app = parts.builder.build(std::move(*manifest), std::move(desktop), std::move(front));
  if (!app) {
    refuse_to_start(fmt::format("Erro ao inicializar o Quorin Dock: {}\n", app.error()));
    return 1;
  }
  if (!choice.fallback_note.empty()) spdlog::warn("{}", choice.fallback_note);
  spdlog::info("Quorin Dock {} starts: {}", APP_VERSION, front_reason);
  watch_termination_signals(app->handle());
  const int code = app->run();
  spdlog::info("Quorin Dock quits with exit code {}", code);
  spdlog::default_logger()->flush();  // the process ends below without running destructors
  // Tasks and service threads may still be running; like any process exit, they end with it
  // rather than holding it up.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace qd::shell
