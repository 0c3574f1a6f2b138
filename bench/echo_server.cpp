// A bare loopback echo server, the baseline of the command round-trip benchmark: the same HTTP
// server and limits as the browser front, and nothing else. It serves one empty page (so that
// the browser's requests are same-origin) and answers POST /echo with the request's body.
//
//   echo_server            prints "listening on http://127.0.0.1:PORT" and serves until killed

#include <chrono>
#include <cstdio>
#include <thread>

#include "shell/fronts/browser/loopback_server.h"

int main() {
  using namespace qd::shell;
  LoopbackServer server(
      LoopbackServer::Limits{},
      [](const HttpRequestHead&) { return HttpAdmission{std::nullopt, 1 << 20}; },
      [](HttpRequest request, HttpReply reply) {
        HttpResponse response;
        if (request.head.method == "POST" && request.head.path() == "/echo") {
          response.content_type = "application/json; charset=utf-8";
          response.body = std::move(request.body);
        } else {
          response.content_type = "text/html";
          response.body = "<!doctype html><title>echo</title>";
        }
        reply.send(std::move(response));
      });
  if (!server.listen(0)) return 1;
  server.start();
  std::printf("listening on http://127.0.0.1:%d\n", server.port());
  std::fflush(stdout);
  while (true) std::this_thread::sleep_for(std::chrono::hours(1));
}
