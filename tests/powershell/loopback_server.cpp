#include "loopback_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qd::powershell_engine {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
  server_->Get(R"(/([^/]+)/(.+))", [this](const httplib::Request& request,
                                          httplib::Response& response) {
    const std::string behaviour = request.matches[1];
    const std::string rest = request.matches[2];
    const std::string key = behaviour == "via" ? rest : behaviour + "/" + rest;
    const auto file = files_.find(key);
    if (behaviour == "not-found" || file == files_.end()) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    if (behaviour == "server-error") {
      response.status = 500;
      response.set_content("server error", "text/plain");
      return;
    }
    if (behaviour == "redirect") {
      response.set_redirect("/via/redirect/" + rest, 302);
      return;
    }
    const std::string body = file->second;
    if (behaviour == "slow-headers") std::this_thread::sleep_for(kSlowHeaders);
    if (behaviour == "trickle") {
      response.set_content_provider(
          body.size(), "application/json",
          [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            const std::size_t piece = body.size() / kTricklePieces + 1;
            std::this_thread::sleep_for(kTricklePause);
            sink.write(body.data() + offset, std::min(piece, body.size() - offset));
            return true;
          });
      return;
    }
    if (behaviour == "stalled") {
      response.set_content_provider(
          body.size(), "application/json",
          [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(body.data(), body.size() / 2);
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return false;
          });
      return;
    }
    if (behaviour == "truncated") {
      response.set_content_provider(
          body.size(), "application/json",
          [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;  // the rest never comes: the connection is closed
            sink.write(body.data(), body.size() / 2);
            return true;
          });
      return;
    }
    response.set_content(body, "application/json");
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  server_->stop();
  thread_.join();
}

std::string LoopbackServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string refused_origin() {
  // A port the system hands out and that is closed again at once.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace qd::powershell_engine
