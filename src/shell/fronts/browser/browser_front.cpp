#include "shell/fronts/browser/browser_front.h"

#include <fmt/format.h>
#include <httplib.h>
#include <sodium.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>

#include "manifest/page_request.h"
#include "records/json_value.h"
#include "records/record.h"
#include "shell/app_core.h"
#include "shell/fronts/browser/accepted_connections.h"

namespace qd::shell {
namespace {

std::string_view path_of(const httplib::Request& request) {
  std::string_view target = request.target;
  return target.substr(0, target.find('?'));
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// One SSE message; every line of the payload gets its own data field.
std::string sse_message(std::string_view event, std::string_view payload) {
  std::string text = fmt::format("event: {}\n", event);
  std::size_t start = 0;
  while (start <= payload.size()) {
    std::size_t end = payload.find('\n', start);
    if (end == std::string_view::npos) end = payload.size();
    text += "data: ";
    text += payload.substr(start, end - start);
    text += '\n';
    start = end + 1;
  }
  text += '\n';
  return text;
}

}  // namespace

BrowserFront::BrowserFront(FrontOptions options, std::shared_ptr<SimControl> sim)
    : options_(std::move(options)), sim_(std::move(sim)) {}

BrowserFront::~BrowserFront() { stop(); }

// Answers written through a content provider of known length go out as they are: the server
// compresses only plain bodies. Loopback answers gain nothing from compression (measured: it
// only adds time per call), so nothing this front sends is compressed.
//
// The provider holds a ticket of the answers in progress: the server drops the provider only
// once the answer is written (or its connection has failed), and stop() waits for that.
void BrowserFront::send_uncompressed(httplib::Response& response, int status, std::string body,
                                     const std::string& content_type) const {
  response.status = status;
  auto shared = std::make_shared<std::string>(std::move(body));
  const std::size_t length = shared->size();
  auto provide = [shared, writing = answers_.begin()](std::size_t offset, std::size_t size,
                                                      httplib::DataSink& sink) {
    return sink.write(shared->data() + offset, size);
  };
  response.set_content_provider(length, content_type, std::move(provide));
}

void BrowserFront::send_json(httplib::Response& response, int status, std::string body) const {
  send_uncompressed(response, status, std::move(body), "application/json; charset=utf-8");
}

void BrowserFront::send_text(httplib::Response& response, int status, std::string_view text) const {
  send_json(response, status, records::json_quote(text));
}

Status BrowserFront::start(const AppHandle& app) {
  app_ = app;
  server_ = std::make_unique<httplib::Server>();
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(100000);
  server_->set_keep_alive_timeout(10);
  server_->set_payload_max_length(64 * 1024 * 1024);
  // The checks every request passes first; the body is read only after them.
  server_->set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        return admit(request, response) ? httplib::Server::HandlerResponse::Unhandled
                                        : httplib::Server::HandlerResponse::Handled;
      });
  // A handler counts as an answer in progress from its start: its answer may be ready (a command
  // that asked for the exit and then answered) before the handler has handed it to the server.
  using Serve = void (BrowserFront::*)(const httplib::Request&, httplib::Response&);
  const auto route = [this](Serve serve) {
    return [this, serve](const httplib::Request& request, httplib::Response& response) {
      const AnswersInProgress::Ticket answering = answers_.begin();
      (this->*serve)(request, response);
    };
  };
  server_->Post("/ipc/.+", route(&BrowserFront::serve_ipc));
  server_->Get("/events", route(&BrowserFront::serve_events));
  if (options_.sim_control) server_->Post("/sim/.+", route(&BrowserFront::serve_sim));
  server_->Get(".*", route(&BrowserFront::serve_asset));

  int port = options_.port;
  if (port == 0) {
    port = server_->bind_to_any_port("127.0.0.1");
  } else if (!server_->bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    return unexpected(fmt::format("cannot listen on 127.0.0.1:{}", options_.port));
  }
  port_ = static_cast<std::uint16_t>(port);
  expected_host_ = fmt::format("127.0.0.1:{}", port_);
  expected_origin_ = "http://" + expected_host_;
  server_thread_ = std::thread([this] {
    server_->listen_after_bind();
    server_ended_ = true;
  });
  // Until its accept loop runs, the server cannot be stopped; wait for it (microseconds).
  while (!server_->is_running() && !server_ended_) std::this_thread::yield();

