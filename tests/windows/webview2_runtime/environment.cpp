// The environment of the double and the loader's two entry points. Failures are asked for with
// QD_WEBVIEW2_DOUBLE_FAIL, a comma list of `environment=<hresult>` (the completion reports it),
// `controller=<hresult>[:<times>]` (that many controller creations fail; every one without a
// count), `composition-controller=<hresult>[:<times>]` (the same for visual hosting) and
// `browser-exited-event=<hresult>` (a runtime older than BrowserProcessExited: the environment
// answers no ICoreWebView2Environment5). At exit the double writes the objects the host left
// alive to QD_WEBVIEW2_DOUBLE_REPORT: "exited" and one "<kind> <count>" line per kind left.
//
// Every call comes from the thread that made the environment, as the threading model says: "The
// WebView2 must be created on a UI thread that uses a message pump. All callbacks occur on that
// thread, and requests into the WebView2 must be done on that thread." A call from any other
// thread fails with RPC_E_WRONG_THREAD, on every object: the environment's (responses and
// requests it makes), the web views', the controllers' (their events included).

#include <cstdlib>
#include <map>
#include <type_traits>

#include "web_view.h"

namespace wv2double {
namespace {

struct Failure {
  HRESULT result = S_OK;
  long times = -1;  // -1: every time
};

std::map<std::string, Failure> asked_failures() {
  std::map<std::string, Failure> failures;
  const std::string text = environment_variable(L"QD_WEBVIEW2_DOUBLE_FAIL");
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view entry = rest.substr(0, rest.find(','));
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string value(entry.substr(equals + 1));
    Failure failure;
    failure.result = static_cast<HRESULT>(std::strtoul(value.c_str(), nullptr, 16));
    if (const auto colon = value.find(':'); colon != std::string::npos) {
      failure.times = std::atol(value.c_str() + colon + 1);
    }
    failures[std::string(entry.substr(0, equals))] = failure;
  }
  return failures;
}

// The failure asked for `what`, used up once; S_OK when none is left.
HRESULT take_failure(const std::string& what) {
  static auto* const failures = new std::map<std::string, Failure>(asked_failures());
  const auto it = failures->find(what);
  if (it == failures->end() || it->second.times == 0) return S_OK;
  if (it->second.times > 0) --it->second.times;
  return it->second.result;
}

constexpr char kVersion[] = "120.0.0.0 double";
std::int64_t next_view = 1;

class Environment final : public Object<ICoreWebView2Environment5> {
 public:
  Environment()
      : Object("Environment", {&IID_ICoreWebView2Environment, &IID_ICoreWebView2Environment2,
                               &IID_ICoreWebView2Environment3, &IID_ICoreWebView2Environment4,
                               &IID_ICoreWebView2Environment5}) {
    current() = this;
  }
  ~Environment() override {
    if (current() == this) current() = nullptr;
  }
  static Environment*& current() {
    static Environment* it = nullptr;
    return it;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // "browser-exited-event": a runtime from before BrowserProcessExited.
    if (out != nullptr && IsEqualIID(riid, IID_ICoreWebView2Environment5) && FAILED(take_failure("browser-exited-event"))) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return Object::QueryInterface(riid, out);
  }

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    return make_controller(parent, handler);
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    WV2_ON_OWNER;
    if (response == nullptr) return E_POINTER;
    return give(new Response(content, status, narrow(reason), narrow(headers)), response);
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    WV2_ON_OWNER;
    return hand_out(kVersion, version);
  }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* h,
                                                           EventRegistrationToken* t) override {
    WV2_ON_OWNER;
    return new_version_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken t) override {
    WV2_ON_OWNER;
    return new_version_.remove(t);
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceRequest(LPCWSTR uri, LPCWSTR method, IStream*, LPCWSTR,
                                                     ICoreWebView2WebResourceRequest** request) override {
    WV2_ON_OWNER;
    if (request == nullptr) return E_POINTER;
    return give(new Request(narrow(uri), narrow(method)), request);
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController(
      HWND parent, ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler* handler) override {
    // The window receives the input and composes the visual: a message-only window cannot.
    if (parent == HWND_MESSAGE) return E_INVALIDARG;
    return make_controller(parent, handler);
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2PointerInfo(ICoreWebView2PointerInfo**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow(HWND, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* h,
                                                     EventRegistrationToken* t) override {
    WV2_ON_OWNER;
    return browser_exited_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken t) override {
    WV2_ON_OWNER;
    return browser_exited_.remove(t);
  }

  // The browser process ended: every web view closes, then the environment says so and is of no
  // more use. "A ProcessFailed event will also be sent to listening WebViews" when it failed,
  // not when it ended normally.
  void lose_browser(bool failed) {
    Ref<Environment> self(this);
    std::vector<Ref<WebView>> views;  // a handler may release the last reference of any of them
    for (WebView* view : open_views()) views.emplace_back(view);
    for (const auto& view : views) view->lose_browser(failed);
    gone_ = true;
    Ref<BrowserExitedArgs> args(new BrowserExitedArgs(failed ? COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED
                                                             : COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_NORMAL),
                                false);
    browser_exited_.raise(static_cast<ICoreWebView2Environment*>(this),
                          static_cast<ICoreWebView2BrowserProcessExitedEventArgs*>(args.get()));
    browser_exited_.clear();
    new_version_.clear();
  }

 private:
  // A controller made later on this thread's loop, or the failure asked for ("controller", or
  // "composition-controller" for visual hosting), handed to the completion handler.
  template <class Handler>
  HRESULT make_controller(HWND parent, Handler* handler) {
    constexpr bool visual = std::is_same_v<Handler, ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler>;
    WV2_ON_OWNER;
    if (handler == nullptr) return E_POINTER;
    if (gone_) return kGone;
    Ref<Handler> done(handler);
    Ref<Environment> self(this);
    later([done, self, parent] {
      HRESULT result = take_failure(visual ? "composition-controller" : "controller");
      if (SUCCEEDED(result) && !::IsWindow(parent)) result = HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
      if (SUCCEEDED(result) && self->gone_) result = kGone;
      if (FAILED(result)) {
        done->Invoke(result, nullptr);
        return;
      }
      Ref<Controller> controller(new Controller(next_view++, parent, visual), false);
      if constexpr (visual) {
        done->Invoke(S_OK, controller->composition());
      } else {
        done->Invoke(S_OK, controller.get());
      }
    });
    return S_OK;
  }

  bool gone_ = false;
  Handlers<ICoreWebView2NewBrowserVersionAvailableEventHandler> new_version_;
  Handlers<ICoreWebView2BrowserProcessExitedEventHandler> browser_exited_;
};

// What the next environment creation answers (the driver may refuse the one after a loss).
HRESULT& refused_environment() {
  static HRESULT refused = S_OK;
  return refused;
}

void dispatch(const records::JsonValue& message) {
  if (field_text(message, "op") == "process-failed" &&
      field_number(message, "kind") == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    refused_environment() = static_cast<HRESULT>(field_number(message, "refuse-environment"));
    if (Environment* environment = Environment::current()) environment->lose_browser(!field_flag(message, "normal"));
    return;
  }
  if (WebView* view = find_view(field_number(message, "view"))) {
    Ref<WebView> held(view);
    view->deliver(message);
  } else if (field_text(message, "op") == "request" || field_text(message, "op") == "navigation-starting" ||
             field_text(message, "op") == "new-window" || field_text(message, "op") == "permission" ||
             field_text(message, "op") == "download") {
    // A view that has gone answers nothing: the driver sees a request without a response.
    Message("reply").add("id", field_number(message, "id")).add("closed", true).send();
  }
}

void write_report() {
  const std::string path = environment_variable(L"QD_WEBVIEW2_DOUBLE_REPORT");
  if (path.empty()) return;
  const std::string report = "exited\n" + alive_report();
  const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace
}  // namespace wv2double

using namespace wv2double;

STDAPI GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  if (version == nullptr) return E_POINTER;
  *version = nullptr;
  // Without a driver to show the pages there is no runtime, as on a machine without one.
  if (environment_variable(L"QD_WEBVIEW2_DOUBLE_PORT").empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  return hand_out(kVersion, version);
}

STDAPI CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  APTTYPE apartment;
  APTTYPEQUALIFIER qualifier;
  if (FAILED(::CoGetApartmentType(&apartment, &qualifier))) return CO_E_NOTINITIALIZED;
  if (apartment != APTTYPE_STA && apartment != APTTYPE_MAINSTA) return RPC_E_CHANGED_MODE;
  if (!own_thread()) return RPC_E_WRONG_THREAD;
  std::string error;
  if (!connect_driver(dispatch, error)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> done(handler);
  later([done] {
    HRESULT failed = take_failure("environment");
    if (SUCCEEDED(failed)) failed = std::exchange(refused_environment(), S_OK);
    if (FAILED(failed)) {
      done->Invoke(failed, nullptr);
      return;
    }
    Ref<Environment> environment(new Environment, false);
    done->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) write_report();
  return TRUE;
}
