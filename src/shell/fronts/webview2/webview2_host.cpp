#include "shell/fronts/webview2/webview2_host.h"

#include <shlwapi.h>
#include <spdlog/spdlog.h>

#include <chrono>

#include "shell/fronts/webview2/browser_lockdown.h"
#include "shell/fronts/webview2/com_handler.h"
#include "shell/fronts/webview2/drop_target.h"
#include "shell/fronts/webview2/host_window.h"
#include "shell/fronts/webview2/page_presence.h"
#include "shell/fronts/webview2/page_recovery.h"
#include "shell/fronts/webview2/visual_hosting.h"
#include "shell/fronts/webview2/win32.h"

#ifdef QD_WEBVIEW2_COVERAGE
extern "C" void __gcov_dump();
#endif

namespace qd::shell::webview2 {
namespace {

std::string hresult_text(HRESULT result) {
  return platform::windows_error_text(static_cast<std::uint32_t>(result));
}

// Logs a failed call; answers whether it succeeded.
bool succeeded(HRESULT result, std::string_view what) {
  if (SUCCEEDED(result)) return true;
  spdlog::error("WebView2: {} failed: {}", what, hresult_text(result));
  return false;
}

// How long the runtime may take to make the environment before the dock gives up on it.
constexpr auto kEnvironmentWait = std::chrono::seconds(30);

}  // namespace

// One web view: its window, its events and, once the runtime has made it, its controller.
struct WebView2Host::ViewState {
  HWND window = nullptr;
  std::string address;
  bool transparent = false;
  WebViewEvents events;
  Com<ICoreWebView2Controller> controller;
  Com<ICoreWebView2> view;
  // Visual hosting: the same controller as a composition controller, and the window's visual.
  Com<ICoreWebView2CompositionController> composition;
  std::unique_ptr<WindowComposition> visual;
  std::unique_ptr<WindowDropTarget> drop_target;  // visual hosting only
  int failed_creations = 0;
  int failed_navigations = 0;
  RecoveryBudget recovery;  // of its page's failures
  bool hidden_until_shown = false;  // given up on: asked for again when next shown
  bool closed = false;

  // The controller goes (the view stays open, for a new one).
  void release_controller() {
    if (HostWindow* host = host_window(window)) {
      host->on_resized = nullptr;
      host->on_moved = nullptr;
      host->on_visibility = nullptr;
      host->on_focus = nullptr;
      host->on_destroy = nullptr;
      host->on_mouse = nullptr;
      host->cursor = nullptr;
    }
    page_gone(window);
    drop_target.reset();  // OLE lets go of it while the window and the controller are still there
    view.reset();
    if (controller) succeeded(controller->Close(), "closing a web view");
    controller.reset();
    composition.reset();
    visual.reset();  // after the web view let go of it
  }
  void close() {
    if (closed) return;
    closed = true;
    release_controller();
  }
};

// The environment of the window thread, and every open view it made a controller for.
struct WebView2Host::Environment : std::enable_shared_from_this<WebView2Host::Environment> {
  WebView2Loader loader;
  std::string user_data_folder;
  std::weak_ptr<UiThread> ui;  // for work that must not run inside a runtime's event
  Com<ICoreWebView2Environment> environment;
  // The runtime says when its browser process exits (BrowserProcessExited); an older one says
  // it only through each web view's ProcessFailed.
  bool hears_browser_exit = false;
  RecoveryBudget browser_recovery;
  bool creating = false;
  bool failed = false;
  bool shut = false;  // the front has stopped
  std::vector<std::weak_ptr<ViewState>> views;    // open views
  std::vector<std::weak_ptr<ViewState>> waiting;  // for the environment

