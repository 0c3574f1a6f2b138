// The native front with fake web views: each window's web view, the message channel's calls
// and events, and the label a call carries.
#include "shell/fronts/webview2/webview2_front.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <thread>

#include "../memory_desktop.h"
#include "shell/app.h"
#include "shell/app_core.h"

namespace qd::shell::webview2 {
namespace {

using namespace std::chrono_literals;

// A web view that keeps what the front sends it.
class FakeWebView : public WebView {
 public:
  FakeWebView(std::string address, WebViewEvents events, std::atomic<int>& alive)
      : address_(std::move(address)), events_(std::move(events)), alive_(alive) {
    ++alive_;
  }
  ~FakeWebView() override { --alive_; }

  void post_json(const std::string& json) override {
    {
      std::lock_guard lock(mutex_);
      received_.push_back(json);
    }
    changed_.notify_all();
  }

  const std::string& address() const { return address_; }
  WebViewEvents& events() { return events_; }

  // The first message received that contains `part`, waiting for it a little.
  std::optional<std::string> wait_for(std::string_view part, std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex_);
    std::optional<std::string> found;
    changed_.wait_for(lock, limit, [&] {
      for (const std::string& message : received_) {
        if (message.find(part) != std::string::npos) found = message;
      }
      return found.has_value();
    });
    return found;
  }
  std::size_t received_count() {
    std::lock_guard lock(mutex_);
    return received_.size();
  }

 private:
  std::string address_;
  WebViewEvents events_;
  std::atomic<int>& alive_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> received_;
};

// A host thread of its own, as the windows' thread is on Windows.
class FakeHost : public WebViewHost {
 public:
  FakeHost() : thread_([this] { serve(); }) {}
  ~FakeHost() override {
    post({});
    thread_.join();
  }

  void post(std::function<void()> work) override {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
    }
    ready_.notify_one();
  }
  void run(std::function<void()> work) override {
    std::promise<void> done;
    post([&] {
      work();
      done.set_value();
    });
    done.get_future().wait();
  }
  Expected<std::unique_ptr<WebView>> create(NativeWindow, const std::string& address,
                                            WebViewEvents events) override {
    auto view = std::make_unique<FakeWebView>(address, std::move(events), alive);
    FakeWebView* raw = view.get();
    views[address.substr(address.find("#window=") + 8)] = raw;
    post([raw] {  // it starts loading
      raw->events().navigation_starting(raw->address());
      raw->events().document_loading();
    });
    return std::unique_ptr<WebView>(std::move(view));
  }

  std::map<std::string, FakeWebView*> views;  // by label; host thread
  std::atomic<int> alive = 0;

 private:
  void serve() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty(); });
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      if (!work) return;
      work();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::thread thread_;
};

// The dock's three windows with web views, the event loop on its own thread. The command
// `whoami` answers the calling window's label; `fail` answers an error; `hold` keeps its
// responder until `release_held` answers it.
class FrontFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::promise<AppHandle> started;
    loop_ = std::thread([&] {
      auto app = AppBuilder()
                     .invoke_handler([this](Request& request) { return handle(request); })
                     .setup([&](const AppHandle& handle) {
                       started.set_value(handle);
                       return Status{};
                     })
                     .build(manifest::build_app_manifest(manifest::embedded_asset_table()),
                            std::make_shared<MemoryDesktop>(), std::make_unique<WebViewFront>(host_));
      app->run();
    });
    app_.emplace(started.get_future().get());
    host_->run([] {});  // every web view exists and has started loading
  }
  void TearDown() override {
    app_->exit(0);
    loop_.join();
  }

  bool handle(Request& request) {
    if (request.command == "whoami") {
      request.responder.resolve(records::json_quote(request.window_label));
    } else if (request.command == "fail") {
      request.responder.reject("falhou");
    } else if (request.command == "hold") {
      std::lock_guard lock(held_mutex_);
      held_.emplace(std::move(request.responder));
    } else {
      return false;
    }
    return true;
  }
  void release_held() {
    std::lock_guard lock(held_mutex_);
    if (held_) held_->resolve("\"late\"");
    held_.reset();
  }

  FakeWebView& view(const std::string& label) {
    FakeWebView* found = nullptr;
    host_->run([&] { found = host_->views.at(label); });
    return *found;
  }
  // The page of the window posts a message, as chrome.webview.postMessage delivers it.
  void post_from(const std::string& label, std::string json,
                 std::string source = "https://quorin.localhost/index.html") {
    FakeWebView& target = view(label);
    host_->run([&] { target.events().message(source, json); });
  }
  void reload(const std::string& label) {
    FakeWebView& target = view(label);
    host_->run([&] {
      target.events().navigation_starting(target.address());
      target.events().document_loading();
    });
  }

  std::shared_ptr<FakeHost> host_ = std::make_shared<FakeHost>();
  std::optional<AppHandle> app_;
  std::thread loop_;
  std::mutex held_mutex_;
  std::optional<Responder> held_;
};

