#include "shell/fronts/browser/loopback_server.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <array>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <list>
#include <tuple>

#include "records/command_args.h"
#include "records/kept_text.h"
#include "records/record.h"
#include "shell/fronts/browser/free_memory.h"

namespace qd::shell {
namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 4096;
// After the last answer of a connection (a refusal above all), what the client still sends is
// read and dropped for a moment before the socket closes: closing with unread input resets the
// connection, and the client could lose the answer it has not read yet.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::string_view kLastChunk = "0\r\n\r\n";
// A request or answer this large leaves memory behind that the process no longer uses (the body's
// parsed value, the records made of it): once the traffic calms, it goes back to the system.
constexpr std::size_t kLargeMessageBytes = 1 << 20;
constexpr std::chrono::milliseconds kGiveBackDelay{200};
// The kernel buffers asked for a connection that presented the secret: room for a library's
// answer or body in a few writes (the system caps what it grants).
constexpr int kPageSocketBuffer = 4 << 20;
constexpr std::string_view kChunkEnd = "\r\n";

HttpResponse error_response(int status, std::string_view text) {
  HttpResponse response;
  response.status = status;
  response.content_type = "application/json; charset=utf-8";
  response.body = records::json_quote(text);
  return response;
}

// Content-Length for a whole answer, chunked for a stream.
std::string response_head(const HttpResponse& response, std::optional<std::size_t> length,
                          bool close) {
  std::string head =
      fmt::format("HTTP/1.1 {} {}\r\n", response.status, reason_phrase(response.status));
  if (!response.content_type.empty())
    head += fmt::format("Content-Type: {}\r\n", response.content_type);
  if (length) {
    head += fmt::format("Content-Length: {}\r\n", *length);
  } else {
    head += "Transfer-Encoding: chunked\r\n";
  }
  if (close) head += "Connection: close\r\n";
  for (const HttpHeader& field : response.headers) {
    head += fmt::format("{}: {}\r\n", field.name, field.value);
  }
  head += "\r\n";
  return head;
}

// Binds so that no other socket shares the port. On Windows, SO_REUSEADDR would let another
// process (another user's included) bind the same port and take connections; exclusive use
// refuses that. On Linux, SO_REUSEADDR only lets a restarted dock take its port back from
// connections of its previous run that are still closing; a port another socket listens on stays
// refused. SO_REUSEPORT, which would share the port, is never set.
void bind_exclusively(tcp::acceptor& acceptor, const tcp::endpoint& endpoint,
                      asio::error_code& error) {
  acceptor.open(endpoint.protocol(), error);
#ifdef _WIN32
  using exclusive_address_use =
      asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  if (!error) acceptor.set_option(exclusive_address_use(true), error);
#else
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
#endif
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
}

bool port_taken(const asio::error_code& error) {
#ifdef _WIN32
  // Windows answers an exclusively used port with "access denied".
  if (error == asio::error::access_denied) return true;
#endif
  return error == asio::error::address_in_use;
}

}  // namespace

// One accepted connection, only ever touched on the server's thread.
class HttpConnection;
using Connection = HttpConnection;
enum class ConnectionPhase { kHead, kBody, kServing, kWriting, kStreaming, kLingering, kClosed };

struct LoopbackServer::State : std::enable_shared_from_this<LoopbackServer::State> {
  State(Limits limits_in, Screen screen_in, Serve serve_in)
      : limits(limits_in), screen(std::move(screen_in)), serve(std::move(serve_in)) {}

  void accept();
  void admit(tcp::socket socket);
  void begin_stop(std::chrono::milliseconds grace, std::chrono::milliseconds drain,
                  HttpResponse late);
  void answer_late();
  void close_all();
  void forget(std::list<std::shared_ptr<Connection>>::iterator position);
  // The connection to close at the cap, none when every one is a page's and busy.
  std::shared_ptr<Connection> room_maker() const;
  // Gives the heap's free pages back shortly, once for a burst of large messages.
  void give_back_memory_soon();
  std::vector<std::shared_ptr<Connection>> snapshot() const {
    return {connections.begin(), connections.end()};
  }