  // Asks the runtime for an environment; `done` runs once it has answered (or refused).
  void create(std::function<void()> done = {}) {
    if (creating) return;
    creating = true;
    // Every web view starts transparent rather than white: the runtime reads this as it starts.
    ::SetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", L"00000000");
    std::weak_ptr<Environment> weak = weak_from_this();
    auto* handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [weak, done](HRESULT result, ICoreWebView2Environment* created) -> HRESULT {
          if (auto self = weak.lock()) self->created(result, created);
          if (done) done();
          return S_OK;
        });
    const std::wstring folder = wide(user_data_folder);
    const HRESULT result = loader.create_environment(nullptr, folder.c_str(), nullptr, handler);
    handler->Release();
    if (!succeeded(result, "creating the environment")) {
      creating = false;
      failed = true;
      waiting.clear();
      if (done) done();
    }
  }

  void created(HRESULT result, ICoreWebView2Environment* made) {
    creating = false;
    if (shut) return;
    if (FAILED(result) || made == nullptr) {
      spdlog::error("the WebView2 environment cannot be created: {}", hresult_text(result));
      failed = true;
      for (auto& queued : std::exchange(waiting, {})) {
        if (auto view = queued.lock(); view && !view->closed) {
          give_up(view, "the WebView2 environment cannot be made again (" + hresult_text(result) + ")");
        }
      }
      return;
    }
    failed = false;
    made->AddRef();
    environment = Com<ICoreWebView2Environment>(made);
    watch_the_browser();
    for (auto& queued : std::exchange(waiting, {})) {
      if (auto view = queued.lock(); view && !view->closed) make_controller(view);
    }
  }

  // When the browser process exits every controller is gone: a new environment brings them back.
  void watch_the_browser() {
    hears_browser_exit = false;
    Com<ICoreWebView2Environment5> watched;
    if (FAILED(environment->QueryInterface(IID_ICoreWebView2Environment5,
                                           reinterpret_cast<void**>(watched.put())))) {
      return;  // an older runtime: each web view's ProcessFailed says it instead
    }
    std::weak_ptr<Environment> weak = weak_from_this();
    auto* handler = make_handler<ICoreWebView2BrowserProcessExitedEventHandler>(
        IID_ICoreWebView2BrowserProcessExitedEventHandler,
        [weak](ICoreWebView2Environment* sender, ICoreWebView2BrowserProcessExitedEventArgs* args) -> HRESULT {
          // "Normal" when it ended as it should (every web view closed), "failed" when it crashed.
          COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind = COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED;
          if (args) succeeded(args->get_BrowserProcessExitKind(&kind), "reading how the browser process ended");
          if (auto self = weak.lock(); self && self->environment.get() == sender) {
            self->lost(kind == COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED);
          }
          return S_OK;
        });
    EventRegistrationToken token{};
    hears_browser_exit = succeeded(watched->add_BrowserProcessExited(handler, &token), "watching the browser process");
    handler->Release();
  }

  // The browser process has ended and every controller with it. A failure counts towards giving
  // up (a browser that keeps failing is not started forever); a normal end is no failure, and the
  // views still open are made again all the same.
  void lost(bool failure) {
    environment.reset();
    std::erase_if(views, [](const auto& weak) { return weak.expired(); });
    std::vector<std::shared_ptr<ViewState>> open;
    for (const auto& weak : views) {
      if (auto view = weak.lock(); view && !view->closed && !view->hidden_until_shown) open.push_back(view);
    }
    const bool give_up_all = failure && browser_recovery.failed(RecoveryBudget::Clock::now()) == Recovery::give_up;
    if (failure) {
      spdlog::warn("the WebView2 browser process failed; {}", give_up_all ? "it keeps failing" : "the web views are made again");
    } else {
      spdlog::info("the WebView2 browser process ended; the open web views are made again");
    }
    for (const auto& view : open) {
      if (give_up_all) {
        give_up(view, "the WebView2 browser process keeps failing");
        continue;
      }
      view->release_controller();
      view->failed_creations = 0;
      waiting.push_back(view);
    }
    if (!waiting.empty()) create();
  }