TEST_F(FrontFixture, EachWindowGetsAWebViewOnItsOwnPage) {
  EXPECT_EQ(view("main").address(), "https://quorin.localhost/index.html#window=main");
  EXPECT_EQ(view("settings").address(),
            "https://quorin.localhost/index.html?view=settings#window=settings");
  EXPECT_EQ(view("clipboard-library").address(),
            "https://quorin.localhost/index.html?view=clipboard-library#window=clipboard-library");
  EXPECT_EQ(host_->alive, 3);

  const WebResource page = view("main").events().resource("https://quorin.localhost/index.html");
  EXPECT_EQ(page.status, 200);
  EXPECT_FALSE(view("main").events().navigation_starting("https://example.com/"));
}

TEST_F(FrontFixture, CallsCarryTheLabelOfTheWebViewThatDeliveredThem) {
  post_from("settings", R"({"id":1,"cmd":"whoami","args":{"window":"main","label":"main"}})");
  EXPECT_EQ(view("settings").wait_for(R"("id":1)"), R"({"id":1,"ok":"settings"})");
  post_from("main", R"({"id":1,"cmd":"whoami"})");
  EXPECT_EQ(view("main").wait_for(R"("id":1)"), R"({"id":1,"ok":"main"})");

  post_from("main", R"({"id":2,"cmd":"fail"})");
  EXPECT_EQ(view("main").wait_for(R"("id":2)"), R"({"id":2,"err":"falhou"})");
  post_from("main", R"({"id":3,"cmd":"nope"})");
  EXPECT_EQ(view("main").wait_for(R"("id":3)"), R"({"id":3,"err":"Command nope not found"})");
  EXPECT_FALSE(view("settings").wait_for(R"("id":2)", 50ms));
}

TEST_F(FrontFixture, TheCapabilityCheckUsesTheWebViewsOwnLabel) {
  manifest::WindowDefinition stranger = app_->manifest().windows[1];
  stranger.label = "stranger";
  ASSERT_TRUE(app_->create_window(stranger));
  host_->run([] {});

  // The page claims to be the dock; the channel knows better.
  const std::string listen =
      R"({"id":1,"cmd":"plugin:event|listen","args":{"event":"config-updated","window":"main"}})";
  post_from("stranger", listen);
  EXPECT_EQ(view("stranger").wait_for(R"("id":1)"),
            R"({"id":1,"err":"Command plugin:event|listen not allowed by ACL"})");
  post_from("main", listen);
  EXPECT_TRUE(view("main").wait_for(R"({"id":1,"ok":)"));
}

TEST_F(FrontFixture, EventsReachTheDocumentsThatListenUntilTheyReload) {
  // A stream named by the page is ignored: the channel's own stream is used.
  post_from("main",
            R"({"id":1,"cmd":"plugin:event|listen","args":{"event":"config-updated","stream":"s999"}})");
  ASSERT_TRUE(view("main").wait_for(R"({"id":1,"ok":)"));
  ASSERT_TRUE(app_->emit("config-updated", R"({"theme":"dark"})"));
  EXPECT_EQ(view("main").wait_for("config-updated"),
            R"({"event":"config-updated","payload":{"theme":"dark"}})");
  EXPECT_FALSE(view("settings").wait_for("config-updated", 50ms));

  reload("main");
  const std::size_t before = view("main").received_count();
  ASSERT_TRUE(app_->emit("config-updated", "{}"));
  post_from("main", R"({"id":9,"cmd":"whoami"})");  // after the emit on the same loop
  ASSERT_TRUE(view("main").wait_for(R"("id":9)"));
  EXPECT_EQ(view("main").received_count(), before + 1);
}

TEST_F(FrontFixture, AnAnswerDueToTheDocumentBeforeAReloadIsDropped) {
  post_from("main", R"({"id":1,"cmd":"hold"})");
  app_->run_on_main_thread([] {});  // the call has reached the handler
  reload("main");
  release_held();
  post_from("main", R"({"id":2,"cmd":"whoami"})");
  ASSERT_TRUE(view("main").wait_for(R"("id":2)"));
  EXPECT_FALSE(view("main").wait_for("late", 50ms));
}

TEST_F(FrontFixture, ANavigationThatLoadsNoNewDocumentKeepsTheAnswersOfThePageInTheView) {
  post_from("main", R"({"id":1,"cmd":"hold"})");
  app_->run_on_main_thread([] {});
  FakeWebView& main = view("main");
  host_->run([&] { main.events().navigation_starting(main.address()); });  // then fails
  release_held();
  EXPECT_TRUE(main.wait_for("late"));
}

TEST_F(FrontFixture, MessagesThatAreNotCallsOrComeFromElsewhereAreNotRun) {
  post_from("main", R"({"id":1,"cmd":"whoami"})", "https://example.com/");
  post_from("main", "{not json");
  post_from("main", R"({"cmd":"whoami"})");
  post_from("main", R"({"id":4})");
  EXPECT_EQ(view("main").wait_for(R"("id":4)"), R"({"id":4,"err":"the call names no command"})");
  EXPECT_EQ(view("main").received_count(), 1u);
}

TEST_F(FrontFixture, AWindowsWebViewGoesWithTheWindowAndAllGoAtTheEnd) {
  ASSERT_TRUE(app_->get_window("settings")->destroy());
  host_->run([] {});
  EXPECT_EQ(host_->alive, 2);
  app_->exit(0);
  loop_.join();
  loop_ = std::thread([] {});
  EXPECT_EQ(host_->alive, 0);
}

}  // namespace
}  // namespace qd::shell::webview2
