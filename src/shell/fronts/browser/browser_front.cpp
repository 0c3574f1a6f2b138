#include "shell/fronts/browser/browser_front.h"

#include <fmt/format.h>
#include <sodium.h>
#include <spdlog/spdlog.h>

#include <condition_variable>
#include <cstdio>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "manifest/page_request.h"
#include "records/json_value.h"
#include "records/record.h"
#include "shell/app_core.h"
#include "shell/fronts/browser/event_stream_source.h"
#include "shell/logging.h"

namespace qd::shell {
namespace {

bool constant_time_equal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool standard_output_is_terminal() {
#ifdef _WIN32
  return ::_isatty(::_fileno(stdout)) != 0;
#else
  return ::isatty(STDOUT_FILENO) == 1;
#endif
}

HttpResponse json_response(int status, std::string body) {
  HttpResponse response;
  response.status = status;
  response.content_type = "application/json; charset=utf-8";
  response.body = std::move(body);
  return response;
}

// An error answer: its text as a JSON string.
HttpResponse text_response(int status, std::string_view text) {
  return json_response(status, records::json_quote(text));
}

HttpAdmission refuse(int status, std::string_view text) {
  return HttpAdmission{text_response(status, text), 0};
}

std::string header_or_empty(const HttpRequestHead& head, std::string_view name) {
  const std::string* value = head.header(name);
  return value ? *value : std::string();
}

}  // namespace

BrowserFront::BrowserFront(FrontOptions options, std::shared_ptr<SimControl> sim,
                           PageOpener open_page, std::chrono::milliseconds reload_grace,
                           std::chrono::milliseconds answer_drain_limit)
    : options_(std::move(options)),
      sim_(std::move(sim)),
      answer_drain_limit_(answer_drain_limit),
      open_page_(std::move(open_page)) {
  pages_->reload_grace = reload_grace;
  if (!open_page_) {
    open_page_ = [this](const std::string& label, const std::string& address, PhysicalSize size) {
      return launcher_.open_app_window(label, address, size);
    };
  }
}

BrowserFront::~BrowserFront() { stop(); }

Status BrowserFront::start(const AppHandle& app) {
  app_ = app;
  server_ = std::make_unique<LoopbackServer>(
      LoopbackServer::Limits{},
      [this](const HttpRequestHead& head) { return screen(head); },
      [this](HttpRequest request, HttpReply reply) { serve(std::move(request), std::move(reply)); });
  Status listening = server_->listen(options_.port);
  if (!listening) {
    std::fprintf(stderr, "quorin-dock: %s\n", listening.error().c_str());
    std::fflush(stderr);
    server_.reset();
    app_.reset();  // the application owns this front, and is not stopped after a failed start
    return listening;
  }
  port_ = server_->port();
  expected_host_ = fmt::format("127.0.0.1:{}", port_);
  expected_origin_ = "http://" + expected_host_;
  server_->start();

  // The socket accepts from here on; this line tells a waiting caller so, and whether the run has
  // no log file (the one place a parent hears of it when the file cannot be opened).
  const std::optional<std::string> no_log = missing_log_file();
  std::fprintf(stdout, "listening on http://%s%s\n", expected_host_.c_str(),
               no_log ? ("; no log file: " + *no_log).c_str() : "");
  std::fflush(stdout);
  return {};
}

std::string BrowserFront::page_address(const Window& window) const {
  const std::string& page = window.definition().url;
  return fmt::format("{}{}{}#window={}&token={}", expected_origin_,
                     page.starts_with('/') ? "" : "/", page, window.label(), options_.token);
}

void BrowserFront::window_created(const Window&) {}

void BrowserFront::window_shown(const Window& window) {
  enum class Step { kNothing, kTell, kOpen } step = Step::kNothing;
  {
    std::lock_guard lock(pages_->mutex);
    PageState& page = pages_->by_label[window.label()];
    const auto now = std::chrono::steady_clock::now();
    if (page.streams > 0) {
      step = Step::kTell;
    } else if (!options_.headless && (!page.opened || now - *page.opened >= kPageStartGrace)) {
      page.opened = now;
      ++page.generation;
      step = Step::kOpen;
    }
  }
  if (step == Step::kTell) tell_page(window.label(), "show");
  if (step == Step::kOpen) open_page(window);
}

void BrowserFront::open_page(const Window& window) {
  const auto size = window.inner_size();
  Status opened = open_page_(window.label(), page_address(window),
                             size ? *size : PhysicalSize{1024, 768});
  if (opened) return;
  {
    std::lock_guard lock(pages_->mutex);
    pages_->by_label[window.label()].opened.reset();  // the next show tries again
  }
  spdlog::warn("the window `{}` cannot be opened in a browser: {}", window.label(), opened.error());
  // Like local notebook servers: the address goes straight to the user's terminal once, never
  // through the logger or into the log file.
  if (!address_printed_ && standard_output_is_terminal()) {
    address_printed_ = true;
    std::fprintf(stdout,
                 "\n    No browser window can be opened here. Open the dock in a browser of this "
                 "machine:\n\n        %s\n\n",
                 page_address(window).c_str());
    std::fflush(stdout);
  }
}

// Pages opened by someone else (a headless front's) are theirs to close.
void BrowserFront::window_hidden(const Window& window) {
  if (options_.headless) return;
  bool open = false;
  {
    std::lock_guard lock(pages_->mutex);
    const auto page = pages_->by_label.find(window.label());
    open = page != pages_->by_label.end() && page->second.streams > 0;
  }
  if (open) tell_page(window.label(), "close");
}

void BrowserFront::window_destroyed(std::string_view label) {
  std::lock_guard lock(pages_->mutex);
  if (const auto page = pages_->by_label.find(label); page != pages_->by_label.end()) {
    pages_->by_label.erase(page);
  }
}

void BrowserFront::tell_page(const std::string& label, std::string_view action) {
  if (!app_) return;
  (void)app_->emit(kPageEvent,
                   fmt::format(R"({{"window":{},"action":{}}})", records::json_quote(label),
                               records::json_quote(action)));
}

void BrowserFront::page_connected(const std::string& label) {
  std::lock_guard lock(pages_->mutex);
  PageState& page = pages_->by_label[label];
  ++page.streams;
  page.opened.reset();
  ++page.generation;
}

void BrowserFront::page_gone(const std::shared_ptr<Pages>& pages,
                             const std::weak_ptr<AppCore>& core, const std::string& label,
                             bool headless) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(pages->mutex);
    PageState& page = pages->by_label[label];
    if (page.streams > 0) --page.streams;
    pages->page_left.notify_all();
    if (page.streams > 0 || headless || pages->stopped) return;
    generation = ++page.generation;
  }
  const auto running = core.lock();
  if (!running) return;
  AppHandle(running).spawn([pages, core, label, generation] {
    std::this_thread::sleep_for(pages->reload_grace);
    {
      std::lock_guard lock(pages->mutex);
      const auto page = pages->by_label.find(label);
      if (pages->stopped || page == pages->by_label.end() ||
          page->second.generation != generation) {
        return;
      }
    }
    const auto still_running = core.lock();
    if (!still_running) return;
    if (const auto window = AppHandle(still_running).get_window(label)) (void)window->hide();
  });
}