  // A page's renderer exited or stopped answering: its window lets clicks through until a page
  // is back, and the page is reloaded, made anew or given up on, as its budget says.
  void page_failed(const std::shared_ptr<ViewState>& view, COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    const char* what = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ? "exited" : "stopped answering";
    page_gone(view->window);
    switch (view->recovery.failed(RecoveryBudget::Clock::now())) {
      case Recovery::reload:
        spdlog::warn("the page of a window {}; it is loaded again", what);
        if (view->view) succeeded(view->view->Reload(), "reloading a page");
        break;
      case Recovery::new_web_view:
        spdlog::warn("the page of a window {} again; its web view is made anew", what);
        // Not inside the event of the web view that goes.
        later([weak = std::weak_ptr<ViewState>(view), owner = weak_from_this()] {
          auto state = weak.lock();
          auto self = owner.lock();
          if (!state || state->closed || !self || self->shut) return;
          state->release_controller();
          if (self->environment) {
            self->make_controller(state);
          } else {
            self->waiting.push_back(state);
            self->create();
          }
        });
        break;
      case Recovery::give_up:
        later([weak = std::weak_ptr<ViewState>(view), owner = weak_from_this(), what] {
          auto state = weak.lock();
          auto self = owner.lock();
          if (state && !state->closed && self && !self->shut) {
            self->give_up(state, std::string("its page ") + what + " again after being made anew");
          }
        });
        break;
    }
  }

  // The window's web view cannot be brought back: the window is not left on screen empty (eating
  // the clicks where the dock should be). It is hidden, and its web view is asked for again the
  // next time it is shown.
  void give_up(const std::shared_ptr<ViewState>& view, const std::string& why) {
    HostWindow* host = host_window(view->window);
    spdlog::error("the web view of {} cannot be brought back ({}); the window stays hidden until it is shown again",
                  host ? host->definition.label : std::string("a window"), why);
    view->release_controller();
    hide_until_shown(view);
  }

  void hide_until_shown(const std::shared_ptr<ViewState>& view) {
    HostWindow* host = host_window(view->window);
    if (!host) return;
    view->hidden_until_shown = true;
    page_gone(view->window);
    ::ShowWindow(view->window, SW_HIDE);
    std::weak_ptr<ViewState> weak = view;
    std::weak_ptr<Environment> owner = weak_from_this();
    host->on_visibility = [weak, owner](bool visible) {
      auto state = weak.lock();
      auto self = owner.lock();
      if (!visible || !state || state->closed || state->controller || !state->hidden_until_shown || !self) return;
      state->hidden_until_shown = false;  // also marks the request as made: a second show asks nothing more
      state->failed_creations = 0;
      state->recovery.reset();
      if (self->environment) {
        self->make_controller(state);
      } else {
        self->failed = false;
        self->waiting.push_back(state);
        self->create();
      }
    };
  }

  void later(std::function<void()> work) {
    if (auto thread = ui.lock()) thread->post(std::move(work));
  }

  void add(const std::shared_ptr<ViewState>& view) {
    views.push_back(view);
    if (environment) {
      make_controller(view);
    } else {
      waiting.push_back(view);
      create();
    }
  }

  void make_controller(const std::shared_ptr<ViewState>& view) {
    const HostWindow* host = host_window(view->window);
    if (host && host->hosting == Hosting::visual && make_composition_controller(view)) return;
    make_window_controller(view);
  }

