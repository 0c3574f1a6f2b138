#include "shell/fronts/browser/browser_front.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "memory_desktop.h"
#include "shell/app.h"

namespace qd::shell {
namespace {

FrontOptions headless_options() {
  FrontOptions options;
  options.headless = true;
  options.token = "secret";
  return options;
}

// An exit asked for at once, while the server is only starting, still ends the run.
TEST(BrowserFront, AnImmediateExitEndsTheRun) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    auto app = AppBuilder()
                   .setup([](const AppHandle& handle) {
                     handle.exit(4);
                     return Status{};
                   })
                   .build(manifest::build_app_manifest({}), std::make_shared<MemoryDesktop>(),
                          std::make_unique<BrowserFront>(headless_options(), nullptr));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->run(), 4);
  }
}

// The command `exit_and_answer` asks for the exit with code 7 and then answers a JSON text of
// many megabytes (many writes), as the update commands ask for the exit and then answer: on the
// event loop, or from a task. Its caller gets the whole answer, an open event stream ends
// cleanly, and the run ends although another client keeps an idle keep-alive connection open.
TEST(BrowserFront, AnExitDeliversTheAnswersInProgressAndIgnoresIdleConnections) {
  const std::string answer = '"' + std::string(16 << 20, 'q') + '"';
  for (const bool from_task : {false, true}) {
    SCOPED_TRACE(from_task ? "answered from a task" : "answered on the event loop");
    std::promise<std::uint16_t> listening;
    std::future<int> run = std::async(std::launch::async, [&] {
      auto front = std::make_unique<BrowserFront>(headless_options(), nullptr);
      const BrowserFront* served = front.get();
      auto app = AppBuilder()
                     .invoke_handler([&](Request& request) {
                       if (request.command != "exit_and_answer") return false;
                       auto responder = std::make_shared<Responder>(std::move(request.responder));
                       auto exit_and_answer = [&answer, app = request.app, responder] {
                         app.exit(7);
                         responder->resolve(answer);
                       };
                       if (from_task) {
                         request.app.spawn(exit_and_answer);
                       } else {
                         exit_and_answer();
                       }
                       return true;
                     })
                     .setup([&](const AppHandle&) {
                       listening.set_value(served->port());
                       return Status{};
                     })
                     .build(manifest::build_app_manifest({}), std::make_shared<MemoryDesktop>(),
                            std::move(front));
      if (!app) {
        listening.set_value(0);
        return -1;
      }
      return app->run();
    });
    const std::uint16_t port = listening.get_future().get();
    ASSERT_NE(port, 0);

    // A connection that has served a request and now waits, idle, for the next one.
    httplib::Client idle("127.0.0.1", port);
    idle.set_keep_alive(true);
    ASSERT_TRUE(idle.Get("/index.html"));

    httplib::Client events("127.0.0.1", port);
    std::promise<void> stream_open;
    std::future<httplib::Result> stream = std::async(std::launch::async, [&] {
      return events.Get("/events?token=secret&window=main",
                        [&, announced = false](const char*, std::size_t) mutable {
                          if (!announced) stream_open.set_value();
                          announced = true;
                          return true;
                        });
    });
    stream_open.get_future().wait();

    httplib::Client caller("127.0.0.1", port);
    auto answered = caller.Post("/ipc/exit_and_answer", {{"Authorization", "Bearer secret"}}, "{}",
                                "application/json");
    ASSERT_TRUE(answered) << httplib::to_string(answered.error());
    EXPECT_EQ(answered->status, 200);
    EXPECT_EQ(answered->body.size(), answer.size());
    EXPECT_TRUE(answered->body == answer);

    // Only a guard against a hang: the keep-alive timeout alone would hold the run for 10 s. On
    // Windows it does: the front finds no list of its accepted sockets there, and the idle
    // connection ends at that timeout (accepted_connections_windows.cpp).
#ifdef _WIN32
    constexpr auto kGuard = std::chrono::seconds(15);
#else
    constexpr auto kGuard = std::chrono::seconds(5);
#endif
    ASSERT_EQ(run.wait_for(kGuard), std::future_status::ready);
    EXPECT_EQ(run.get(), 7);
    const httplib::Result ended = stream.get();
    EXPECT_TRUE(ended) << "the event stream was cut: " << httplib::to_string(ended.error());
  }
}

}  // namespace
}  // namespace qd::shell