void BrowserFront::stop() {
  stopping_ = true;
  {
    std::lock_guard lock(pages_->mutex);
    pages_->stopped = true;
  }
  if (app_) app_->core()->events.close_all();  // each stream ends with its closing chunk
  if (server_) {
    // The command that asked for the exit is often still being answered: the answers in
    // progress are finished first. A command still running after the grace is answered that
    // the application is exiting, and a client that reads nothing does not hold the exit.
    server_->stop(kLateAnswerGrace, answer_drain_limit_,
                  text_response(503, "the application is exiting"));
  }
  launcher_.remove_forwarding_pages();
  app_.reset();  // the application owns this front: let it go
}

// Every open page is asked to close and the exit waits, at most kPageCloseGrace, until they have
// gone. Pages opened by someone else (a headless front's) are theirs to close, as on hide.
void BrowserFront::close_pages() {
  stopping_ = true;  // no page connects any more
  std::vector<std::string> open;
  {
    std::lock_guard lock(pages_->mutex);
    pages_->stopped = true;  // a page that goes now is not waited for to come back
    if (options_.headless || !app_) return;
    for (const auto& [label, page] : pages_->by_label) {
      if (page.streams > 0) open.push_back(label);
    }
  }
  if (open.empty()) return;
  for (const std::string& label : open) tell_page(label, "close");
  std::unique_lock lock(pages_->mutex);
  pages_->page_left.wait_for(lock, kPageCloseGrace, [&] {
    for (const auto& [label, page] : pages_->by_label) {
      if (page.streams > 0) return false;
    }
    return true;
  });
}

