#include "shell/app.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "shell/app_core.h"
#include "memory_desktop.h"

namespace qd::shell {
namespace {

// An application with the three windows of the dock on an in-memory desktop, its event loop
// running on a thread of its own; the test body plays the other threads.
class RunningApp {
 public:
  explicit RunningApp(AppBuilder builder = {}, std::vector<Monitor> monitors = default_monitors())
      : desktop_(std::make_shared<MemoryDesktop>(std::move(monitors))) {
    std::promise<AppHandle> started;
    thread_ = std::thread([&, builder = std::move(builder)]() mutable {
      auto app = builder.setup([&started](const AppHandle& handle) {
                          started.set_value(handle);
                          return Status{};
                        })
                     .build(manifest::build_app_manifest({}), desktop_, nullptr);
      exit_code_ = app->run();
    });
    handle_.emplace(started.get_future().get());
  }
  ~RunningApp() {
    handle_->exit(0);
    thread_.join();
  }
  const AppHandle& app() const { return *handle_; }
  MemoryDesktop& desktop() { return *desktop_; }
  int stop(int code) {
    handle_->exit(code);
    thread_.join();
    thread_ = std::thread([] {});
    return exit_code_;
  }

  // Calls a command as a page of the window does, and waits for its answer.
  Answer call(std::string command, std::string args = "{}", std::string window = "main") {
    std::promise<Answer> answered;
    handle_->core()->deliver(Request{std::move(command),
                                     records::CommandPayload(*records::parse_json_value(args)),
                                     Responder([&](Answer a) { answered.set_value(std::move(a)); }),
                                     std::move(window), *handle_});
    return answered.get_future().get();
  }

