#pragma once
// A plain socket client for the loopback server's tests: it sends bytes exactly as given (two
// Host fields, a head without its body, a head a line at a time) and reads what comes back,
// never waiting longer than it is told.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace qd::shell {

struct RawAnswer {
  int status = 0;       // 0: no answer came
  std::string head;     // status line and fields
  std::string body;
  std::string header(std::string_view name) const;  // empty when absent
};

class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port);

  bool send(std::string_view bytes);
  // Reads one answer (framed by its Content-Length, or by the end of the connection), waiting at
  // most `limit`.
  RawAnswer read_answer(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Whether the server ends the connection within `limit` (what it sends meanwhile is dropped).
  bool closed_within(std::chrono::milliseconds limit);

 private:
  // Reads more bytes into `received_`; false at the end of the connection or after `limit`.
  bool read_more(std::chrono::steady_clock::time_point until);

  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  std::string received_;
};

// Sends one request on a new connection and reads its answer.
RawAnswer raw_exchange(std::uint16_t port, std::string_view request,
                       std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace qd::shell
