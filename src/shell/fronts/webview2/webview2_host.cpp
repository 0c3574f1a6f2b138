#include "shell/fronts/webview2/webview2_host.h"

#include <shlwapi.h>
#include <spdlog/spdlog.h>

#include "shell/fronts/webview2/com_handler.h"
#include "shell/fronts/webview2/host_window.h"
#include "shell/fronts/webview2/win32.h"

namespace qd::shell::webview2 {
namespace {

std::string hresult_text(HRESULT result) {
  return platform::windows_error_text(static_cast<std::uint32_t>(result));
}

}  // namespace

// One web view: its window, its events and, once the runtime has made it, its controller.
struct WebView2Host::ViewState {
  HWND window = nullptr;
  std::string address;
  WebViewEvents events;
  Com<ICoreWebView2Controller> controller;
  Com<ICoreWebView2> view;
  bool closed = false;

  void close() {
    if (closed) return;
    closed = true;
    if (HostWindow* host = host_window(window)) {
      host->on_resized = nullptr;
      host->on_moved = nullptr;
      host->on_visibility = nullptr;
      host->on_focus = nullptr;
      host->on_destroy = nullptr;
    }
    view.reset();
    if (controller) controller->Close();
    controller.reset();
  }
};

// The environment, made once on the window thread; views asked for before it is ready wait.
struct WebView2Host::Environment {
  WebView2Loader loader;
  std::string user_data_folder;
  Com<ICoreWebView2Environment> environment;
  bool requested = false;
  bool failed = false;
  std::vector<std::weak_ptr<ViewState>> waiting;

  void start(const std::shared_ptr<Environment>& self) {
    if (requested) return;
    requested = true;
    std::weak_ptr<Environment> weak = self;
    auto* handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [weak](HRESULT result, ICoreWebView2Environment* created) -> HRESULT {
          auto ready = weak.lock();
          if (!ready) return S_OK;
          if (FAILED(result) || created == nullptr) {
            spdlog::error("the WebView2 environment cannot be created: {}", hresult_text(result));
            ready->failed = true;
            ready->waiting.clear();
            return S_OK;
          }
          created->AddRef();
          ready->environment = Com<ICoreWebView2Environment>(created);
          for (auto& queued : std::exchange(ready->waiting, {})) {
            if (auto view = queued.lock()) ready->make_controller(view);
          }
          return S_OK;
        });
    const std::wstring folder = wide(user_data_folder);
    const HRESULT result = loader.create_environment(nullptr, folder.c_str(), nullptr, handler);
    handler->Release();
    if (FAILED(result)) {
      spdlog::error("the WebView2 environment cannot be created: {}", hresult_text(result));
      failed = true;
    }
  }

  void make_controller(const std::shared_ptr<ViewState>& view) {
    std::weak_ptr<ViewState> weak = view;
    Com<ICoreWebView2Environment> env = environment;
    auto* handler = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [weak, env](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
          auto state = weak.lock();
          if (!state || state->closed) {
            if (controller) controller->Close();
            return S_OK;
          }
          if (FAILED(result) || controller == nullptr) {
            spdlog::error("the web view of a window cannot be created: {}", hresult_text(result));
            return S_OK;
          }
          controller->AddRef();
          state->controller = Com<ICoreWebView2Controller>(controller);
          set_up(state, env);
          return S_OK;
        });
    const HRESULT result = environment->CreateCoreWebView2Controller(view->window, handler);
    handler->Release();
    if (FAILED(result)) {
      spdlog::error("the web view of a window cannot be created: {}", hresult_text(result));
    }
  }

  static void set_up(const std::shared_ptr<ViewState>& state,
                     const Com<ICoreWebView2Environment>& env);
};

namespace {

void turn_off_browser_extras(ICoreWebView2* view) {
  Com<ICoreWebView2Settings> settings;
  if (FAILED(view->get_Settings(settings.put())) || !settings) return;
  settings->put_AreDevToolsEnabled(FALSE);
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_IsZoomControlEnabled(FALSE);
}

void follow_the_window(WebView2Host::ViewState& state) {
  HostWindow* host = host_window(state.window);
  if (!host) return;
  ICoreWebView2Controller* controller = state.controller.get();
  host->on_resized = [controller](const RECT& client) { controller->put_Bounds(client); };
  host->on_moved = [controller] { controller->NotifyParentWindowPositionChanged(); };
  host->on_visibility = [controller](bool visible) { controller->put_IsVisible(visible ? TRUE : FALSE); };
  host->on_focus = [controller] {
    controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  };
  WebView2Host::ViewState* owner = &state;
  host->on_destroy = [owner] { owner->close(); };  // before the window it lives in goes
  RECT client{};
  ::GetClientRect(state.window, &client);
  controller->put_Bounds(client);
  controller->put_IsVisible(::IsWindowVisible(state.window) ? TRUE : FALSE);
}

}  // namespace

