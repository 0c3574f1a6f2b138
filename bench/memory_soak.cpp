// The back end's memory over a long run: two hours' worth of clipboard-watcher cycles (one every
// 700 ms) and 100 000 mixed command calls, driven as fast as they run instead of waited for.
//
//   memory_soak            prints the resident size as the run goes, and the growth at the end
//
// The application core runs in this process as the dock runs it on Linux: its setup (tray, dock
// window, shortcut thread and the watcher thread itself), its event loop, the command table and
// the simulated desktop. The calls are delivered as the browser front delivers them; the
// watcher's cycle is called directly. A tenth of the work runs first, so that caches, pools and
// the simulated desktop's recent log fill; the resident size then is where the process settled.
// Twenty of the pastes carry a 10 MB text; an editor window in front receives the pastes and is
// emptied now and then, as a user would.
//
// Goal: the rest of the run leaves the resident size within 2 MB of where it settled.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <malloc.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "clipboard/app_bindings.h"
#include "lib/config/config_store.h"
#include "clipboard/watcher.h"
#include "lib/app_state.h"
#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "lib/window_events.h"
#include "manifest/app_manifest.h"
#include "platform/process_memory.h"
#include "platform/sim/control.h"
#include "records/json_value.h"
#include "shell/app.h"
#include "shell/app_core.h"
#include "shell/platform_desktop.h"

namespace {

namespace sim = qd::platform::sim;
using qd::shell::AppHandle;

constexpr int kWatcherCycles = 2 * 60 * 60 * 1000 / 700;  // 10 285
constexpr int kCalls = 100'000;
constexpr int kHugePastes = 20;
constexpr double kSettlingShare = 0.1;
constexpr double kGoalMegabytes = 2.0;

double resident_megabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Bytes the program holds from the allocator (all arenas), as opposed to what it keeps resident.
double heap_megabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1048576.0;
}

// The dock's core on a thread of its own, as the Linux run has it (without the HTTP front).
class Dock {
 public:
  Dock() {
    std::promise<AppHandle> started;
    thread_ = std::thread([&started] {
      qd::shell::AppBuilder builder;
      builder.manage(qd::lib::create_app_state())
          .on_window_event(qd::lib::hide_on_close_request)
          .invoke_handler(qd::lib::dispatch_command)
          .setup([&started](const AppHandle& app) {
            qd::Status set_up = qd::lib::setup_app(app);
            started.set_value(app);
            return set_up;
          });
      auto app = builder.build(qd::manifest::build_app_manifest({}),
                               std::make_shared<qd::shell::PlatformDesktop>(), nullptr);
      if (!app) {
        std::fprintf(stderr, "the dock did not start: %s\n", app.error().c_str());
        std::exit(1);
      }
      app->run();
    });
    app_.emplace(started.get_future().get());
  }
  ~Dock() {
    app_->exit(0);
    thread_.join();
  }

  const AppHandle& app() const { return *app_; }

  // Calls a command as a page of the dock window does and waits for its answer.
  bool call(std::string command, const std::string& arguments_json) {
    auto arguments = qd::records::parse_json_value(arguments_json);
    if (!arguments) std::abort();
    std::promise<bool> answered;
    app_->core()->deliver(qd::shell::Request{
        std::move(command), qd::records::CommandPayload(std::move(*arguments)),
        qd::shell::Responder([&answered](qd::shell::Answer a) { answered.set_value(a.ok); }),
        "main", *app_});
    return answered.get_future().get();
  }

 private:
  std::optional<AppHandle> app_;
  std::thread thread_;
};

// Texts as people copy them: a few words to a long paragraph.
std::string copied_text(std::mt19937& random, int n) {
  std::string text = "Texto copiado número " + std::to_string(n) + ": ";
  const std::size_t length = 20 + random() % 1500;
  while (text.size() < length) text += "lorem ipsum ação café ";
  return text;
}

std::string json_text(const std::string& text) { return qd::records::json_quote(text); }

struct Soak {
  Dock& dock;
  qd::clipboard::ClipboardWatcher watcher;
  qd::platform::Hwnd editor;
  std::mt19937 random{20240611};
  std::string huge_text = std::string(10u << 20, 'z');
  int cycles = 0;
  int calls = 0;
  int failed = 0;

  // One cycle of the watcher; one in ten finds a new text on the clipboard.
  void watcher_cycle() {
    if (cycles % 10 == 0) sim::set_clipboard_text(copied_text(random, cycles));
    watcher.check_clipboard();
    ++cycles;
  }