  // A web view whose page the window composes as a visual; false (the window falls back to a
  // child-window web view) when this system cannot make one.
  bool make_composition_controller(const std::shared_ptr<ViewState>& view) {
    Com<ICoreWebView2Environment3> visuals;
    if (FAILED(environment->QueryInterface(IID_ICoreWebView2Environment3,
                                           reinterpret_cast<void**>(visuals.put())))) {
      return hosted_in_a_window(*view, "the runtime hosts no web view as a visual");
    }
    auto composition = WindowComposition::create(view->window);
    if (!composition) return hosted_in_a_window(*view, composition.error());
    view->visual = std::move(*composition);
    auto* handler = completion<ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler, view,
        [](Environment& self, const std::shared_ptr<ViewState>& state, const Com<ICoreWebView2Environment>& env,
           HRESULT result, ICoreWebView2CompositionController* made) {
          if (FAILED(result) || made == nullptr) {
            self.hosted_in_a_window(*state, "the runtime made no composition controller: " + hresult_text(result));
            self.make_window_controller(state);
          } else if (!adopt_composition(*state, made)) {
            self.hosted_in_a_window(*state, "the web view cannot compose into the window's visual");
            self.make_window_controller(state);
          } else {
            self.set_up(state, env);
          }
        });
    const HRESULT result = visuals->CreateCoreWebView2CompositionController(view->window, handler);
    handler->Release();
    if (FAILED(result)) {
      return hosted_in_a_window(*view, "the runtime made no composition controller: " + hresult_text(result));
    }
    return true;
  }

  // The completion handler of a controller asked for `view`: `arrived(environment, view, env,
  // result, controller)` runs when the view is still open and this environment, `env`, is still
  // the current one; otherwise a controller that arrives anyway is closed.
  template <class Handler, class Arrived>
  Handler* completion(const IID& iid, const std::shared_ptr<ViewState>& view, Arrived arrived) {
    std::weak_ptr<ViewState> weak = view;
    std::weak_ptr<Environment> owner = weak_from_this();
    Com<ICoreWebView2Environment> env = environment;
    return make_handler<Handler>(iid, [weak, owner, env, arrived](HRESULT result, auto* made) -> HRESULT {
      auto state = weak.lock();
      auto self = owner.lock();
      if (state && !state->closed && self && self->environment.get() == env.get()) {
        arrived(*self, state, env, result, made);
      } else {
        close_unwanted(made);
      }
      return S_OK;
    });
  }

  static void close_unwanted(ICoreWebView2Controller* made) {
    if (made) made->Close();
  }
  static void close_unwanted(ICoreWebView2CompositionController* made) {
    Com<ICoreWebView2Controller> unwanted;
    if (made && SUCCEEDED(made->QueryInterface(IID_ICoreWebView2Controller,
                                               reinterpret_cast<void**>(unwanted.put())))) {
      unwanted->Close();
    }
  }

  // Takes the composition controller as the view's controller and gives it the window's visual.
  static bool adopt_composition(ViewState& state, ICoreWebView2CompositionController* made) {
    made->AddRef();
    state.composition = Com<ICoreWebView2CompositionController>(made);
    if (succeeded(made->QueryInterface(IID_ICoreWebView2Controller,
                                       reinterpret_cast<void**>(state.controller.put())),
                  "reading a composition controller") &&
        succeeded(made->put_RootVisualTarget(state.visual->root_visual()), "giving a web view its visual") &&
        succeeded(state.visual->commit(), "composing a window's visual")) {
      return true;
    }
    state.release_controller();
    return false;
  }

  // The window's web view becomes a child window, with the styles that go with it: said once
  // for the window, which asks for no visual again.
  static bool hosted_in_a_window(ViewState& view, const std::string& why) {
    view.visual.reset();
    HostWindow* host = host_window(view.window);
    if (!host || host->hosting == Hosting::windowed) return false;
    spdlog::warn("the web view of {} is a child window instead of a visual: {}", host->definition.label, why);
    host->hosting = Hosting::windowed;
    const auto ex_style = static_cast<std::uint32_t>(::GetWindowLongPtrW(view.window, GWL_EXSTYLE));
    apply_ex_style(view.window, ex_style_for_hosting(ex_style, Hosting::windowed));
    return false;
  }

  void make_window_controller(const std::shared_ptr<ViewState>& view) {
    auto* handler = completion<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, view,
        [](Environment& self, const std::shared_ptr<ViewState>& state, const Com<ICoreWebView2Environment>& env,
           HRESULT result, ICoreWebView2Controller* controller) {
          if (FAILED(result) || controller == nullptr) {
            self.creation_failed(state, result);
            return;
          }
          controller->AddRef();
          state->controller = Com<ICoreWebView2Controller>(controller);
          self.set_up(state, env);
        });
    const HRESULT result = environment->CreateCoreWebView2Controller(view->window, handler);
    handler->Release();
    if (FAILED(result)) creation_failed(view, result);
  }

  // A web view that cannot be made is asked for once more. When that fails too, the window is
  // not left on screen empty (eating the clicks where the dock should be): it is hidden, and the
  // next time it is shown its web view is asked for again.
  void creation_failed(const std::shared_ptr<ViewState>& view, HRESULT result) {
    if (++view->failed_creations < 2) {
      spdlog::warn("the web view of a window cannot be created ({}); asking once more", hresult_text(result));
      make_controller(view);
      return;
    }
    HostWindow* host = host_window(view->window);
    spdlog::error("the web view of {} cannot be created: {}; the window stays hidden until it is shown again",
                  host ? host->definition.label : std::string("a window"), hresult_text(result));
    hide_until_shown(view);
  }

  void set_up(const std::shared_ptr<ViewState>& state, const Com<ICoreWebView2Environment>& env);
};

