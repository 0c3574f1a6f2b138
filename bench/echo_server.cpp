// A bare loopback echo server, the baseline of the command round-trip benchmark: the same HTTP
// library and tuning as the browser front, and nothing else. It serves one empty page (so that
// the browser's requests are same-origin) and answers POST /echo with the request's body.
//
//   echo_server            prints "listening on http://127.0.0.1:PORT" and serves until killed

#include <httplib.h>

#include <cstdio>

int main() {
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(100000);
  server.set_keep_alive_timeout(10);
  server.Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<!doctype html><title>echo</title>", "text/html");
  });
  server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.body, "application/json; charset=utf-8");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::printf("listening on http://127.0.0.1:%d\n", port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
