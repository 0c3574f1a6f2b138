#include "raw_http.h"

#include <asio/connect.hpp>
#include <asio/write.hpp>
#include <charconv>

#include "shell/fronts/browser/http_message.h"

namespace qd::shell {

std::string RawAnswer::header(std::string_view name) const {
  std::string_view rest = head;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && equals_ignoring_case(line.substr(0, colon), name)) {
      std::string_view value = line.substr(colon + 1);
      while (value.starts_with(' ')) value.remove_prefix(1);
      return std::string(value);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return "";
}

RawConnection::RawConnection(std::uint16_t port) : socket_(io_) {
  asio::error_code error;
  socket_.connect({asio::ip::address_v4::loopback(), port}, error);
}

bool RawConnection::send(std::string_view bytes) {
  asio::error_code error;
  asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), error);
  return !error;
}

bool RawConnection::read_more(std::chrono::steady_clock::time_point until) {
  char buffer[16384];
  bool more = false;
  bool done = false;
  socket_.async_read_some(asio::buffer(buffer), [&](const asio::error_code& error, std::size_t n) {
    received_.append(buffer, n);
    more = !error;
    done = true;
  });
  io_.restart();
  io_.run_until(until);
  if (!done) {
    socket_.cancel();
    io_.restart();
    io_.run();
  }
  return more && done;
}

RawAnswer RawConnection::read_answer(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  RawAnswer answer;
  std::size_t head_end = std::string::npos;
  // Interim answers (100 Continue) come before the answer itself.
  while (true) {
    head_end = received_.find("\r\n\r\n");
    if (head_end != std::string::npos && received_.starts_with("HTTP/1.1 1")) {
      received_.erase(0, head_end + 4);
      continue;
    }
    if (head_end != std::string::npos || !read_more(until)) break;
  }
  if (head_end == std::string::npos) return answer;
  answer.head = received_.substr(0, head_end);
  received_.erase(0, head_end + 4);
  const std::string_view status = std::string_view(answer.head).substr(9, 3);
  std::from_chars(status.data(), status.data() + status.size(), answer.status);
  const std::string length_text = answer.header("Content-Length");
  std::size_t length = std::string::npos;
  if (!length_text.empty()) {
    std::from_chars(length_text.data(), length_text.data() + length_text.size(), length);
  }
  while (received_.size() < length && read_more(until)) {
  }
  answer.body = received_.substr(0, length);
  received_.erase(0, answer.body.size());
  return answer;
}

bool RawConnection::closed_within(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (!read_more(until)) return std::chrono::steady_clock::now() < until;
  }
  return false;
}

RawAnswer raw_exchange(std::uint16_t port, std::string_view request,
                       std::chrono::milliseconds limit) {
  RawConnection connection(port);
  if (!connection.send(request)) return {};
  return connection.read_answer(limit);
}

}  // namespace qd::shell