  // Declared first so that everything bound to it goes before it does.
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> working{io.get_executor()};
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  asio::steady_timer grace_timer{io};
  asio::steady_timer drain_timer{io};
  asio::steady_timer give_back_timer{io};
  bool give_back_pending = false;
  const Limits limits;
  const Screen screen;
  const Serve serve;
  std::list<std::shared_ptr<Connection>> connections;
  bool stopping = false;
  HttpResponse late_answer;
};

class HttpExchange {
 public:
  HttpExchange(std::shared_ptr<LoopbackServer::State> server, std::weak_ptr<Connection> connection)
      : server_(std::move(server)), connection_(std::move(connection)) {}

  // True for the one caller that gets to answer.
  bool claim() { return !answered_.exchange(true); }
  // Runs `act` on the server's thread with the connection, when it still exists.
  template <class Act>
  void post(Act act) {
    asio::post(server_->io, [connection = connection_, act = std::move(act)]() mutable {
      if (auto alive = connection.lock()) act(*alive);
    });
  }

 private:
  std::shared_ptr<LoopbackServer::State> server_;  // keeps the server's context alive
  std::weak_ptr<Connection> connection_;
  std::atomic<bool> answered_ = false;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(LoopbackServer::State& server, tcp::socket socket)
      : server_(server), socket_(std::move(socket)), deadline_(server.io) {}

  ConnectionPhase phase() const { return phase_; }
  Clock::time_point waiting_since() const { return waiting_since_; }
  bool authenticated() const { return authenticated_; }
  // When the answer being written started, when one is.
  std::optional<Clock::time_point> answer_pending_since() const {
    const bool writing =
        phase_ == ConnectionPhase::kWriting || (phase_ == ConnectionPhase::kStreaming && writing_);
    return writing ? std::optional(writing_since_) : std::nullopt;
  }
  std::shared_ptr<HttpExchange> exchange() const { return exchange_; }

  // Waits for the next request head.
  void begin() {
    if (server_.stopping) return linger();
    phase_ = ConnectionPhase::kHead;
    waiting_since_ = Clock::now();
    arm(server_.limits.head_deadline);
    read_head();
  }

  void answer(HttpResponse response) {
    if (phase_ != ConnectionPhase::kServing) return;
    exchange_.reset();
    write(std::move(response), !keep_alive_ || server_.stopping);
  }