bool BrowserFront::authorized(std::string_view presented) const {
  return constant_time_equal(presented, options_.token);
}

bool BrowserFront::bearer_authorized(const HttpRequestHead& head) const {
  constexpr std::string_view kBearer = "Bearer ";
  const std::string* authorization = head.header("Authorization");
  return authorization != nullptr && authorization->starts_with(kBearer) &&
         authorized(std::string_view(*authorization).substr(kBearer.size()));
}

BrowserFront::Route BrowserFront::route_of(const HttpRequestHead& head) const {
  const std::string_view path = head.path();
  if (head.method == "POST") {
    if (path.starts_with("/ipc/")) return Route::kIpc;
    if (options_.sim_control && path.starts_with("/sim/")) return Route::kSim;
  } else if (head.method == "GET") {
    return path == "/events" ? Route::kEvents : Route::kAsset;
  }
  return Route::kNone;
}

HttpAdmission BrowserFront::screen(const HttpRequestHead& head) const {
  // Another host name (a rebinding attack) or another origin (a foreign site) is refused. The
  // head holds at most one of each: the parser refuses a second one.
  const std::string* host = head.header("Host");
  if (host == nullptr || *host != expected_host_) return refuse(403, "forbidden host");
  const std::string* origin = head.header("Origin");
  if (origin != nullptr && *origin != expected_origin_) return refuse(403, "forbidden origin");
  switch (route_of(head)) {
    case Route::kIpc:
    case Route::kSim:
      if (!bearer_authorized(head)) return refuse(401, "unauthorized");
      return HttpAdmission{std::nullopt, kMaxCallBodyBytes, true};
    case Route::kEvents:
      if (!authorized(query_parameter(head.query(), "token").value_or(""))) {
        return refuse(401, "unauthorized");
      }
      return HttpAdmission{std::nullopt, 0, true};
    case Route::kAsset:
      return HttpAdmission{};
    case Route::kNone:
      break;
  }
  return refuse(404, "not found");
}

void BrowserFront::serve(HttpRequest request, HttpReply reply) {
  switch (route_of(request.head)) {
    case Route::kIpc: return serve_ipc(std::move(request), std::move(reply));
    case Route::kEvents: return serve_events(request.head, std::move(reply));
    case Route::kSim: return serve_sim(std::move(request), std::move(reply));
    case Route::kAsset: return reply.send(serve_asset(request.head));
    case Route::kNone: return reply.send(text_response(404, "not found"));
  }
}

// A script or stylesheet goes out as the Brotli bytes the executable stores, to a browser that
// takes them; its name carries its content's hash, so the browser may keep it for good. A page is
// never kept: its nonces are new for every answer.
HttpResponse BrowserFront::serve_asset(const HttpRequestHead& head) const {
  const std::string* accepted = head.header("Accept-Encoding");
  const bool brotli = accepted != nullptr && accepts_encoding(*accepted, "br");
  auto asset = manifest::respond_to_asset_request(
      app_->manifest().assets, app_->manifest().security.csp, head.path(),
      brotli ? manifest::AssetCoding::kBrotli : manifest::AssetCoding::kPlain);
  if (!asset) {
    HttpResponse missing;
    missing.status = 404;
    missing.content_type = "text/plain; charset=utf-8";
    missing.body = "not found";
    return missing;
  }
  HttpResponse response;
  response.content_type = asset->content_type;
  if (response.content_type.starts_with("text/")) response.content_type += "; charset=utf-8";
  response.headers.push_back({"X-Content-Type-Options", "nosniff"});
  if (asset->csp) {
    response.headers.push_back({"Content-Security-Policy", std::move(*asset->csp)});
    response.headers.push_back({"Cache-Control", "no-store"});
  } else {
    if (asset->path.starts_with("/assets/")) {
      response.headers.push_back({"Cache-Control", "public, max-age=31536000, immutable"});
    }
    response.headers.push_back({"Vary", "Accept-Encoding"});
  }
  if (!asset->brotli.empty()) {
    response.headers.push_back({"Content-Encoding", "br"});
    response.static_body = asset->brotli;
  } else {
    response.body = std::move(asset->body);
  }
  return response;
}

