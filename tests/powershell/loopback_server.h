#pragma once
// An HTTP server on 127.0.0.1 for the scripts that fetch, with one behaviour per first path
// segment: /<behaviour>/<file> serves the file stored under "<behaviour>/<file>" as follows.
//   normal          200 with the body
//   redirect        302 to /via/redirect/<file>, which serves it as normal does
//   slow-headers    the status line after kSlowHeaders, then the body
//   trickle         the body in kTricklePieces pieces, kTricklePause apart
//   truncated       a Content-Length of the whole body, half of it, then the connection closed
//   stalled         a Content-Length of the whole body, half of it, then nothing more while the
//                   connection stays open (until the server stops)
//   not-found, server-error   404 / 500 with a short text
// Anything else answers 404.

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace qd::powershell_engine {

inline constexpr std::chrono::milliseconds kSlowHeaders{8000};
inline constexpr int kTricklePieces = 8;
inline constexpr std::chrono::milliseconds kTricklePause{800};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Stores a file under "<behaviour>/<name>"; call before the first request.
  void put(const std::string& key, std::string body) { files_[key] = std::move(body); }
  // "http://127.0.0.1:PORT"
  std::string origin() const;

 private:
  std::map<std::string, std::string> files_;
  std::atomic<bool> stopping_{false};
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
};

// An address on 127.0.0.1 where nothing listens: a connection is refused.
std::string refused_origin();

}  // namespace qd::powershell_engine