  // The socket accepts from here on; this line tells a waiting caller so.
  std::fprintf(stdout, "listening on http://%s\n", expected_host_.c_str());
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
  if (options_.headless) return;
  {
    std::lock_guard lock(opened_mutex_);
    if (!opened_.insert(window.label()).second) return;  // a browser window is open already
  }
  const auto size = window.inner_size();
  Status opened = launcher_.open_app_window(window.label(), page_address(window),
                                            size ? *size : PhysicalSize{1024, 768});
  if (opened) return;
  spdlog::warn("the window `{}` cannot be opened in a browser: {}", window.label(), opened.error());
  // Like local notebook servers: the address goes straight to the user's terminal once, never
  // through the logger or into the log file.
  if (!address_printed_ && ::isatty(STDOUT_FILENO) == 1) {
    address_printed_ = true;
    std::fprintf(stdout,
                 "\n    No browser window can be opened here. Open the dock in a browser of this "
                 "machine:\n\n        %s\n\n",
                 page_address(window).c_str());
    std::fflush(stdout);
  }
}

void BrowserFront::window_destroyed(std::string_view label) {
  std::lock_guard lock(opened_mutex_);
  opened_.erase(std::string(label));
}

void BrowserFront::stop() {
  stopping_ = true;
  if (app_) app_->core()->events.close_all();  // each stream ends with its closing chunk
  if (server_thread_.joinable()) {
    // The server cuts a body short once it is stopped (it checks between writes, after the
    // headers are out), so the answers in progress are finished first. The command that asked
    // for the exit is often one of them.
    (void)answers_.wait_until_none(std::chrono::steady_clock::now() + kAnswerDrainLimit);
    server_->stop();
    // A stopped server still waits for each idle keep-alive connection until its keep-alive
    // timeout, and for a client that reads nothing until the write timeout. Everything worth
    // sending has been written now, so those connections are ended at once.
    shut_down_connections_accepted_on(port_);
    server_thread_.join();
  }
  launcher_.remove_forwarding_pages();
  app_.reset();  // the application owns this front: let it go
}

bool BrowserFront::authorized(std::string_view presented) const {
  return constant_time_equal(presented, options_.token);
}

bool BrowserFront::bearer_authorized(const httplib::Request& request) const {
  constexpr std::string_view kBearer = "Bearer ";
  const std::string authorization = request.get_header_value("Authorization");
  return authorization.starts_with(kBearer) &&
         authorized(std::string_view(authorization).substr(kBearer.size()));
}

bool BrowserFront::admit(const httplib::Request& request, httplib::Response& response) const {
  // Another host name (a rebinding attack) or another origin (a foreign site) is refused.
  if (request.get_header_value("Host") != expected_host_) {
    send_text(response, 403, "forbidden host");
    return false;
  }
  if (request.has_header("Origin") && request.get_header_value("Origin") != expected_origin_) {
    send_text(response, 403, "forbidden origin");
    return false;
  }
  return true;
}

void BrowserFront::serve_asset(const httplib::Request& request, httplib::Response& response) {
  auto asset = manifest::respond_to_asset_request(app_->manifest().assets,
                                                  app_->manifest().security.csp, path_of(request));
  if (!asset) {
    send_uncompressed(response, 404, "not found", "text/plain; charset=utf-8");
    return;
  }
  if (asset->csp) {
    response.set_header("Content-Security-Policy", *asset->csp);
    response.set_header("Cache-Control", "no-store");
  }
  response.set_header("X-Content-Type-Options", "nosniff");
  std::string type = asset->content_type;
  if (type.starts_with("text/")) type += "; charset=utf-8";
  send_uncompressed(response, 200, std::move(asset->body), type);
}