namespace {

// The web view shows only while its window does and is not minimised.
BOOL shows_in(HWND window, bool window_visible) {
  return window_visible && !::IsIconic(window) ? TRUE : FALSE;
}

// A visual-hosted web view has no window of its own: the host window's mouse messages and the
// cursor over its client area are the page's.
void take_the_mouse(HostWindow& host, ICoreWebView2CompositionController* composition, HWND window) {
  host.on_mouse = [composition, window, state = MouseForwarding{}](UINT message, WPARAM wparam,
                                                                     LPARAM lparam) mutable {
    return forward_mouse_input(composition, window, message, wparam, lparam, state);
  };
  host.cursor = [composition]() -> HCURSOR {
    HCURSOR cursor = nullptr;
    return SUCCEEDED(composition->get_Cursor(&cursor)) ? cursor : nullptr;
  };
  auto* changed = make_handler<ICoreWebView2CursorChangedEventHandler>(
      IID_ICoreWebView2CursorChangedEventHandler,
      [window](ICoreWebView2CompositionController* sender, IUnknown*) -> HRESULT {
        HCURSOR cursor = nullptr;
        POINT pointer{};
        if (succeeded(sender->get_Cursor(&cursor), "reading a web view's cursor") && cursor &&
            ::GetCursorPos(&pointer) && ::WindowFromPoint(pointer) == window) {
          ::SetCursor(cursor);
        }
        return S_OK;
      });
  EventRegistrationToken token{};
  succeeded(composition->add_CursorChanged(changed, &token), "following a web view's cursor");
  changed->Release();
}

// What is dragged over the window (a file from another program, an item of the page itself) is
// the page's. Without it the page still works, with nothing to drop on it.
void take_the_drops(WebView2Host::ViewState& state) {
  auto target = WindowDropTarget::register_on(state.window, state.composition.get());
  if (target) {
    state.drop_target = std::move(*target);
  } else {
    spdlog::warn("nothing can be dropped on a window's web view: {}", target.error());
  }
}

void follow_the_window(WebView2Host::ViewState& state) {
  HostWindow* host = host_window(state.window);
  if (!host) return;
  ICoreWebView2Controller* controller = state.controller.get();
  const HWND window = state.window;
  host->on_resized = [controller, window](const RECT& client) {
    succeeded(controller->put_Bounds(client), "placing a web view");
    succeeded(controller->put_IsVisible(shows_in(window, ::IsWindowVisible(window) != FALSE)),
              "showing a web view");
  };
  host->on_moved = [controller] {
    succeeded(controller->NotifyParentWindowPositionChanged(), "moving a web view");
  };
  host->on_visibility = [controller, window](bool visible) {
    succeeded(controller->put_IsVisible(shows_in(window, visible)), "showing a web view");
  };
  host->on_focus = [controller] {
    succeeded(controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), "focusing a web view");
  };
  WebView2Host::ViewState* owner = &state;
  host->on_destroy = [owner] { owner->close(); };  // before the window it lives in goes
  if (state.composition) {
    take_the_mouse(*host, state.composition.get(), window);
    take_the_drops(state);
  }
  RECT client{};
  ::GetClientRect(state.window, &client);
  succeeded(controller->put_Bounds(client), "placing a web view");
  succeeded(controller->put_IsVisible(shows_in(window, ::IsWindowVisible(window) != FALSE)),
            "showing a web view");
  // The window may have had the focus before its web view came: it gets it as on WM_SETFOCUS.
  if (::GetFocus() == window) {
    succeeded(controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), "focusing a web view");
  }
}

