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
// Every request must carry exactly one Host, the front's own (127.0.0.1:<port>), and, when it
// carries an Origin, the front's own origin. A call or a stream without the secret, or with a
// foreign Host or Origin, is refused from its head alone: no byte of its body is read.
//
// Scripts and stylesheets go out as the Brotli bytes the executable stores (to a browser that
// takes Brotli) and may be cached for good, their names carrying their hashes; pages are never
// cached, their nonces being new for every answer.
//
// Stopping (the application exits) closes the event streams, lets every answer in progress reach
// its client in full, and then ends the server at once, idle keep-alive connections included.
//
// A page is what the user sees of a window. A page whose event stream runs is open: showing its
// window asks it to come forward and hiding it asks it to close (the `quorin-shell:page` event,
// which every stream receives). A window shown while no page of it runs gets its page opened,
// again, however the last one went away; a page that was opened but has not connected yet is
// not opened twice. When the last page of a window that the front opened goes away and none
// comes back soon (a reload comes back), the window counts as hidden, so that showing it again
// opens the page again.
//
// Exiting closes the pages first: each open page is asked to close, as when its window is hidden,
// and the exit waits a moment for them to go. A page that the browser does not let close stays
// with its "dock ended" banner; one that does not answer holds the exit no longer than that moment.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "shell/app_core.h"
#include "base/data_limits.h"
#include "shell/app_handle.h"
#include "shell/front.h"
#include "shell/fronts/browser/browser_launcher.h"
#include "shell/fronts/browser/front_options.h"
#include "shell/fronts/browser/loopback_server.h"
#include "shell/fronts/browser/sim_control.h"

namespace qd::shell {

class BrowserFront : public Front {
 public:
  // Opens a window's page at its address in a browser.
  using PageOpener = std::function<Status(const std::string& label, const std::string& address,
                                          PhysicalSize size)>;
  // The page-side event that shows or closes one window's page: {"window":<label>,"action":
  // "show"|"close"}.
  static constexpr std::string_view kPageEvent = "quorin-shell:page";
  // How long a page that was opened may take to connect before it is opened again, and how long
  // a window's pages may all be gone (a reload) before the window counts as hidden.
  static constexpr std::chrono::milliseconds kPageStartGrace{20000};
  static constexpr std::chrono::milliseconds kReloadGrace{3000};

  // Event streams beyond this many are refused.
  static constexpr std::size_t kMaxEventStreams = 16;
  // The longest body a call may carry; longer ones are answered 413, unread. The largest call the
  // interface makes is `save_clipboard_library` with a whole library, whose compact JSON is never
  // longer than the file the store would write of it: the library limit and a margin for the
  // arguments around it.
  static constexpr std::size_t kMaxCallBodyBytes = kMaxLibraryCallBytes;
  // On stop, how long answers in progress may take to reach their clients (a client that reads
  // nothing must not hold the exit), and how long a command still running then has to answer.
  static constexpr std::chrono::milliseconds kAnswerDrainLimit{2000};
  static constexpr std::chrono::milliseconds kLateAnswerGrace{250};
  // On stop, how long the pages asked to close may take to go.
  static constexpr std::chrono::milliseconds kPageCloseGrace{1000};

  // No opener: the browser launcher's app windows.
  BrowserFront(FrontOptions options, std::shared_ptr<SimControl> sim, PageOpener open_page = {},
               std::chrono::milliseconds reload_grace = kReloadGrace,
               std::chrono::milliseconds answer_drain_limit = kAnswerDrainLimit);
  ~BrowserFront() override;

  Status start(const AppHandle& app) override;
  void window_created(const Window& window) override;
  void window_shown(const Window& window) override;
  void window_hidden(const Window& window) override;
  void window_destroyed(std::string_view label) override;
  void close_pages() override;
  void stop() override;

  std::uint16_t port() const { return port_; }
  // The address of a window's page, secret included.
  std::string page_address(const Window& window) const;

 private:
  enum class Route { kAsset, kIpc, kEvents, kSim, kNone };
  Route route_of(const HttpRequestHead& head) const;
  // Runs on the request head alone, before any body byte is read.
  HttpAdmission screen(const HttpRequestHead& head) const;
  void serve(HttpRequest request, HttpReply reply);
  HttpResponse serve_asset(const HttpRequestHead& head) const;
  void serve_ipc(HttpRequest request, HttpReply reply);
  void serve_events(const HttpRequestHead& head, HttpReply reply);
  void serve_sim(HttpRequest request, HttpReply reply);
  // The pages of each window (any thread).
  struct PageState {
    int streams = 0;  // event streams open for the window
    std::optional<std::chrono::steady_clock::time_point> opened;  // opened, not connected yet
    std::uint64_t generation = 0;  // changes with every stream and every opening
  };
  struct Pages;
  void page_connected(const std::string& label);
  // Runs when a stream ends, which may be after the front has gone: it holds what it needs.
  static void page_gone(const std::shared_ptr<Pages>& pages, const std::weak_ptr<AppCore>& core,
                        const std::string& label, bool headless);
  void tell_page(const std::string& label, std::string_view action);
  void open_page(const Window& window);
  bool authorized(std::string_view presented) const;
  // The request's Authorization header is "Bearer " followed by the run's secret.
  bool bearer_authorized(const HttpRequestHead& head) const;

  FrontOptions options_;
  std::shared_ptr<SimControl> sim_;
  std::optional<AppHandle> app_;
  std::unique_ptr<LoopbackServer> server_;
  std::atomic<bool> stopping_ = false;
  std::chrono::milliseconds answer_drain_limit_;
  std::uint16_t port_ = 0;
  std::string expected_host_;
  std::string expected_origin_;
  BrowserLauncher launcher_;
  PageOpener open_page_;
  // Shared with the tasks that wait for a page to come back, which may outlive the front.
  struct Pages {
    std::mutex mutex;
    std::map<std::string, PageState, std::less<>> by_label;
    std::condition_variable page_left;  // a stream of a page has ended
    bool stopped = false;
    std::chrono::milliseconds reload_grace = kReloadGrace;
  };
  std::shared_ptr<Pages> pages_ = std::make_shared<Pages>();
  bool address_printed_ = false;
};

}  // namespace qd::shell