 private:
  std::shared_ptr<MemoryDesktop> desktop_;
  std::optional<AppHandle> handle_;
  std::thread thread_;
  int exit_code_ = -1;
};

TEST(App, CreatesTheManifestWindowsBeforeSetupWithOnlyTheDockShown) {
  RunningApp running;
  const AppHandle& app = running.app();
  ASSERT_EQ(app.windows().size(), 3u);
  EXPECT_EQ(running.desktop().window_count(), 3u);
  EXPECT_TRUE(*app.get_window("main")->is_visible());
  EXPECT_FALSE(*app.get_window("settings")->is_visible());
  EXPECT_FALSE(*app.get_window("clipboard-library")->is_visible());
  EXPECT_FALSE(app.get_window("other").has_value());

  auto again = app.create_window(app.manifest().windows[1]);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "a window with the label `settings` already exists");
}

TEST(App, WindowOperationsFromAnotherThreadReachTheDesktop) {
  RunningApp running;
  const Window dock = *running.app().get_window("main");
  const NativeWindow native = *dock.native_handle();

  // The dock is frameless: its client area is the whole window, 1360 x 480 at scale 1.
  EXPECT_EQ(*dock.outer_size(), (PhysicalSize{1360, 480}));
  EXPECT_TRUE(dock.set_position({280, 556}));
  EXPECT_EQ(*dock.inner_position(), (PhysicalPosition{280, 556}));
  EXPECT_EQ(*dock.scale_factor(), 1.0);
  EXPECT_EQ(dock.current_monitor()->value().work_area.size, (PhysicalSize{1920, 1040}));

  EXPECT_TRUE(dock.set_ignore_cursor_events(true));
  EXPECT_TRUE(running.desktop().window_state(native)->ignore_cursor);
  EXPECT_TRUE(dock.start_dragging());
  EXPECT_EQ(running.desktop().drags_started(native), 1);

  running.desktop().minimize(native);
  EXPECT_TRUE(dock.unminimize());
  EXPECT_FALSE(running.desktop().window_state(native)->minimized);
  const Window settings = *running.app().get_window("settings");
  EXPECT_TRUE(settings.show());
  EXPECT_TRUE(settings.set_focus());
  EXPECT_EQ(running.desktop().foreground(), *settings.native_handle());
}

TEST(App, DecoratedWindowsAreCentredAndTheirClientAreaExcludesTheFrame) {
  Monitor scaled = default_monitors().front();
  scaled.scale_factor = 1.5;
  RunningApp running({}, {scaled});
  const Window settings = *running.app().get_window("settings");
  EXPECT_EQ(*settings.inner_size(), (PhysicalSize{1140, 840}));  // 760 x 560 logical
  const PhysicalSize outer = *settings.outer_size();
  const PhysicalPosition at = *settings.outer_position();
  EXPECT_EQ(at.x, (1920 - static_cast<std::int32_t>(outer.width)) / 2);
  EXPECT_EQ(at.y, (1040 - static_cast<std::int32_t>(outer.height)) / 2);
  EXPECT_GT(settings.inner_position()->y, at.y);
  EXPECT_EQ(*settings.scale_factor(), 1.5);
}

TEST(App, TheWindowEventRuleCanTurnACloseIntoAHide) {
  AppBuilder builder;
  builder.on_window_event([](const Window& window, WindowEvent& event) {
    if (event.kind() == WindowEventKind::kCloseRequested && window.label() == "settings") {
      event.prevent_close();
      (void)window.hide();
    }
  });
  RunningApp running(std::move(builder));
  const Window settings = *running.app().get_window("settings");
  ASSERT_TRUE(settings.show());
  // The user closes it: the desktop hands the request over from its own thread.
  running.desktop().request_close(*settings.native_handle());
  EXPECT_TRUE(running.app().run_on_main_thread([] {}));  // the request has been handled
  EXPECT_FALSE(*settings.is_visible());
  EXPECT_TRUE(running.app().get_window("settings").has_value());

  const Window dock = *running.app().get_window("main");
  EXPECT_TRUE(dock.close());
  EXPECT_FALSE(running.app().get_window("main").has_value());
  EXPECT_EQ(running.desktop().window_count(), 2u);
  ASSERT_FALSE(dock.show());
  EXPECT_EQ(dock.show().error(), "the window `main` no longer exists");
}

TEST(App, CommandsRunOnTheMainThreadAndUnknownNamesAreTheShells) {
  AppBuilder builder;
  std::thread::id handler_thread;
  builder.invoke_handler([&](Request& request) {
    if (request.command == "whoami") {
      handler_thread = std::this_thread::get_id();
      // A synchronous command may use windows directly without waiting on itself.
      auto visible = request.window()->is_visible();
      request.responder.resolve(visible && *visible ? "\"visible\"" : "\"hidden\"");
      return true;
    }
    if (request.command == "later") {
      request.app.spawn([responder = std::make_shared<Responder>(std::move(request.responder))] {
        responder->resolve("1");
      });
      return true;
    }
    return false;
  });
  RunningApp running(std::move(builder));

  const Answer who = running.call("whoami");
  EXPECT_TRUE(who.ok);
  EXPECT_EQ(who.body, "\"visible\"");
  EXPECT_TRUE(running.app().run_on_main_thread(
      [&] { EXPECT_EQ(std::this_thread::get_id(), handler_thread); }));

  EXPECT_EQ(running.call("later").body, "1");

  const Answer unknown = running.call("Load_config");
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.body, "Command Load_config not found");
}

TEST(App, PageFunctionsAreCheckedByWindowLabel) {
  RunningApp running;
  const struct {
    const char* command;
    const char* window;
    const char* answer;
  } cases[] = {
      {"plugin:event|listen", "intruder", "Command plugin:event|listen not allowed by ACL"},
      {"plugin:window|set_title", "main", "Command plugin:window|set_title not allowed by ACL"},
      {"plugin:window|cursor_position", "main", "Command plugin:window|cursor_position not found"},
      {"plugin:resources|close", "settings", "resource id 3 is invalid"},
  };
  for (const auto& c : cases) {
    const Answer answer = running.call(c.command, R"({"rid":3})", c.window);
    EXPECT_FALSE(answer.ok) << c.command;
    EXPECT_EQ(answer.body, c.answer);
  }
}

TEST(App, PagesReadTheApplicationsVersionAndTheirOwnWindowsTitle) {
  RunningApp running;
  const manifest::AppManifest manifest = manifest::build_app_manifest({});
  EXPECT_EQ(running.call("plugin:app|version").body, "\"" + manifest.version + "\"");
  for (const manifest::WindowDefinition& window : manifest.windows) {
    const Answer title = running.call("plugin:window|title", "{}", window.label);
    EXPECT_TRUE(title.ok) << window.label;
    EXPECT_EQ(title.body, records::to_json(window.title)) << window.label;
  }
}