void BrowserFront::serve_ipc(HttpRequest request, HttpReply reply) {
  // The command name, percent escapes decoded.
  auto command = percent_decode(request.head.path().substr(std::string_view("/ipc/").size()));
  if (!command) return reply.send(text_response(400, "malformed command name"));

  // JSON arguments are checked here, off the main thread, and handed on as text for the command
  // to read (a library's body is over a hundred megabytes: it is moved, never copied, and never
  // made into a tree); any other body is handed on as bytes.
  const std::string type = header_or_empty(request.head, "Content-Type");
  std::optional<records::CommandPayload> payload;
  if (type.empty() || type.starts_with("application/json")) {
    if (request.body.empty()) request.body = "{}";
    auto arguments = records::CommandPayload::from_text(std::move(request.body));
    if (!arguments) {
      return reply.send(text_response(
          400, fmt::format("invalid arguments for command `{}`: {}", *command,
                           arguments.error().message)));
    }
    payload.emplace(std::move(*arguments));
  } else {
    payload.emplace(records::CommandPayload::Bytes{std::move(request.body)});
  }

  // The answer goes out from whichever thread gives it; a call that has none when the
  // application exits is answered by the server's stop.
  auto answering = std::make_shared<HttpReply>(std::move(reply));
  Responder responder([answering](Answer answer) {
    if (!answer.ok) return answering->send(text_response(400, answer.body));
    HttpResponse response = json_response(200, std::move(answer.body));
    response.shared_head = {answer.head.owner(), answer.head.view()};
    answering->send(std::move(response));
  });
  app_->core()->deliver(Request{std::move(*command), std::move(*payload), std::move(responder),
                                header_or_empty(request.head, "Quorin-Window"), *app_});
}

void BrowserFront::serve_events(const HttpRequestHead& head, HttpReply reply) {
  EventHub& hub = app_->core()->events;
  if (hub.open_streams() >= kMaxEventStreams) {
    return reply.send(text_response(503, "too many event streams"));
  }
  const std::string label = query_parameter(head.query(), "window").value_or("");
  std::shared_ptr<EventStream> stream = hub.open_stream(label);
  // Checked after the stream is open: stop() closes every stream after it sets the flag, so a
  // stream opened while the front stops is either refused here or closed there.
  if (stopping_) {
    hub.close_stream(stream->id());
    return reply.send(text_response(503, "the application is exiting"));
  }
  (void)hub.listen(stream->id(), std::string(kPageEvent));
  std::function<void()> ended;
  if (!label.empty()) {
    page_connected(label);
    ended = [pages = pages_, core = std::weak_ptr<AppCore>(app_->core()), label,
             headless = options_.headless] { page_gone(pages, core, label, headless); };
  }
  HttpResponse started;
  started.content_type = "text/event-stream";
  started.headers.push_back({"Cache-Control", "no-store"});
  reply.stream(std::move(started), std::make_shared<EventStreamSource>(
                                       app_->core(), std::move(stream), std::move(ended)));
}

// An action may wait for the desktop or the event loop: it runs as a task, never on the
// server's thread.
void BrowserFront::serve_sim(HttpRequest request, HttpReply reply) {
  if (!sim_) return reply.send(text_response(501, "the simulated desktop is not part of this build"));
  auto answering = std::make_shared<HttpReply>(std::move(reply));
  app_->spawn([sim = sim_, app = *app_, request = std::move(request), answering] {
    const std::string action(request.head.path().substr(std::string_view("/sim/").size()));
    auto result =
        sim->run(app, action, request.body.empty() ? std::string_view("{}") : request.body);
    answering->send(result ? json_response(200, std::move(*result))
                           : text_response(400, result.error()));
  });
}

}  // namespace qd::shell