  void stream(HttpResponse head, std::shared_ptr<HttpStreamSource> source) {
    if (phase_ != ConnectionPhase::kServing) return source->finished();
    exchange_.reset();
    phase_ = ConnectionPhase::kStreaming;
    source_ = std::move(source);
    out_head_ = response_head(head, std::nullopt, true);
    arm(server_.limits.write_deadline);
    asio::async_write(socket_, asio::buffer(out_head_),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                        if (error || self->phase_ == ConnectionPhase::kClosed) return self->close();
                        self->disarm();
                        self->watch_for_hangup();
                        std::weak_ptr<LoopbackServer::State> server =
                            self->server_.shared_from_this();
                        self->source_->start([server, connection = self->weak_from_this()] {
                          if (auto alive = server.lock()) {
                            asio::post(alive->io, [connection] {
                              if (auto open = connection.lock()) open->pump();
                            });
                          }
                        });
                        self->pump();
                      });
  }

  void close() {
    if (phase_ == ConnectionPhase::kClosed) return;
    phase_ = ConnectionPhase::kClosed;
    asio::error_code ignored;
    socket_.close(ignored);
    disarm();
    exchange_.reset();
    if (auto source = std::move(source_)) source->finished();
    pieces_.clear();
    server_.forget(position_);  // may release this object: nothing after it
  }

  std::list<std::shared_ptr<Connection>>::iterator position_;

 private:
  void arm(std::chrono::milliseconds limit) {
    deadline_.expires_after(limit);
    deadline_.async_wait([connection = weak_from_this()](const asio::error_code& error) {
      auto self = connection.lock();
      if (error || !self) return;
      // A wait that ended just as the deadline moved finds the new, later expiry.
      if (self->deadline_.expiry() > Clock::now()) return;
      self->close();
    });
  }
  void disarm() { deadline_.expires_at(Clock::time_point::max()); }

  void size_socket_buffers(int bytes) {
    asio::error_code ignored;
    socket_.set_option(asio::socket_base::send_buffer_size(bytes), ignored);
    socket_.set_option(asio::socket_base::receive_buffer_size(bytes), ignored);
  }

  void read_head() {
    const std::size_t end = in_.find("\r\n\r\n");
    if (end != std::string::npos) return on_head(end + 4);
    if (in_.size() >= server_.limits.max_head_bytes) {
      return refuse(error_response(431, "request head too large"));
    }
    const std::size_t kept = in_.size();
    in_.resize(kept + kReadChunk);
    socket_.async_read_some(
        asio::buffer(in_.data() + kept, kReadChunk),
        [self = shared_from_this(), kept](const asio::error_code& error, std::size_t count) {
          self->in_.resize(kept + count);
          if (error || self->phase_ == ConnectionPhase::kClosed) return self->close();
          self->read_head();
        });
  }

  void on_head(std::size_t length) {
    auto head = parse_request_head(std::string_view(in_).substr(0, length));
    in_.erase(0, length);
    if (!head) return refuse(error_response(head.error().status, head.error().text));
    HttpAdmission admission = server_.screen(*head);
    if (admission.authenticated && !authenticated_) {
      authenticated_ = true;
      if (narrowed_) size_socket_buffers(kPageSocketBuffer);
    } else if (!admission.authenticated && !authenticated_ && !narrowed_) {
      narrowed_ = true;
      size_socket_buffers(server_.limits.stranger_socket_buffer);
    }
    if (admission.refusal) return refuse(std::move(*admission.refusal));
    if (head->content_length > admission.max_body_bytes) {
      return refuse(error_response(413, "request body too large"));
    }
    keep_alive_ = head->keep_alive;
    request_.head = std::move(*head);
    read_body();
  }

  void read_body() {
    phase_ = ConnectionPhase::kBody;
    const std::size_t length = request_.head.content_length;
    const std::size_t ready = std::min(length, in_.size());
    // A large body is read into the string kept for large calls, with no bytes cleared first.
    request_.body = records::take_call_text(length);
    in_.copy(request_.body.data(), ready);
    in_.erase(0, ready);
    if (ready == length) return dispatch();
    arm(server_.limits.body_deadline);
    auto receive = [self = shared_from_this(), ready] {
      asio::async_read(
          self->socket_,
          asio::buffer(self->request_.body.data() + ready, self->request_.body.size() - ready),
          [self](const asio::error_code& error, std::size_t) {
            if (error || self->phase_ == ConnectionPhase::kClosed) return self->close();
            self->dispatch();
          });
    };
    if (!request_.head.expects_continue || ready > 0) return receive();
    asio::async_write(
        socket_, asio::buffer(kContinue.data(), kContinue.size()),
        [self = shared_from_this(), receive](const asio::error_code& error, std::size_t) {
          if (error || self->phase_ == ConnectionPhase::kClosed) return self->close();
          receive();
        });
  }

  void dispatch() {
    disarm();
    phase_ = ConnectionPhase::kServing;
    exchange_ = std::make_shared<HttpExchange>(server_.shared_from_this(), weak_from_this());
    HttpRequest request = std::move(request_);
    request_ = HttpRequest();
    large_ = request.body.size() >= kLargeMessageBytes;
    server_.serve(std::move(request), HttpReply(exchange_));
  }

  // Answers and closes the connection, the rest of the request unread.
  void refuse(HttpResponse response) { write(std::move(response), true); }

  void write(HttpResponse response, bool close_after) {
    phase_ = ConnectionPhase::kWriting;
    out_ = std::move(response);
    const asio::const_buffer shared =
        asio::buffer(out_.shared_head.bytes.data(), out_.shared_head.bytes.size());
    const asio::const_buffer body =
        out_.static_body.empty() ? asio::buffer(out_.body)
                                 : asio::buffer(out_.static_body.data(), out_.static_body.size());
    out_head_ = response_head(out_, shared.size() + body.size(), close_after);
    const std::array<asio::const_buffer, 3> buffers{asio::buffer(out_head_), shared, body};
    writing_since_ = Clock::now();
    arm(server_.limits.write_deadline);
    asio::async_write(
        socket_, buffers,
        [self = shared_from_this(), close_after](const asio::error_code& error, std::size_t) {
          if (error || self->phase_ == ConnectionPhase::kClosed) return self->close();
          if (std::exchange(self->large_, false) || self->out_.body.size() >= kLargeMessageBytes) {
            self->server_.give_back_memory_soon();
          }
          records::give_back_large_text(std::move(self->out_.body));
          self->out_ = HttpResponse();
          if (close_after) return self->linger();
          self->begin();
        });
  }

  // Sends nothing more, and reads and drops what the client still sends until it closes.
  void linger() {
    phase_ = ConnectionPhase::kLingering;
    waiting_since_ = Clock::now();
    asio::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    arm(kLingerTime);
    lingered_ = in_.size();
    in_.clear();
    drop_input();
  }

  void drop_input() {
    socket_.async_read_some(
        asio::buffer(scratch_),
        [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
          self->lingered_ += count;
          if (error || self->phase_ == ConnectionPhase::kClosed || self->lingered_ > kLingerBytes) {
            return self->close();
          }
          self->drop_input();
        });
  }

  // A stream's client sends nothing more; its end of the connection closing ends the stream.
  void watch_for_hangup() {
    socket_.async_read_some(
        asio::buffer(scratch_),
        [self = shared_from_this()](const asio::error_code&, std::size_t) { self->close(); });
  }

  void pump() {
    if (phase_ != ConnectionPhase::kStreaming || writing_) return;
    pieces_.clear();
    const bool open = source_->next(pieces_);
    std::size_t size = 0;
    for (const SharedBytes& piece : pieces_) size += piece.bytes.size();
    if (size == 0) {
      if (!open) end_stream();
      return;
    }
    chunk_head_ = fmt::format("{:x}\r\n", size);
    buffers_.clear();
    buffers_.push_back(asio::buffer(chunk_head_));
    for (const SharedBytes& piece : pieces_) {
      buffers_.push_back(asio::buffer(piece.bytes.data(), piece.bytes.size()));
    }
    buffers_.push_back(asio::buffer(kChunkEnd.data(), kChunkEnd.size()));
    writing_ = true;
    writing_since_ = Clock::now();
    arm(server_.limits.write_deadline);
    asio::async_write(socket_, buffers_,
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                        self->writing_ = false;
                        if (error || self->phase_ == ConnectionPhase::kClosed) return self->close();
                        self->disarm();
                        self->pieces_.clear();  // the payloads go as soon as they are written
                        self->pump();
                      });
  }

  // The last chunk; the hang-up watch still waiting closes the connection once the client does.
  void end_stream() {
    writing_ = true;
    arm(server_.limits.write_deadline);
    asio::async_write(socket_, asio::buffer(kLastChunk.data(), kLastChunk.size()),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                        if (error || self->phase_ == ConnectionPhase::kClosed) return self->close();
                        asio::error_code ignored;
                        self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                        self->arm(kLingerTime);
                      });
  }

  LoopbackServer::State& server_;
  tcp::socket socket_;
  asio::steady_timer deadline_;
  ConnectionPhase phase_ = ConnectionPhase::kHead;
  Clock::time_point waiting_since_ = Clock::now();
  Clock::time_point writing_since_ = Clock::now();
  bool authenticated_ = false;
  bool narrowed_ = false;  // its socket buffers are a stranger's
  std::string in_;  // received, not used yet
  HttpRequest request_;
  bool keep_alive_ = true;
  bool large_ = false;  // the request being served had a large body
  std::shared_ptr<HttpExchange> exchange_;
  HttpResponse out_;
  std::string out_head_;
  std::size_t lingered_ = 0;
  std::array<char, 4096> scratch_{};
  // A streamed answer.
  std::shared_ptr<HttpStreamSource> source_;
  std::vector<SharedBytes> pieces_;
  std::vector<asio::const_buffer> buffers_;
  std::string chunk_head_;
  bool writing_ = false;
};