TEST(App, EmittedEventsReachTheStreamsThatListen) {
  RunningApp running;
  EventHub& hub = running.app().core()->events;
  auto listening = hub.open_stream("main");
  auto idle = hub.open_stream("settings");
  const Answer listen = running.call(
      "plugin:event|listen", R"({"event":"config-updated","stream":")" + listening->id() + "\"}");
  ASSERT_TRUE(listen.ok) << listen.body;

  EXPECT_TRUE(running.app().emit("config-updated", R"({"theme":"glass"})"));
  auto message = listening->next(std::chrono::seconds(5));
  ASSERT_TRUE(message && message->has_value());
  EXPECT_EQ((*message)->event, "config-updated");
  EXPECT_EQ((*message)->payload, R"({"theme":"glass"})");
  EXPECT_FALSE(idle->next(std::chrono::milliseconds(1))->has_value());

  const Answer unlisten = running.call(
      "plugin:event|unlisten",
      R"({"event":"config-updated","eventId":)" + listen.body + R"(,"stream":")" + listening->id() + "\"}");
  EXPECT_TRUE(unlisten.ok) << unlisten.body;
  EXPECT_TRUE(running.app().emit("config-updated", "null"));
  EXPECT_FALSE(listening->next(std::chrono::milliseconds(1))->has_value());

  EXPECT_FALSE(running.app().emit("bad name", "null"));
}

TEST(App, TrayItemsRunTheirHandlerOnTheMainThreadAndExitEndsTheLoop) {
  RunningApp running;
  std::promise<std::string> chosen;
  TrayIcon tray;
  tray.id = "main";
  tray.tooltip = "Quorin Dock";
  tray.menu = {{"show", "Exibir / Ocultar Dock"}, {"quit", "Sair do Quorin Dock"}};
  tray.on_menu_event = [&](const AppHandle& app, const MenuEvent& event) {
    chosen.set_value(app.on_main_thread() ? event.id : "wrong thread");
  };
  ASSERT_TRUE(running.app().add_tray_icon(tray));
  EXPECT_FALSE(running.app().add_tray_icon(tray));
  EXPECT_FALSE(running.app().activate_tray_menu_item("missing"));
  EXPECT_TRUE(running.app().activate_tray_menu_item("quit"));
  EXPECT_EQ(chosen.get_future().get(), "quit");
  EXPECT_EQ(running.stop(5), 5);
}

// An exit never waits for the tasks, so a task may hold the application's last handle after the
// run has returned: letting it go then ends the application on that task's worker thread, which
// must not wait for itself nor free the pool it is still running in.
TEST(App, ATaskHoldingTheLastHandleEndsTheApplicationAfterTheRun) {
  class LastHandle {
   public:
    LastHandle(AppHandle app, std::shared_ptr<std::promise<void>> ended)
        : app_(std::move(app)), ended_(std::move(ended)) {}
    ~LastHandle() {
      app_.reset();
      ended_->set_value();
    }

   private:
    std::optional<AppHandle> app_;
    std::shared_ptr<std::promise<void>> ended_;
  };
  auto ended = std::make_shared<std::promise<void>>();
  std::promise<void> let_go;
  {
    auto app = AppBuilder()
                   .setup([&, released = let_go.get_future().share()](const AppHandle& handle) {
                     auto last = std::make_shared<LastHandle>(handle, ended);
                     handle.spawn([last, released] { released.wait(); });
                     handle.exit(3);
                     return Status{};
                   })
                   .build(manifest::build_app_manifest({}), std::make_shared<MemoryDesktop>(), nullptr);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->run(), 3);
  }
  let_go.set_value();
  EXPECT_EQ(ended->get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(App, AFailingSetupIsFatal) {
  auto app = AppBuilder()
                 .setup([](const AppHandle&) -> Status { return unexpected(std::string("no tray")); })
                 .build(manifest::build_app_manifest({}), std::make_shared<MemoryDesktop>(), nullptr);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->run(), 1);
}

}  // namespace
}  // namespace qd::shell
