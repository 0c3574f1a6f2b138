#pragma once
// The browser front: the pages are served on the loopback address, commands arrive as HTTP
// requests and events leave as Server-Sent Events; each shown window opens in a Chromium-family
// browser in app mode unless the front is headless.
//
//   GET  /<asset path>        the embedded interface, pages under their policy
//   POST /ipc/<command>       Authorization: Bearer <secret>; 200 + result JSON, 400 + the error
//                             text as a JSON string, 401 without the secret (nothing runs)
//   GET  /events?token=<secret>&window=<label>   the page's event stream
//   POST /sim/<action>        the simulated desktop's control (only with --sim-control)
//
// Every request must name the front's own Host (127.0.0.1:<port>) and, when it carries an
// Origin, the front's own origin.
//
// Stopping (the application exits) closes the event streams, lets every answer in progress reach
// its client in full, and then ends the server at once, idle keep-alive connections included.

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "shell/app_handle.h"
#include "shell/front.h"
#include "shell/fronts/browser/answers_in_progress.h"
#include "shell/fronts/browser/browser_launcher.h"
#include "shell/fronts/browser/front_options.h"
#include "shell/fronts/browser/sim_control.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qd::shell {

class BrowserFront : public Front {
 public:
  // Worker threads of the HTTP server; event streams beyond kMaxEventStreams are refused so
  // that commands always find a free worker.
  static constexpr std::size_t kWorkerThreads = 32;
  static constexpr std::size_t kMaxEventStreams = 16;
  // On stop, how long answers in progress may take to reach their clients (a client that reads
  // nothing must not hold the exit), and how long a command still running then has to answer.
  static constexpr std::chrono::milliseconds kAnswerDrainLimit{2000};
  static constexpr std::chrono::milliseconds kLateAnswerGrace{250};

  BrowserFront(FrontOptions options, std::shared_ptr<SimControl> sim);
  ~BrowserFront() override;

  Status start(const AppHandle& app) override;
  void window_created(const Window& window) override;
  void window_shown(const Window& window) override;
  void window_destroyed(std::string_view label) override;
  void stop() override;

  std::uint16_t port() const { return port_; }
  // The address of a window's page, secret included.
  std::string page_address(const Window& window) const;

 private:
  bool admit(const httplib::Request& request, httplib::Response& response) const;
  void serve_asset(const httplib::Request& request, httplib::Response& response);
  void serve_ipc(const httplib::Request& request, httplib::Response& response);
  void serve_events(const httplib::Request& request, httplib::Response& response);
  void serve_sim(const httplib::Request& request, httplib::Response& response);
  bool authorized(std::string_view presented) const;
  // The request's Authorization header is "Bearer " followed by the run's secret.
  bool bearer_authorized(const httplib::Request& request) const;
  // Everything the front sends goes out through these, so that stopping waits for it.
  void send_uncompressed(httplib::Response& response, int status, std::string body,
                         const std::string& content_type) const;
  void send_json(httplib::Response& response, int status, std::string body) const;
  void send_text(httplib::Response& response, int status, std::string_view text) const;

  FrontOptions options_;
  std::shared_ptr<SimControl> sim_;
  std::optional<AppHandle> app_;
  std::unique_ptr<httplib::Server> server_;
  std::thread server_thread_;
  std::atomic<bool> server_ended_ = false;
  std::atomic<bool> stopping_ = false;
  mutable AnswersInProgress answers_;
  std::uint16_t port_ = 0;
  std::string expected_host_;
  std::string expected_origin_;
  BrowserLauncher launcher_;
  std::mutex opened_mutex_;
  std::set<std::string> opened_;  // windows whose page has been opened
  bool address_printed_ = false;
};

}  // namespace qd::shell
