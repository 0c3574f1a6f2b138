/*
 * Carries one event's data from the double to the host's handlers and carries their decisions
 * back. The double fills an object through its constructor; handlers read it through the COM
 * getters and answer through setters that only record a value. Once the handlers return, the
 * double reads the outcome through plain const accessors such as response(), cancelled(),
 * handled() and state(). Text is kept as narrow std::string and converted at the interface:
 * narrow() on the way in, hand_out() on the way out.
 */
#pragma once
// The requests, responses and event arguments the double hands to the host. Each is made on the
// owner thread for one event and read back after the handlers ran.

#include <string>

#include "link.h"
#include "objects.h"

namespace wv2double {

// Returns from the enclosing method, so it fits only functions returning HRESULT, and it has to
// stand before the first use of a member or out pointer. The caller's semicolon ends the
// statement. The macro is never undefined here, so it also reaches code that includes this header.
#define WV2_ON_OWNER \
  if (HRESULT wrong = check_thread(); FAILED(wrong)) return wrong

// The environment makes these in CreateWebResourceResponse, and ResourceArgs::put_Response
// attaches them to a request. Status, reason and content can still change afterwards; the headers
// stay as the text given at construction.
class Response final : public Object<ICoreWebView2WebResourceResponse> {
 public:
  Response(IStream* content, int status, std::string reason, std::string headers)
      : Object("WebResourceResponse", {&IID_ICoreWebView2WebResourceResponse}),
        content_(content), status_(status), reason_(std::move(reason)), headers_(std::move(headers)) {}

  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    WV2_ON_OWNER;
    if (!content) return E_POINTER;
    *content = content_.get();
    // By COM rules the caller owns the pointer it receives and releases it, so the reference is
    // added here. A response without content succeeds with a null stream.
    if (*content) (*content)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override {
    WV2_ON_OWNER;
    // The old stream's reference is dropped and the new stream is shared, not copied: body() reads
    // whatever it holds at that later time.
    content_ = Ref<IStream>(content);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    return give(status_, status);
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override {
    WV2_ON_OWNER;
    status_ = status;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override {
    WV2_ON_OWNER;
    return hand_out(reason_, reason);
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override {
    WV2_ON_OWNER;
    reason_ = narrow(reason);
    return S_OK;
  }

  // These accessors are for the double itself, so they skip the thread check and return plain
  // values instead of an HRESULT.
  int status() const { return status_; }
  const std::string& reason() const { return reason_; }
  const std::string& headers() const { return headers_; }
  // The stream's bytes from its start, as the runtime reads a response.
  std::string body() const {
    std::string bytes;
    if (!content_) return bytes;
    // The stream is shared with the host, and an earlier read may have left its position anywhere.
    // Rewinding makes repeated calls start at the first byte. Although body() is const, it does
    // move the stream's position.
    content_->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    char chunk[65536];
    // The end shows as a successful read of zero bytes, not as an error, so both conditions are
    // needed. With full reads, 150000 bytes arrive as 65536, 65536 and 18928, then 0 ends the
    // loop. A failed read also ends it, keeping the bytes gathered so far.
    for (ULONG got = 0; SUCCEEDED(content_->Read(chunk, sizeof chunk, &got)) && got > 0;) {
      bytes.append(chunk, got);
    }
    return bytes;
  }

 private:
  Ref<IStream> content_;
  int status_;
  std::string reason_;
  std::string headers_;
};

// Serves both ResourceArgs, which makes one per event, and the environment's
// CreateWebResourceRequest. It holds only the URI and the method.
class Request final : public Object<ICoreWebView2WebResourceRequest> {
 public:
  Request(std::string uri, std::string method)
      : Object("WebResourceRequest", {&IID_ICoreWebView2WebResourceRequest}),
        uri_(std::move(uri)), method_(std::move(method)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    WV2_ON_OWNER;
    return hand_out(uri_, uri);
  }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override {
    WV2_ON_OWNER;
    uri_ = narrow(uri);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    WV2_ON_OWNER;
    return hand_out(method_, method);
  }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override {
    WV2_ON_OWNER;
    method_ = narrow(method);
    return S_OK;
  }
  // A request has no body here, which is reported as success with a null stream, not as an error.
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    if (content) *content = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }

 private:
  std::string uri_;
  std::string method_;
};

class ResourceArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  // Passing false makes the Ref take over the reference that new created. Adding another would
  // keep the request alive after these arguments are gone.
  ResourceArgs(std::string uri, std::string method, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : Object("WebResourceRequestedEventArgs", {&IID_ICoreWebView2WebResourceRequestedEventArgs}),
        request_(new Request(std::move(uri), std::move(method)), false), context_(context) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    WV2_ON_OWNER;
    if (!request) return E_POINTER;
    *request = request_.get();
    (*request)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
    WV2_ON_OWNER;
    if (!response) return E_POINTER;
    *response = response_.get();
    // Null until a handler sets a response, so a later handler can tell whether an earlier one has
    // answered.
    if (*response) (*response)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    WV2_ON_OWNER;
    // Only the environment's own responses can be read back (CreateWebResourceResponse).
    Response* ours = nullptr;
    if (response &&
        FAILED(response->QueryInterface(IID_ICoreWebView2WebResourceResponse, reinterpret_cast<void**>(&ours)))) {
      return E_INVALIDARG;
    }
    // QueryInterface has already added a reference, and false takes it over without adding a
    // second. For a null argument ours stays null, which clears a response set before.
    response_ = Ref<Response>(ours, false);
    return S_OK;
  }
  // With no deferral to take, a handler must put its response before it returns.
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    return give(context_, context);
  }
  // Borrowed pointer: it holds while these arguments live and no other put_Response replaces it.
  // Null means that no handler left a response.
  const Response* response() const { return response_.get(); }