void respond(ICoreWebView2Environment* env, ICoreWebView2WebResourceRequestedEventArgs* args,
             const WebResource& answer) {
  Com<IStream> body(::SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                        static_cast<UINT>(answer.body.size())));
  Com<ICoreWebView2WebResourceResponse> response;
  const std::wstring reason = wide(answer.reason);
  const std::wstring headers = wide(header_block(answer));
  if (succeeded(env->CreateWebResourceResponse(body.get(), answer.status, reason.c_str(),
                                               headers.c_str(), response.put()),
                "making a response")) {
    succeeded(args->put_Response(response.get()), "answering a request");
  }
}

void open_in_default_browser(const std::string& address) {
  const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
      nullptr, L"open", wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) spdlog::error("{} cannot be opened in the default browser ({})", address, result);
}

}  // namespace

void WebView2Host::Environment::set_up(const std::shared_ptr<ViewState>& shared,
                                       const Com<ICoreWebView2Environment>& env) {
  ViewState& state = *shared;
  ICoreWebView2Controller* controller = state.controller.get();
  Com<ICoreWebView2Controller2> background;
  if (SUCCEEDED(controller->QueryInterface(IID_ICoreWebView2Controller2,
                                           reinterpret_cast<void**>(background.put())))) {
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COREWEBVIEW2_COLOR colour =
        state.transparent ? COREWEBVIEW2_COLOR{0, 0, 0, 0}
                          : COREWEBVIEW2_COLOR{255, GetRValue(window), GetGValue(window), GetBValue(window)};
    succeeded(background->put_DefaultBackgroundColor(colour), "setting a web view's background");
  }
  if (!succeeded(controller->get_CoreWebView2(state.view.put()), "reading a window's web view") ||
      !state.view) {
    return;
  }
  ICoreWebView2* view = state.view.get();
  lock_down(view);
  follow_the_window(state);

  // The handlers may outlive the state by a late event: they hold it weakly.
  const std::weak_ptr<ViewState> weak = shared;
  EventRegistrationToken token{};
  auto* message = make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) -> HRESULT {
        const auto owner = weak.lock();
        if (!owner || owner->closed || !owner->events.message) return S_OK;
        LPWSTR source = nullptr;
        LPWSTR json = nullptr;
        if (!succeeded(args->get_Source(&source), "reading a message's source")) return S_OK;
        const std::string from = take_string(source);
        if (succeeded(args->get_WebMessageAsJson(&json), "reading a message")) {
          owner->events.message(from, take_string(json));
        }
        return S_OK;
      });
  succeeded(view->add_WebMessageReceived(message, &token), "listening to messages");
  message->Release();

  auto* navigation = make_handler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
        const auto owner = weak.lock();
        LPWSTR uri = nullptr;
        const std::string target =
            succeeded(args->get_Uri(&uri), "reading a navigation's address") ? take_string(uri) : "";
        const bool allowed = owner && !owner->closed && owner->events.navigation_starting &&
                             owner->events.navigation_starting(target);
        if (!allowed) succeeded(args->put_Cancel(TRUE), "cancelling a navigation");
        return S_OK;
      });
  succeeded(view->add_NavigationStarting(navigation, &token), "watching navigations");
  navigation->Release();

  auto* loading = make_handler<ICoreWebView2ContentLoadingEventHandler>(
      IID_ICoreWebView2ContentLoadingEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) -> HRESULT {
        const auto owner = weak.lock();
        if (owner && !owner->closed) page_loading(owner->window);
        if (owner && !owner->closed && owner->events.document_loading) owner->events.document_loading();
        return S_OK;
      });
  succeeded(view->add_ContentLoading(loading, &token), "watching documents");
  loading->Release();

  // A page that fails to load is asked for once more, so that the window does not stay empty.
  auto* completed = make_handler<ICoreWebView2NavigationCompletedEventHandler>(
      IID_ICoreWebView2NavigationCompletedEventHandler,
      [weak](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) -> HRESULT {
        BOOL loaded = FALSE;
        COREWEBVIEW2_WEB_ERROR_STATUS status{};
        if (!succeeded(args->get_IsSuccess(&loaded), "reading a navigation's outcome") ||
            !succeeded(args->get_WebErrorStatus(&status), "reading a navigation's error")) {
          return S_OK;
        }
        const auto owner = weak.lock();
        if (!owner || owner->closed) return S_OK;
        if (loaded) {
          owner->failed_navigations = 0;
        } else if (status != COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) {
          if (++owner->failed_navigations < 2) {
            spdlog::warn("a window's page did not load ({}); opening it once more", static_cast<int>(status));
            succeeded(sender->Navigate(wide(owner->address).c_str()), "opening a window's page");
          } else {
            spdlog::error("a window's page cannot be loaded ({})", static_cast<int>(status));
          }
        }
        return S_OK;
      });
  succeeded(view->add_NavigationCompleted(completed, &token), "watching page loads");
  completed->Release();

  auto* new_window = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      IID_ICoreWebView2NewWindowRequestedEventHandler,
      [environment = weak_from_this()](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        succeeded(args->put_Handled(TRUE), "refusing a browser window");  // none of its own
        LPWSTR uri = nullptr;
        if (!succeeded(args->get_Uri(&uri), "reading a new window's address")) return S_OK;
        const std::string target = take_string(uri);
        if (opens_in_default_browser(target)) {
          // After the event: the shell may run a message loop of its own, which must not run
          // inside a runtime's event (its events are not reentrant).
          if (auto self = environment.lock()) self->later([target] { open_in_default_browser(target); });
        } else {
          spdlog::warn("a page asked for a window on {}; nothing opens", target);
        }
        return S_OK;
      });
  succeeded(view->add_NewWindowRequested(new_window, &token), "watching new windows");
  new_window->Release();

  auto* failure = make_handler<ICoreWebView2ProcessFailedEventHandler>(
      IID_ICoreWebView2ProcessFailedEventHandler,
      [weak, environment = weak_from_this(), env](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) -> HRESULT {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        if (!succeeded(args->get_ProcessFailedKind(&kind), "reading a process failure")) return S_OK;
        const auto owner = weak.lock();
        const auto self = environment.lock();
        if (!owner || owner->closed || !self || self->shut) return S_OK;
        if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
          // Said once per web view; a runtime with BrowserProcessExited says it there instead.
          if (!self->hears_browser_exit && self->environment.get() == env.get()) self->lost(true);
        } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
                   kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
          self->page_failed(owner, kind);
        }
        return S_OK;
      });
  succeeded(view->add_ProcessFailed(failure, &token), "watching the page's processes");
  failure->Release();

  const std::wstring filter = wide(std::string(kAppOrigin) + "/*");
  succeeded(view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
            "serving the application's origin");
  auto* resource = make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [weak, env](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) -> HRESULT {
        // Every request of the origin gets an answer, or the runtime sends it to the network.
        const auto owner = weak.lock();
        if (!owner || owner->closed || !owner->events.resource) {
          respond(env.get(), args, unavailable_web_resource());
          return S_OK;
        }
        Com<ICoreWebView2WebResourceRequest> request;
        LPWSTR uri = nullptr;
        if (!succeeded(args->get_Request(request.put()), "reading a request") || !request ||
            !succeeded(request->get_Uri(&uri), "reading a request's address")) {
          respond(env.get(), args, unavailable_web_resource());
          return S_OK;
        }
        respond(env.get(), args, owner->events.resource(take_string(uri)));
        return S_OK;
      });
  succeeded(view->add_WebResourceRequested(resource, &token), "serving requests");
  resource->Release();

  const std::wstring address = wide(state.address);
  succeeded(view->Navigate(address.c_str()), "opening a window's page");
}