void WebView2Host::Environment::set_up(const std::shared_ptr<ViewState>& shared,
                                       const Com<ICoreWebView2Environment>& env) {
  ViewState& state = *shared;
  ICoreWebView2Controller* controller = state.controller.get();
  Com<ICoreWebView2Controller2> transparent;
  if (SUCCEEDED(controller->QueryInterface(IID_ICoreWebView2Controller2,
                                           reinterpret_cast<void**>(transparent.put())))) {
    transparent->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{0, 0, 0, 0});
  }
  if (FAILED(controller->get_CoreWebView2(state.view.put())) || !state.view) {
    spdlog::error("a window's web view has no page");
    return;
  }
  ICoreWebView2* view = state.view.get();
  turn_off_browser_extras(view);
  follow_the_window(state);

  // The handlers may outlive the state by a late event: they hold it weakly.
  const std::weak_ptr<ViewState> weak = shared;
  EventRegistrationToken token{};
  auto* message = make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) -> HRESULT {
        const auto owner = weak.lock();
        if (!owner) return S_OK;
        LPWSTR source = nullptr;
        LPWSTR json = nullptr;
        args->get_Source(&source);
        const std::string from = take_string(source);
        if (SUCCEEDED(args->get_WebMessageAsJson(&json))) {
          const std::string text = take_string(json);
          if (!owner->closed && owner->events.message) owner->events.message(from, text);
        }
        return S_OK;
      });
  view->add_WebMessageReceived(message, &token);
  message->Release();

  auto* navigation = make_handler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [weak](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
        const auto owner = weak.lock();
        LPWSTR uri = nullptr;
        args->get_Uri(&uri);
        const std::string target = take_string(uri);
        const bool allowed = owner && !owner->closed && owner->events.navigation_starting &&
                             owner->events.navigation_starting(target);
        if (!allowed) args->put_Cancel(TRUE);
        return S_OK;
      });
  view->add_NavigationStarting(navigation, &token);
  navigation->Release();

  auto* new_window = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      IID_ICoreWebView2NewWindowRequestedEventHandler,
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        args->put_Handled(TRUE);  // no window of the browser's own
        return S_OK;
      });
  view->add_NewWindowRequested(new_window, &token);
  new_window->Release();

  const std::wstring filter = wide(std::string(kAppOrigin) + "/*");
  view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  auto* resource = make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [weak, env](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) -> HRESULT {
        const auto owner = weak.lock();
        if (!owner) return S_OK;
        Com<ICoreWebView2WebResourceRequest> request;
        if (FAILED(args->get_Request(request.put())) || !request) return S_OK;
        LPWSTR uri = nullptr;
        request->get_Uri(&uri);
        const std::string address = take_string(uri);
        if (owner->closed || !owner->events.resource) return S_OK;
        const WebResource answer = owner->events.resource(address);
        Com<IStream> body(::SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                              static_cast<UINT>(answer.body.size())));
        Com<ICoreWebView2WebResourceResponse> response;
        const std::wstring reason = wide(answer.reason);
        const std::wstring headers = wide(header_block(answer));
        if (SUCCEEDED(env->CreateWebResourceResponse(body.get(), answer.status, reason.c_str(),
                                                     headers.c_str(), response.put()))) {
          args->put_Response(response.get());
        }
        return S_OK;
      });
  view->add_WebResourceRequested(resource, &token);
  resource->Release();

  const std::wstring address = wide(state.address);
  if (HRESULT result = view->Navigate(address.c_str()); FAILED(result)) {
    spdlog::error("a window's page cannot be opened: {}", hresult_text(result));
  }
}

namespace {

class WebView2View : public WebView {
 public:
  explicit WebView2View(std::shared_ptr<WebView2Host::ViewState> state) : state_(std::move(state)) {}
  ~WebView2View() override { state_->close(); }

  void post_json(const std::string& json) override {
    if (state_->closed || !state_->view) return;
    const std::wstring text = wide(json);
    state_->view->PostWebMessageAsJson(text.c_str());
  }

 private:
  std::shared_ptr<WebView2Host::ViewState> state_;
};

}  // namespace

WebView2Host::WebView2Host(std::shared_ptr<UiThread> ui, WebView2Loader loader,
                           std::string user_data_folder)
    : ui_(std::move(ui)), environment_(std::make_shared<Environment>()) {
  environment_->loader = std::move(loader);
  environment_->user_data_folder = std::move(user_data_folder);
}

WebView2Host::~WebView2Host() {
  // The environment is the window thread's: it goes there.
  (void)ui_->run([environment = std::move(environment_)]() mutable { environment.reset(); });
}

void WebView2Host::post(std::function<void()> work) { ui_->post(std::move(work)); }

void WebView2Host::run(std::function<void()> work) { (void)ui_->run(work); }

Expected<std::unique_ptr<WebView>> WebView2Host::create(NativeWindow window,
                                                        const std::string& address,
                                                        WebViewEvents events) {
  const HWND hwnd = to_hwnd(window);
  if (!host_window(hwnd)) return unexpected(std::string("the window cannot host a web view"));
  if (environment_->failed) return unexpected(std::string("the WebView2 environment failed"));
  auto state = std::make_shared<ViewState>();
  state->window = hwnd;
  state->address = address;
  state->events = std::move(events);
  if (environment_->environment) {
    environment_->make_controller(state);
  } else {
    environment_->waiting.push_back(state);
    environment_->start(environment_);
  }
  return std::unique_ptr<WebView>(std::make_unique<WebView2View>(std::move(state)));
}

}  // namespace qd::shell::webview2