 private:
  Ref<Request> request_;
  Ref<Response> response_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
};

// Keeps the message only as JSON text; the string form is derived from it on request.
class MessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::string source, std::string json)
      : Object("WebMessageReceivedEventArgs", {&IID_ICoreWebView2WebMessageReceivedEventArgs}),
        source_(std::move(source)), json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override {
    WV2_ON_OWNER;
    return hand_out(source_, value);
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override {
    WV2_ON_OWNER;
    return hand_out(json_, value);
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override {
    WV2_ON_OWNER;
    // The first character decides whether the message is a string, so the JSON must have no
    // leading space. "hi" in quotes goes on to be decoded to hi, while 42 or {"a":1} gives
    // E_INVALIDARG and a null value.
    if (!json_.starts_with('"')) {
      if (value) *value = nullptr;
      return E_INVALIDARG;
    }
    auto text = records::parse_json_value(json_);
    // Parsing removes the quotes and resolves escapes. Text that opens with a quote but does not
    // parse is handed out as an empty string.
    return hand_out(text ? text->as_string() : std::string(), value);
  }

 private:
  std::string source_;
  std::string json_;
};

// The navigation id lets a host match this event with the ContentLoading and NavigationCompleted
// events of the same navigation.
class NavigationArgs final : public Object<ICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationArgs(std::string uri, bool user, UINT64 id)
      : Object("NavigationStartingEventArgs", {&IID_ICoreWebView2NavigationStartingEventArgs}),
        uri_(std::move(uri)), user_(user), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    WV2_ON_OWNER;
    return hand_out(uri_, uri);
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return give(user_, value); }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override { return give(false, value); }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { return give(cancel_, value); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    WV2_ON_OWNER;
    // BOOL is an int, so any nonzero value counts as a cancel. Each call overwrites the last: a
    // later handler passing FALSE revokes an earlier cancel.
    cancel_ = cancel != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    return give(id_, id);
  }
  bool cancelled() const { return cancel_; }

 private:
  std::string uri_;
  bool user_;
  UINT64 id_;
  bool cancel_ = false;
};

class ContentLoadingArgs final : public Object<ICoreWebView2ContentLoadingEventArgs> {
 public:
  explicit ContentLoadingArgs(UINT64 id)
      : Object("ContentLoadingEventArgs", {&IID_ICoreWebView2ContentLoadingEventArgs}), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override {
    return give(FALSE, value);
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    return give(id_, id);
  }

 private:
  UINT64 id_;
};