namespace {

class WebView2View : public WebView {
 public:
  explicit WebView2View(std::shared_ptr<WebView2Host::ViewState> state) : state_(std::move(state)) {}
  ~WebView2View() override { state_->close(); }

  void post_json(const std::string& json) override {
    if (state_->closed || !state_->view) return;
    // Converted once, straight into the text the runtime reads: a library's event is over a
    // hundred megabytes.
    const std::u16string text = platform::utf16_from_utf8(json);
    succeeded(state_->view->PostWebMessageAsJson(reinterpret_cast<const wchar_t*>(text.c_str())),
              "posting to a page");
  }

 private:
  std::shared_ptr<WebView2Host::ViewState> state_;
};

}  // namespace

WebView2Host::WebView2Host(std::shared_ptr<UiThread> ui, WebView2Loader loader,
                           std::string user_data_folder)
    : ui_(std::move(ui)), environment_(std::make_shared<Environment>()) {
  environment_->loader = std::move(loader);
  environment_->ui = ui_;
  environment_->user_data_folder = std::move(user_data_folder);
}

WebView2Host::~WebView2Host() {
  // The environment is the window thread's: it goes there.
  (void)ui_->run([environment = std::move(environment_)]() mutable { environment.reset(); });
#ifdef QD_WEBVIEW2_COVERAGE
  __gcov_dump();
#endif
}