void LoopbackServer::State::accept() {
  acceptor.async_accept([this](const asio::error_code& error, tcp::socket socket) {
    if (stopping || !acceptor.is_open()) return;
    if (error) {
      // Out of descriptors, or a connection reset before it was taken: try again shortly rather
      // than spin.
      retry.expires_after(std::chrono::milliseconds(100));
      retry.async_wait([this](const asio::error_code& cancelled) {
        if (!cancelled) accept();
      });
      return;
    }
    admit(std::move(socket));
    accept();
  });
}

std::shared_ptr<Connection> LoopbackServer::State::room_maker() const {
  // Every stranger goes before any page, whatever it is doing: without the secret, any local
  // process could otherwise fill the cap and so cut off a page's answer. Among each, lower ranks
  // go first: an unread answer, then a wait for a head, then (strangers only) anything else; the
  // longest waiting first. A page's busy connection is never closed.
  const auto now = Clock::now();
  std::shared_ptr<Connection> chosen;
  std::tuple<bool, int, Clock::time_point> chosen_key;
  for (const auto& connection : connections) {
    std::optional<std::pair<int, Clock::time_point>> rank;
    const ConnectionPhase phase = connection->phase();
    if (const auto since = connection->answer_pending_since();
        since && now - *since >= limits.unread_answer_age) {
      rank.emplace(0, *since);
    } else if (phase == ConnectionPhase::kHead || phase == ConnectionPhase::kLingering) {
      rank.emplace(1, connection->waiting_since());
    } else if (!connection->authenticated()) {
      rank.emplace(2, connection->waiting_since());
    }
    if (!rank) continue;
    const std::tuple key{connection->authenticated(), rank->first, rank->second};
    if (!chosen || key < chosen_key) {
      chosen = connection;
      chosen_key = key;
    }
  }
  return chosen;
}

