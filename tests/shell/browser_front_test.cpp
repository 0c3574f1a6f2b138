#include "shell/fronts/browser/browser_front.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "manifest/page_request.h"
#include "memory_desktop.h"
#include "platform/environment.h"
#include "raw_http.h"
#include "records/clipboard_records.h"
#include "records/command_args.h"
#include "records/record.h"
#include "shell/app.h"
#include "shell/fronts/browser/event_stream_source.h"

namespace qd::shell {
namespace {

FrontOptions headless_options() {
  FrontOptions options;
  options.headless = true;
  options.token = "secret";
  return options;
}

// What `stored_library` answers: the start of a stored text (all but its closing brace), then a
// member of its own.
const auto kStoredLibrary = std::make_shared<const std::string>(R"({"clips":[],"collections":[]})");
constexpr std::string_view kStoredTail = R"(,"revision":1766061234567})";

bool answer_stored(Request& request) {
  request.responder.resolve(SharedText(kStoredLibrary, kStoredLibrary->size() - 1),
                            std::string(kStoredTail));
  return true;
}

// A headless application served by the browser front on a thread of its own, with the embedded
// interface and three commands: `accept` answers null, `count_clips` answers the number of clips
// of its `data` argument (a clipboard library) or the argument's error, and `stored_library`
// answers a shared text followed by a tail.
class ServedApp {
 public:
  explicit ServedApp(FrontOptions options = headless_options(),
                     BrowserFront::PageOpener open_page = {},
                     std::chrono::milliseconds reload_grace = BrowserFront::kReloadGrace) {
    std::promise<std::uint16_t> listening;
    run_ = std::async(std::launch::async, [&, options] {
      auto front = std::make_unique<BrowserFront>(options, nullptr, open_page, reload_grace);
      const BrowserFront* served = front.get();
      bool ready = false;
      auto app = AppBuilder()
                     .invoke_handler([](Request& request) {
                       if (request.command == "accept") {
                         request.responder.resolve("null");
                         return true;
                       }
                       if (request.command == "stored_library") return answer_stored(request);
                       if (request.command == "count_clips") {
                         auto library = records::read_command_arg<records::ClipboardLibraryData>(
                             request.command, "data", request.payload);
                         if (!library) {
                           request.responder.reject(library.error());
                         } else {
                           request.responder.resolve(std::to_string(library->clips.size()));
                         }
                         return true;
                       }
                       return false;
                     })
                     .setup([&](const AppHandle& handle) {
                       handle_ = handle;
                       ready = true;
                       listening.set_value(served->port());
                       return Status{};
                     })
                     .build(manifest::build_app_manifest(manifest::embedded_asset_table()),
                            std::make_shared<MemoryDesktop>(), std::move(front));
      const int code = app ? app->run() : -1;
      if (!ready) listening.set_value(0);
      return code;
    });
    port_ = listening.get_future().get();
  }
  ~ServedApp() {
    if (handle_) handle_->exit(0);
    if (run_.valid()) run_.wait();
  }

  std::uint16_t port() const { return port_; }
  // The exit code, once the run has ended.
  int code() { return run_.get(); }
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }
  const AppHandle& handle() const { return *handle_; }

