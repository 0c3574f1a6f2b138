#include "running_dock.h"

#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <random>

#include "desktop/foreground_window.h"
#include "lib/app_state.h"
#include "lib/config/shortcut_thread.h"
#include "lib/dispatcher.h"
#include "lib/dock_window.h"
#include "lib/setup.h"
#include "lib/window_events.h"
#include "platform/sim/control.h"
#include "records/json_value.h"
#include "shell/app_core.h"

namespace qd::lib::testing {

RunningDock::RunningDock(DockOptions options) {
  std::promise<shell::AppHandle> started;
  thread_ = std::thread([&started, options = std::move(options), this]() mutable {
    manifest::AppManifest manifest = manifest::build_app_manifest({});
    if (options.without_dock_window)
      std::erase_if(manifest.windows, [](const auto& w) { return w.label == "main"; });
    if (options.adjust_manifest) options.adjust_manifest(manifest);
    auto desktop = options.desktop ? options.desktop : std::make_shared<shell::PlatformDesktop>();
    shell::AppBuilder builder;
    builder.manage(create_app_state(options.update_trust.value_or(updater::product_update_trust())))
        .on_window_event(hide_on_close_request)
        .invoke_handler(dispatch_command)
        .any_thread_handler(dispatch_on_any_thread)
        .setup([&started, run_setup = options.run_setup](const shell::AppHandle& app) {
          Status set_up = run_setup ? setup_app(app) : Status{};
          started.set_value(app);
          return set_up;
        });
    auto app = builder.build(std::move(manifest), desktop, nullptr);
    if (!app) {
      ADD_FAILURE() << app.error();
      return;
    }
    exit_code_ = app->run();
  });
  handle_.emplace(started.get_future().get());
}

RunningDock::~RunningDock() {
  if (!ended_) {
    handle_->exit(0);
    thread_.join();
  }
}

int RunningDock::wait_for_exit() {
  thread_.join();
  ended_ = true;
  return exit_code_;
}

namespace {

shell::Answer deliver(const shell::AppHandle& app, std::string command,
                      records::CommandPayload payload, std::string window) {
  auto answered = std::make_shared<std::promise<shell::Answer>>();
  auto future = answered->get_future();
  app.core()->deliver(shell::Request{std::move(command), std::move(payload),
                                     // The tests read an answer whole, a shared head included.
                                     shell::Responder([answered](shell::Answer a) {
                                       answered->set_value(shell::Answer{a.ok, a.text(), {}});
                                     }),
                                     std::move(window), app});
  return future.get();
}

}  // namespace

shell::Answer RunningDock::call(std::string command, std::string arguments_json,
                                std::string window) {
  auto arguments = records::parse_json_value(arguments_json);
  if (!arguments) ADD_FAILURE() << "bad test arguments: " << arguments_json;
  return deliver(*handle_, std::move(command), records::CommandPayload(std::move(*arguments)),
                 std::move(window));
}

shell::Answer RunningDock::call_with_bytes(std::string command) {
  return deliver(*handle_, std::move(command),
                 records::CommandPayload(records::CommandPayload::Bytes{"\x01\x02"}), "main");
}

std::shared_ptr<shell::EventStream> RunningDock::listen(const std::string& event) {
  auto stream = handle_->core()->events.open_stream("main");
  EXPECT_TRUE(handle_->core()->events.listen(stream->id(), event));
  return stream;
}

void DockTest::SetUp() {
  platform::sim::reset();
  CLICK_THROUGH = false;
  HOTKEY_THREAD_ID = 0;
  desktop::LAST_FOREGROUND_WINDOW = 0;
  std::random_device random;
  appdata_ = std::filesystem::temp_directory_path() /
             ("quorin-lib-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(temp_folder());
  ::setenv("APPDATA", appdata_.c_str(), 1);
  if (const char* tmpdir = std::getenv("TMPDIR")) saved_tmpdir_ = tmpdir;
  ::setenv("TMPDIR", temp_folder().c_str(), 1);
}

void DockTest::TearDown() {
  ::unsetenv("APPDATA");
  if (saved_tmpdir_) {
    ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  std::error_code ignored;
  std::filesystem::remove_all(appdata_, ignored);
  platform::sim::reset();
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace qd::lib::testing