// The outcome is fixed at construction; handlers can only read it.
class CompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgs> {
 public:
  CompletedArgs(bool success, bool cancelled, UINT64 id)
      : Object("NavigationCompletedEventArgs", {&IID_ICoreWebView2NavigationCompletedEventArgs}),
        success_(success), cancelled_(cancelled), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override {
    return give(success_ ? TRUE : FALSE, value);
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    // Success is tested first, so cancelled_ matters only for a failed navigation. (true, either)
    // gives UNKNOWN, which here accompanies success; (false, true) gives OPERATION_CANCELED;
    // (false, false) gives CONNECTION_ABORTED.
    return give(success_     ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN
                : cancelled_ ? COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED
                             : COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED, status);
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    return give(id_, id);
  }

 private:
  bool success_;
  bool cancelled_;
  UINT64 id_;
};

class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NewWindowArgs(std::string uri)
      : Object("NewWindowRequestedEventArgs", {&IID_ICoreWebView2NewWindowRequestedEventArgs}),
        uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    WV2_ON_OWNER;
    return hand_out(uri_, uri);
  }
  // A host cannot supply its own web view for the new window, and get_NewWindow accordingly
  // answers null. What it can do is mark the request handled.
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override {
    if (window) *window = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    WV2_ON_OWNER;
    handled_ = handled != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    return give(handled_ ? TRUE : FALSE, handled);
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    return give(TRUE, value);
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures**) override { return E_NOTIMPL; }
  // Stays false when no handler called put_Handled, which the double can read as the host leaving
  // the window to the runtime.
  bool handled() const { return handled_; }

 private:
  std::string uri_;
  bool handled_ = false;
};

// A permission the page asks for; left at "default", the runtime would ask the user.
class PermissionArgs final : public Object<ICoreWebView2PermissionRequestedEventArgs> {
 public:
  PermissionArgs(std::string uri, COREWEBVIEW2_PERMISSION_KIND kind)
      : Object("PermissionRequestedEventArgs", {&IID_ICoreWebView2PermissionRequestedEventArgs}),
        uri_(std::move(uri)), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    WV2_ON_OWNER;
    return hand_out(uri_, uri);
  }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override {
    return give(kind_, kind);
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    return give(TRUE, value);
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override {
    return give(state_, state);
  }
  // The last handler to set a state wins, and setting DEFAULT again withdraws an earlier decision.
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override {
    WV2_ON_OWNER;
    state_ = state;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }

 private:
  std::string uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  // Starting at DEFAULT keeps "nobody decided" distinct from an explicit allow or deny.
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
};

// A download the page starts; not cancelled, it would go to the user's Downloads folder.
class DownloadArgs final : public Object<ICoreWebView2DownloadStartingEventArgs> {
 public:
  explicit DownloadArgs(std::string path)
      : Object("DownloadStartingEventArgs", {&IID_ICoreWebView2DownloadStartingEventArgs}), path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return give(cancel_ ? TRUE : FALSE, cancel); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    WV2_ON_OWNER;
    cancel_ = cancel != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
    WV2_ON_OWNER;
    return hand_out(path_, path);
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
    WV2_ON_OWNER;
    // Handlers that run later see the new path through get_ResultFilePath.
    path_ = narrow(path);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return give(handled_ ? TRUE : FALSE, handled); }
  // Independent of put_Cancel: marking a download handled does not stop it, and cancelled() stays
  // false.
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    WV2_ON_OWNER;
    handled_ = handled != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  bool cancelled() const { return cancel_; }

 private:
  std::string path_;
  bool cancel_ = false;
  bool handled_ = false;
};

// Tells the host only which kind of process failed; there is nothing to answer.
class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
      : Object("ProcessFailedEventArgs", {&IID_ICoreWebView2ProcessFailedEventArgs}), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    return give(kind_, kind);
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// Environment::lose_browser raises this after it has told every open web view of the loss, with
// kind FAILED or NORMAL.
class BrowserExitedArgs final : public Object<ICoreWebView2BrowserProcessExitedEventArgs> {
 public:
  explicit BrowserExitedArgs(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind)
      : Object("BrowserProcessExitedEventArgs", {&IID_ICoreWebView2BrowserProcessExitedEventArgs}), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_BrowserProcessExitKind(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* kind) override {
    return give(kind_, kind);
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override {
    // A constant, the same for each exit, not looked up from a running process.
    return give(4242, id);
  }

 private:
  COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind_;
};

}  // namespace wv2double