Status WebView2Host::start() {
  Status result;
  const Status ran = ui_->run([&] {
    // Shared with the completion, which may come after this wait has given up.
    auto answered = std::make_shared<bool>(false);
    environment_->create([answered] { *answered = true; });
    // The runtime answers through this thread's messages.
    const auto deadline = std::chrono::steady_clock::now() + kEnvironmentWait;
    MSG message;
    while (!*answered && std::chrono::steady_clock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::max<long long>(left.count(), 0)),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      while (!*answered && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
          // The thread is ending: no environment, so the dock does without this front.
          ::PostQuitMessage(static_cast<int>(message.wParam));
          result = unexpected(std::string("the window thread ended while the WebView2 environment was being made"));
          return;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    }
    if (!*answered) {
      result = unexpected(std::string("the WebView2 runtime did not make an environment in time"));
    } else if (!environment_->environment) {
      result = unexpected(std::string("the WebView2 runtime cannot make an environment"));
    }
  });
  if (!ran) return ran;
  return result;
}

void WebView2Host::shut_down() {
  (void)ui_->run([this] {
    environment_->shut = true;
    environment_->failed = true;  // no more web views
    environment_->waiting.clear();
    environment_->environment.reset();
  });
#ifdef QD_WEBVIEW2_COVERAGE
  __gcov_dump();
#endif
}

void WebView2Host::post(std::function<void()> work) { ui_->post(std::move(work)); }

void WebView2Host::run(std::function<void()> work) { (void)ui_->run(work); }

Expected<std::unique_ptr<WebView>> WebView2Host::create(NativeWindow window,
                                                        const std::string& address,
                                                        WebViewEvents events) {
  const HWND hwnd = to_hwnd(window);
  HostWindow* host = host_window(hwnd);
  if (!host) return unexpected(std::string("the window cannot host a web view"));
  if (environment_->failed) return unexpected(std::string("the WebView2 environment failed"));
  auto state = std::make_shared<ViewState>();
  state->window = hwnd;
  state->address = address;
  state->transparent = host->definition.transparent;
  state->events = std::move(events);
  environment_->add(state);
  return std::unique_ptr<WebView>(std::make_unique<WebView2View>(std::move(state)));
}

}  // namespace qd::shell::webview2