void LoopbackServer::State::admit(tcp::socket socket) {
  asio::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  if (connections.size() >= limits.max_connections) {
    auto victim = room_maker();
    if (!victim) return;  // every connection is busy: the new one closes
    victim->close();
  }
  auto connection = std::make_shared<Connection>(*this, std::move(socket));
  connection->position_ = connections.insert(connections.end(), connection);
  connection->begin();
}

void LoopbackServer::State::give_back_memory_soon() {
  if (give_back_pending) return;
  give_back_pending = true;
  give_back_timer.expires_after(kGiveBackDelay);
  give_back_timer.async_wait([this](const asio::error_code& cancelled) {
    give_back_pending = false;
    if (!cancelled) give_back_free_memory();
  });
}

void LoopbackServer::State::begin_stop(std::chrono::milliseconds grace,
                                       std::chrono::milliseconds drain, HttpResponse late) {
  stopping = true;
  late_answer = std::move(late);
  asio::error_code ignored;
  acceptor.close(ignored);
  retry.cancel();
  for (const auto& connection : snapshot()) {
    const ConnectionPhase phase = connection->phase();
    if (phase == ConnectionPhase::kHead || phase == ConnectionPhase::kBody ||
        phase == ConnectionPhase::kLingering) {
      connection->close();
    }
  }
  grace_timer.expires_after(grace);
  grace_timer.async_wait([this](const asio::error_code& cancelled) {
    if (!cancelled) answer_late();
  });
  drain_timer.expires_after(drain);
  drain_timer.async_wait([this](const asio::error_code& cancelled) {
    if (!cancelled) close_all();
  });
  if (connections.empty()) close_all();
}