void BrowserFront::serve_ipc(const httplib::Request& request, httplib::Response& response) {
  if (!bearer_authorized(request)) {
    send_text(response, 401, "unauthorized");
    return;
  }
  // The command name, percent escapes decoded.
  const std::string command = request.path.substr(std::string_view("/ipc/").size());

  // JSON arguments are parsed here, off the main thread; any other body is handed on as bytes.
  const std::string type = request.get_header_value("Content-Type");
  std::optional<records::CommandPayload> payload;
  if (type.empty() || type.starts_with("application/json")) {
    auto arguments = records::parse_json_value(request.body.empty() ? "{}" : request.body);
    if (!arguments) {
      send_text(response, 400,
                fmt::format("invalid arguments for command `{}`: {}", command,
                            arguments.error().message));
      return;
    }
    payload.emplace(std::move(*arguments));
  } else {
    payload.emplace(records::CommandPayload::Bytes{request.body});
  }

  struct Pending {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<Answer> answer;
  };
  auto pending = std::make_shared<Pending>();
  Responder responder([pending](Answer answer) {
    {
      std::lock_guard lock(pending->mutex);
      pending->answer = std::move(answer);
    }
    pending->ready.notify_one();
  });
  app_->core()->deliver(Request{command, std::move(*payload), std::move(responder),
                                request.get_header_value("Quorin-Window"), *app_});
  std::unique_lock lock(pending->mutex);
  const auto answered = [&] { return pending->answer.has_value(); };
  // A task may still run when the application exits. It gets a short moment to answer (a command
  // may answer from a task right after asking for the exit); then its caller is told that the
  // application is exiting, and the worker is free for the server to stop.
  while (!pending->ready.wait_for(lock, std::chrono::milliseconds(100), answered)) {
    if (stopping_) {
      if (pending->ready.wait_for(lock, kLateAnswerGrace, answered)) break;
      send_text(response, 503, "the application is exiting");
      return;
    }
  }
  if (pending->answer->ok) {
    send_json(response, 200, std::move(pending->answer->body));
  } else {
    send_text(response, 400, pending->answer->body);
  }
}

void BrowserFront::serve_events(const httplib::Request& request, httplib::Response& response) {
  if (!authorized(request.get_param_value("token"))) {
    send_text(response, 401, "unauthorized");
    return;
  }
  EventHub& hub = app_->core()->events;
  if (hub.open_streams() >= kMaxEventStreams) {
    send_text(response, 503, "too many event streams");
    return;
  }
  std::shared_ptr<EventStream> stream = hub.open_stream(request.get_param_value("window"));
  // Checked after the stream is open: stop() closes every stream after it sets the flag, so a
  // stream opened while the front stops is either refused here or closed there.
  if (stopping_) {
    hub.close_stream(stream->id());
    send_text(response, 503, "the application is exiting");
    return;
  }
  response.set_header("Cache-Control", "no-store");
  response.set_chunked_content_provider(
      "text/event-stream",
      [stream, announced = false, writing = answers_.begin()](std::size_t,
                                                              httplib::DataSink& sink) mutable {
        if (!announced) {
          announced = true;
          const std::string hello =
              sse_message("quorin-shell:stream", records::json_quote(stream->id()));
          return sink.write(hello.data(), hello.size());
        }
        // A comment every few seconds finds connections that the page has dropped.
        auto next = stream->next(std::chrono::seconds(5));
        if (!next) {
          sink.done();
          return true;
        }
        const std::string text = next->has_value() ? sse_message((*next)->event, (*next)->payload)
                                                   : std::string(": keep-alive\n\n");
        return sink.write(text.data(), text.size());
      },
      [&hub, id = stream->id()](bool) { hub.close_stream(id); });
}

void BrowserFront::serve_sim(const httplib::Request& request, httplib::Response& response) {
  if (!bearer_authorized(request)) {
    send_text(response, 401, "unauthorized");
    return;
  }
  if (!sim_) {
    send_text(response, 501, "the simulated desktop is not part of this build");
    return;
  }
  const std::string action = request.path.substr(std::string_view("/sim/").size());
  auto result =
      sim_->run(*app_, action, request.body.empty() ? std::string_view("{}") : request.body);
  if (result) {
    send_json(response, 200, std::move(*result));
  } else {
    send_text(response, 400, result.error());
  }
}

}  // namespace qd::shell