 private:
  std::optional<AppHandle> handle_;
  std::uint16_t port_ = 0;
  std::future<int> run_;
};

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
// The answers' drain limit is lengthened: how fast 16 MB reach their reader is the machine's
// business (under Wine on two busy cores it took longer than the usual 2 s), and what is checked
// here is that answers in progress are finished, not when a reader too slow is cut off.
TEST(BrowserFront, AnExitDeliversTheAnswersInProgressAndIgnoresIdleConnections) {
  constexpr std::chrono::seconds kPatientDrain{60};
  const std::string answer = '"' + std::string(16 << 20, 'q') + '"';
  for (const bool from_task : {false, true}) {
    SCOPED_TRACE(from_task ? "answered from a task" : "answered on the event loop");
    std::promise<std::uint16_t> listening;
    std::future<int> run = std::async(std::launch::async, [&] {
      auto front =
          std::make_unique<BrowserFront>(headless_options(), nullptr, BrowserFront::PageOpener{},
                                         BrowserFront::kReloadGrace, kPatientDrain);
      const BrowserFront* served = front.get();
      auto app = AppBuilder()
                     .invoke_handler([&](Request& request) {
                       if (request.command != "exit_and_answer") return false;
                       auto responder = std::make_shared<Responder>(std::move(request.responder));
                       // The answer is ready when the exit is asked for, as with the update
                       // commands: building 16 MB after it can outlast the exit's grace on a
                       // loaded machine, and a task may outlive the run, so nothing of the test
                       // body is touched once the exit is asked for.
                       auto exit_and_answer = [&answer, app = request.app, responder] {
                         std::string text = answer;
                         app.exit(7);
                         responder->resolve(std::move(text));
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

    // Only a guard against a hang: the keep-alive timeout alone would hold the run for 10 s.
    ASSERT_EQ(run.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(run.get(), 7);
    const httplib::Result ended = stream.get();
    EXPECT_TRUE(ended) << "the event stream was cut: " << httplib::to_string(ended.error());
  }
}

// The secret, the Host and the Origin are checked from the head alone, and a body longer than a
// call may carry is refused unread: none of these heads is followed by its body, so a server that
// read the body first would never answer.
TEST(BrowserFront, RequestsAreScreenedFromTheirHeadBeforeAnyBodyByte) {
  ServedApp served;
  ASSERT_NE(served.port(), 0);
  const std::string host = served.host();
  const std::string body_of_10_mb = "Content-Length: 10000000\r\nConnection: close\r\n\r\n";
  const std::string too_long =
      "Content-Length: " + std::to_string(BrowserFront::kMaxCallBodyBytes + 1) +
      "\r\nConnection: close\r\n\r\n";
  const std::string bearer = "Authorization: Bearer secret\r\n";
  const struct {
    std::string head;
    int status;
  } cases[] = {
      {"POST /ipc/accept HTTP/1.1\r\n" + host + body_of_10_mb, 401},
      {"POST /ipc/accept HTTP/1.1\r\n" + host + "Authorization: Bearer secreT\r\n" + body_of_10_mb,
       401},
      {"POST /ipc/accept HTTP/1.1\r\nHost: rebound.example\r\n" + bearer + body_of_10_mb, 403},
      {"POST /ipc/accept HTTP/1.1\r\n" + host + "Origin: https://evil.example\r\n" + bearer +
           body_of_10_mb,
       403},
      {"POST /ipc/accept HTTP/1.1\r\n" + host + "Host: evil.example\r\n" + bearer + body_of_10_mb,
       400},
      {"POST /ipc/accept HTTP/1.1\r\n" + host + bearer + too_long, 413},
      {"GET /index.html HTTP/1.1\r\n" + host + body_of_10_mb, 413},  // assets take no body
      {"POST /sim/list_windows HTTP/1.1\r\n" + host + bearer + body_of_10_mb,
       404},  // no --sim-control
      {"GET /events?token=wrong HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", 401},
      {"POST /ipc/accept HTTP/1.1\r\n" + host + bearer + "Content-Length: 2\r\n\r\n{}", 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(raw_exchange(served.port(), c.head).status, c.status) << c.head;
  }
}

// A JSON body is checked before its command runs: one that is not JSON is answered 400 with the
// parser's own error; any other reaches the command, which reads its arguments from it. A body
// of another type is handed on as bytes.
TEST(BrowserFront, ACallsBodyIsCheckedBeforeItsCommandReadsIt) {
  ServedApp served;
  ASSERT_NE(served.port(), 0);
  const auto call = [&](std::string_view type, const std::string& body) {
    return raw_exchange(served.port(),
                        "POST /ipc/count%5Fclips HTTP/1.1\r\n" + served.host() +
                            "Authorization: Bearer secret\r\nContent-Type: " + std::string(type) +
                            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                            body);
  };
  const std::string not_json[] = {
      R"({"data":{"clips":[],"collections":[]},})",
      "{\"data\":\"\xC3\"}",
      R"({"data":)" + std::string(128, '[') + std::string(128, ']') + "}",
  };
  for (const auto& body : not_json) {
    const RawAnswer answer = call("application/json", body);
    EXPECT_EQ(answer.status, 400) << body;
    EXPECT_EQ(answer.body, records::json_quote("invalid arguments for command `count_clips`: " +
                                               records::parse_json_value(body).error().message));
  }
  EXPECT_EQ(call("application/json", R"({"data":{"clips":[],"collections":[]},})").body,
            R"("invalid arguments for command `count_clips`: trailing comma at line 1 column 39")");

  const struct {
    std::string_view type;
    std::string body;
    int status;
    std::string answer;
  } cases[] = {
      {"application/json",
       R"({"data":{"clips":[{"id":"a","content":"Olá","clip_type":"text","pinned":false,)"
       R"("timestamp":"Agora"}],"collections":[]}})",
       200, "1"},
      {"application/json; charset=utf-8", R"({"data":{"clips":[],"collections":[]}})", 200, "0"},
      {"application/json", "", 400,
       R"("invalid args `data` for command `count_clips`: command count_clips missing )"
       R"(required key data")"},
      {"application/json", R"({"data":{"clips":[]}})", 400,
       R"("invalid args `data` for command `count_clips`: missing field `collections`")"},
      {"application/octet-stream", R"({"data":{"clips":[],"collections":[]}})", 400,
       R"("invalid args `data` for command `count_clips`: command count_clips expected a )"
       R"(value for key data but the IPC call used a bytes payload")"},
  };
  for (const auto& c : cases) {
    const RawAnswer answer = call(c.type, c.body);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body, c.answer) << c.body;
  }
}

// Commands are answered while clients that send their heads a line at a time, idle connections
// and event streams that nobody reads hold connections of their own.
TEST(BrowserFront, ACallIsAnsweredWhileSlowClientsAndUnreadStreamsHoldConnections) {
  ServedApp served;
  ASSERT_NE(served.port(), 0);
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 64; ++i) {
    held.push_back(std::make_unique<RawConnection>(served.port()));
    held.back()->send("POST /ipc/accept HTTP/1.1\r\nX-Slow: 1\r\n");
  }
  for (int i = 0; i < 16; ++i) {
    held.push_back(std::make_unique<RawConnection>(served.port()));
    held.back()->send("GET /events?token=secret&window=main HTTP/1.1\r\n" + served.host() + "\r\n");
  }
  // Only a guard against a hang: a server with a worker per connection answers once its read
  // timeout (5 s) has dropped the slow heads, and never while the streams hold workers.
  const RawAnswer answer =
      raw_exchange(served.port(),
                   "POST /ipc/accept HTTP/1.1\r\n" + served.host() +
                       "Authorization: Bearer secret\r\nContent-Length: 2\r\n\r\n{}",
                   std::chrono::seconds(3));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "null");
}

// The largest call the interface makes is `save_clipboard_library` with a whole library. Its body,
// each byte escaped at its longest (\u00XX), is never longer than the library's file by more
// than the body limit leaves over the library limit: every library the store would write is
// accepted from a page.
TEST(BrowserFront, AnyLibraryTheStoreWritesFitsTheBodyLimit) {
  records::ClipboardLibraryData library;
  for (int i = 0; i < 200; ++i) {
    records::ClipItem clip;
    clip.id = "clip-" + std::to_string(1700000000000 + i);
    clip.content = std::string(8000, '\x01');
    clip.clip_type = "text";
    clip.pinned = i >= 100;
    clip.timestamp = "12:00";
    clip.is_sensitive = false;
    clip.shortcut = ";snippet" + std::to_string(i);
    clip.collection_id = "templates";
    library.clips.push_back(std::move(clip));
  }
  const std::string body = "{\"data\":" + records::to_json(library) + "}";
  const std::size_t file = records::to_json_pretty(library).size();
  EXPECT_LE(body.size(), file + (BrowserFront::kMaxCallBodyBytes - kMaxLibraryBytes));

  ServedApp served;
  ASSERT_NE(served.port(), 0);
  const RawAnswer answer =
      raw_exchange(served.port(), "POST /ipc/accept HTTP/1.1\r\n" + served.host() +
                                      "Authorization: Bearer secret\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_EQ(answer.status, 200);
}

// An answer that begins with a shared text goes out as that part of it followed by its own tail,
// one body of the right length.
TEST(BrowserFront, AnAnswerSendsItsSharedHeadThenItsTail) {
  ServedApp served;
  ASSERT_NE(served.port(), 0);
  const RawAnswer answer = raw_exchange(
      served.port(), "POST /ipc/stored_library HTTP/1.1\r\n" + served.host() +
                         "Authorization: Bearer secret\r\nContent-Length: 2\r\n\r\n{}");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, R"({"clips":[],"collections":[],"revision":1766061234567})");
}

// An event's data lines cover its whole payload, shared head and tail alike, a line running from
// one into the other; each line break of the payload starts a new data line.
TEST(BrowserFront, AnEventsDataLinesCoverItsSharedHeadAndItsTail) {
  const struct {
    std::string head;
    std::string tail;
    std::string lines;
  } cases[] = {
      {"", "null", "data: null\n"},
      {"", "", "data: \n"},
      {R"({"clips":[)", R"(],"revision":3})", "data: {\"clips\":[],\"revision\":3}\n"},
      {"{\"a\":\n1", ",\"b\":2}", "data: {\"a\":\ndata: 1,\"b\":2}\n"},
      {"[1,\n", "2]\n", "data: [1,\ndata: 2]\ndata: \n"},
  };
  for (const auto& c : cases) {
    const auto text = std::make_shared<const std::string>(c.head + "unused");
    std::vector<SharedBytes> pieces;
    append_sse_message(pieces, std::make_shared<const EventMessage>(EventMessage{
                                   "library", c.tail, SharedText(text, c.head.size())}));
    std::string sent;
    for (const SharedBytes& piece : pieces) sent += piece.bytes;
    EXPECT_EQ(sent, "event: library\n" + c.lines + "\n") << c.head << c.tail;
  }
}

// A large call's body is read into the string kept for large calls, which its payload gives back
// once the command is done: the next large call is read into the same memory.
TEST(BrowserFront, LargeCallsAreReadIntoTheKeptString) {
  ServedApp served;
  ASSERT_NE(served.port(), 0);
  const auto call = [&](std::size_t size) {
    const std::string body = R"({"pad":")" + std::string(size, 'p') + R"("})";
    return raw_exchange(served.port(), "POST /ipc/accept HTTP/1.1\r\n" + served.host() +
                                           "Authorization: Bearer secret\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\n\r\n" + body);
  };
  ASSERT_EQ(call(3 << 20).status, 200);
  // Calls run one after another on the event loop: once the next is answered, the first is over.
  ASSERT_EQ(call(0).status, 200);
  std::string kept = records::take_large_text(3 << 20);
  EXPECT_GE(kept.capacity(), std::size_t{3} << 20);
  records::give_back_large_text(std::move(kept));
}

// Scripts and stylesheets go out as the stored Brotli bytes to a client that takes them and may be
// kept for good; the page is decompressed, never kept, and gets fresh nonces.
TEST(BrowserFront, AssetsGoOutCompressedAndCachedPagesFreshAndUncached) {
  ServedApp served;
  ASSERT_NE(served.port(), 0);
  const manifest::AssetTable table = manifest::embedded_asset_table();
  const auto script = std::find_if(table.assets.begin(), table.assets.end(), [](const auto& asset) {
    return asset.path.starts_with("/assets/index-") && asset.path.ends_with(".js");
  });
  ASSERT_NE(script, table.assets.end());
  const std::string stored(script->compressed.begin(), script->compressed.end());
  const std::string plain = *manifest::decompress_brotli(script->compressed);
  const std::string get = "GET " + std::string(script->path) + " HTTP/1.1\r\n" + served.host();

  const RawAnswer brotli =
      raw_exchange(served.port(), get + "Accept-Encoding: gzip, deflate, br\r\n\r\n");
  EXPECT_EQ(brotli.status, 200);
  EXPECT_EQ(brotli.header("Content-Encoding"), "br");
  EXPECT_EQ(brotli.header("Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(brotli.header("Vary"), "Accept-Encoding");
  EXPECT_TRUE(brotli.body == stored);

  for (const char* refused : {"", "Accept-Encoding: gzip, br;q=0\r\n"}) {
    const RawAnswer decompressed = raw_exchange(served.port(), get + refused + "\r\n");
    EXPECT_EQ(decompressed.status, 200);
    EXPECT_EQ(decompressed.header("Content-Encoding"), "") << refused;
    EXPECT_TRUE(decompressed.body == plain) << refused;
  }

  const std::string page =
      "GET /index.html HTTP/1.1\r\n" + served.host() + "Accept-Encoding: br\r\n\r\n";
  const RawAnswer first = raw_exchange(served.port(), page);
  const RawAnswer second = raw_exchange(served.port(), page);
  EXPECT_EQ(first.header("Cache-Control"), "no-store");
  EXPECT_EQ(first.header("Content-Encoding"), "");
  EXPECT_NE(first.body.find("<div id=\"root\">"), std::string::npos);
  EXPECT_NE(first.header("Content-Security-Policy"), second.header("Content-Security-Policy"));
}

// A second front on the port of a running one fails to start, says why, and the first keeps the
// port and its secret to itself.
TEST(BrowserFront, APortInUseFailsTheStart) {
  ServedApp first;
  ASSERT_NE(first.port(), 0);
  FrontOptions same_port = headless_options();
  same_port.port = first.port();
  same_port.token = "other";
  testing::internal::CaptureStderr();
  ServedApp second(same_port);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(second.port(), 0);
  EXPECT_EQ(second.code(), 1);
  EXPECT_NE(said.find("127.0.0.1:" + std::to_string(first.port()) + " is already in use"),
            std::string::npos)
      << said;
  for (int i = 0; i < 20; ++i) {
    const RawAnswer answer =
        raw_exchange(first.port(), "POST /ipc/accept HTTP/1.1\r\n" + first.host() +
                                       "Authorization: Bearer secret\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(answer.status, 200);
  }
}

// An event stream of the front read on a thread of its own, as a page of `window` reads it.
class PageStream {
 public:
  PageStream(std::uint16_t port, const std::string& window) : client_("127.0.0.1", port) {
    std::promise<void> open;
    reading_ = std::async(std::launch::async, [this, window, &open, announced = false]() mutable {
      client_.Get("/events?token=secret&window=" + window, [&](const char* data, std::size_t size) {
        std::lock_guard lock(mutex_);
        received_.append(data, size);
        if (!announced) open.set_value();
        announced = true;
        return !closing_;
      });
    });
    open.get_future().wait();
  }
  ~PageStream() { close(); }

  bool received(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (received_.find(text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return false;
  }
  // The page goes away (the user closed it); the next event ends the connection.
  void close() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    client_.stop();
    if (reading_.valid()) reading_.wait();
  }

 private:
  httplib::Client client_;
  std::mutex mutex_;
  std::string received_;
  bool closing_ = false;
  std::future<void> reading_;
};

// A front that opens the pages itself: a window shown with no page running opens it (once, until
// it connects), a running page is asked to come forward or to close, and a page the user closed
// is opened again by the next show, after the window has counted as hidden.
TEST(BrowserFront, APageComesBackHoweverItWasClosed) {
  std::mutex mutex;
  std::vector<std::string> opened;
  FrontOptions options = headless_options();
  options.headless = false;
  ServedApp app(options, [&](const std::string& label, const std::string& address, PhysicalSize) {
    std::lock_guard lock(mutex);
    EXPECT_NE(address.find("#window=" + label + "&token=secret"), std::string::npos);
    opened.push_back(label);
    return Status{};
  }, std::chrono::milliseconds(50));
  const auto opened_pages = [&] {
    std::lock_guard lock(mutex);
    return opened;
  };
  const Window dock = *app.handle().get_window("main");
  ASSERT_EQ(opened_pages(), std::vector<std::string>{"main"});  // shown at start
  ASSERT_TRUE(dock.show());  // still starting: not opened twice
  EXPECT_EQ(opened_pages(), std::vector<std::string>{"main"});

  {
    PageStream page(app.port(), "main");
    ASSERT_TRUE(dock.show());
    EXPECT_TRUE(page.received(R"(data: {"window":"main","action":"show"})"));
    ASSERT_TRUE(dock.hide());
    EXPECT_TRUE(page.received(R"(data: {"window":"main","action":"close"})"));
    ASSERT_TRUE(dock.show());
    EXPECT_EQ(opened_pages(), std::vector<std::string>{"main"});
  }  // closed with the browser's own button

  bool hidden = false;
  for (int i = 0; i < 500 && !hidden; ++i) {
    hidden = !dock.is_visible().value_or(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  EXPECT_TRUE(hidden);
  ASSERT_TRUE(dock.show());
  EXPECT_EQ(opened_pages(), (std::vector<std::string>{"main", "main"}));
}

// Exiting asks every open page to close before the event streams end, so that no page stays
// behind with its "dock ended" banner; a page that the browser does not let close (it keeps its
// stream) holds the exit only for a moment, then its stream ends as always.
TEST(BrowserFront, ExitingAsksEveryOpenPageToCloseFirst) {
  FrontOptions options = headless_options();
  options.headless = false;
  ServedApp app(options, [](const std::string&, const std::string&, PhysicalSize) {
    return Status{};
  });
  const std::string close_main = R"(data: {"window":"main","action":"close"})";
  const std::string close_settings = R"(data: {"window":"settings","action":"close"})";
  PageStream closing(app.port(), "main");
  PageStream refusing(app.port(), "settings");
  auto browser = std::async(std::launch::async, [&] {
    const bool asked = closing.received(close_main);
    closing.close();
    return asked;
  });

  app.handle().exit(0);
  EXPECT_TRUE(browser.get());
  EXPECT_EQ(app.code(), 0);  // not held by the page that stayed
  EXPECT_TRUE(refusing.received(close_settings));
}

// The secret is read once and leaves the environment, so that no child inherits it.
TEST(FrontOptions, TheSecretIsTakenOutOfTheEnvironment) {
#ifdef _WIN32
  ::_putenv_s("QUORIN_SHELL_TOKEN", "from-the-environment");
#else
  ::setenv("QUORIN_SHELL_TOKEN", "from-the-environment", 1);
#endif
  const char* argv[] = {"quorin-dock", "--headless"};
  auto options = parse_front_options(2, argv);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->token, "from-the-environment");
  // As children inherit it (on Windows the C run time's copy of the environment is another one).
  EXPECT_FALSE(platform::get_environment_variable("QUORIN_SHELL_TOKEN"));

  auto random = parse_front_options(2, argv);
  ASSERT_TRUE(random);
  EXPECT_EQ(random->token.size(), 32u);
}

}  // namespace
}  // namespace qd::shell