  // The next call of a fixed rotation over the commands the pages call most, with failures
  // (an unknown command, a path that is refused) among them.
  void mixed_call() {
    const int n = calls++;
    if (n % (kCalls / kHugePastes) == kCalls / kHugePastes / 2) {
      dock.call("paste_into_active_app", "{\"text\":" + json_text(huge_text) + "}");
      return;
    }
    if (n % 100 == 0) (void)sim::set_window_text_buffer(editor, "");
    static const std::pair<const char*, const char*> kRotation[] = {
        {"load_config", "{}"},
        {"load_clipboard_library", "{}"},
        {"list_open_windows", "{}"},
        {"list_monitors", "{}"},
        {"get_system_metrics", "{}"},
        {"get_media_track", "{}"},
        {"read_system_clipboard_text", "{}"},
        {"check_fullscreen_app", "{}"},
        {"get_cursor_in_window", "{}"},
        {"send_media_command", R"({"command":"next"})"},
        {"set_autostart", R"({"enable":true})"},
        {"set_autostart", R"({"enable":false})"},
        {"launch_app", R"({"path":"notepad.exe"})"},
        {"launch_app", R"({"path":"C:\\x\\payload.js"})"},
        {"set_ignore_cursor_events", R"({"ignore":true})"},
        {"position_dock_window", R"({"position":"bottom"})"},
        {"get_ai_quotas", "{}"},
        {"no_such_command", "{}"},
    };
    constexpr int kRotationSize = sizeof kRotation / sizeof kRotation[0];
    const int step = n % (kRotationSize + 2);
    bool ok;
    if (step == kRotationSize) {
      ok = dock.call("paste_into_active_app", "{\"text\":" + json_text(copied_text(random, n)) + "}");
    } else if (step == kRotationSize + 1) {
      ok = dock.call("save_config", "{\"config\":" + config_json() + "}");
    } else {
      ok = dock.call(kRotation[step].first, kRotation[step].second);
    }
    if (!ok) ++failed;
  }

  const std::string& config_json() {
    static const std::string text = qd::records::to_json(qd::lib::default_app_config());
    return text;
  }

  // Runs the watcher cycles and the calls up to the given shares of the whole, interleaved.
  void run_until(double share) {
    const int cycles_goal = static_cast<int>(kWatcherCycles * share);
    const int calls_goal = static_cast<int>(kCalls * share);
    while (cycles < cycles_goal || calls < calls_goal) {
      if (cycles < cycles_goal) watcher_cycle();
      for (int i = 0; i < kCalls / kWatcherCycles && calls < calls_goal; ++i) mixed_call();
    }
  }
};

}  // namespace

int main() {
  qd::platform::keep_heap_compact();  // as the dock does first thing
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quorin-memory-soak-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "tmp");
  ::setenv("APPDATA", folder.c_str(), 1);
  ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
  sim::reset();
  const auto started = std::chrono::steady_clock::now();
  const double at_start = resident_megabytes();
  {
    Dock dock;
    const qd::platform::Hwnd editor = sim::add_window({.title = u"Documento - Editor"});
    (void)sim::set_foreground(editor);
    Soak soak{dock, qd::clipboard::ClipboardWatcher(qd::clipboard::app_event_sink(dock.app())),
              editor};

    soak.run_until(kSettlingShare);
    const double settled = resident_megabytes();
    double highest = settled;
    std::printf("start %.1f MB; settled at %.1f MB (heap in use %.2f MB) after %d watcher cycles "
                "and %d calls\n",
                at_start, settled, heap_megabytes(), soak.cycles, soak.calls);
    for (int tenth = 2; tenth <= 10; ++tenth) {
      soak.run_until(tenth / 10.0);
      const double now = resident_megabytes();
      highest = std::max(highest, now);
      std::printf("  %5d cycles %6d calls  %.1f MB (%+.2f MB), heap in use %.2f MB\n", soak.cycles,
                  soak.calls, now, now - settled, heap_megabytes());
      std::fflush(stdout);
    }
    sim::wait_for_children();
    const double end = resident_megabytes();
    const auto log = sim::log();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "memory soak: %d watcher cycles (%.1f h at 700 ms) and %d calls (%d answered with an "
        "error) in %.0f s\n",
        soak.cycles, soak.cycles * 0.7 / 3600, soak.calls, soak.failed, seconds);
    std::printf("  resident: settled %.1f MB, end %.1f MB, highest %.1f MB; growth %+.2f MB "
                "(goal: within %.1f MB) %s\n",
                settled, end, highest, end - settled, kGoalMegabytes,
                end - settled <= kGoalMegabytes ? "ok" : "OVER");
    std::printf("  simulated desktop's log at the end: %zu launches, %zu pasted texts\n",
                log.launches.size(), log.pasted_texts.size());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