void LoopbackServer::State::answer_late() {
  for (const auto& connection : snapshot()) {
    if (connection->phase() != ConnectionPhase::kServing) continue;
    const auto exchange = connection->exchange();
    if (exchange && exchange->claim()) connection->answer(late_answer);
  }
}

void LoopbackServer::State::close_all() {
  for (const auto& connection : snapshot()) connection->close();
  grace_timer.cancel();
  drain_timer.cancel();
  give_back_timer.cancel();
  working.reset();  // the context's run ends once the last handler has run
}

void LoopbackServer::State::forget(std::list<std::shared_ptr<Connection>>::iterator position) {
  const auto keep = *position;  // the caller may be this very connection
  connections.erase(position);
  if (stopping && connections.empty()) close_all();
}

HttpReply::HttpReply(std::shared_ptr<HttpExchange> exchange) : exchange_(std::move(exchange)) {}
HttpReply::HttpReply(HttpReply&&) noexcept = default;
HttpReply& HttpReply::operator=(HttpReply&&) noexcept = default;

HttpReply::~HttpReply() {
  if (exchange_) send(error_response(500, "the request was dropped without an answer"));
}

void HttpReply::send(HttpResponse response) {
  if (!exchange_ || !exchange_->claim()) return;
  exchange_->post([response = std::move(response)](Connection& connection) mutable {
    connection.answer(std::move(response));
  });
}

void HttpReply::stream(HttpResponse head, std::shared_ptr<HttpStreamSource> source) {
  if (!exchange_ || !exchange_->claim()) return source->finished();
  exchange_->post([head = std::move(head), source](Connection& connection) mutable {
    connection.stream(std::move(head), source);
  });
}

LoopbackServer::LoopbackServer(Limits limits, Screen screen, Serve serve)
    : state_(std::make_shared<State>(limits, std::move(screen), std::move(serve))) {}

LoopbackServer::~LoopbackServer() {
  stop(std::chrono::milliseconds(0), std::chrono::milliseconds(0),
       error_response(503, "the server is stopping"));
  asio::error_code ignored;
  state_->acceptor.close(ignored);
}

Status LoopbackServer::listen(std::uint16_t port) {
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  asio::error_code error;
  bind_exclusively(state_->acceptor, endpoint, error);
  if (!error) port_ = state_->acceptor.local_endpoint(error).port();
  if (!error) return {};
  asio::error_code ignored;
  state_->acceptor.close(ignored);
  if (port_taken(error)) {
    return unexpected(
        fmt::format("the port 127.0.0.1:{} is already in use by another program", port));
  }
  return unexpected(fmt::format("cannot listen on 127.0.0.1:{}: {}", port, error.message()));
}

void LoopbackServer::start() {
  state_->accept();
  thread_ = std::thread([state = state_] {
    while (true) {
      try {
        state->io.run();
        return;
      } catch (const std::exception& failure) {
        spdlog::error("the loopback server's handler failed: {}", failure.what());
      }
    }
  });
}

void LoopbackServer::stop(std::chrono::milliseconds grace, std::chrono::milliseconds drain,
                          HttpResponse late) {
  if (!thread_.joinable()) return;
  asio::post(state_->io, [state = state_.get(), grace, drain, late = std::move(late)]() mutable {
    state->begin_stop(grace, drain, std::move(late));
  });
  thread_.join();
}

}  // namespace qd::shell
