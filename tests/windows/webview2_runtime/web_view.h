/*
 * Stands in for the WebView2 COM objects a host program talks to, so that the host can be run
 * against a page played by a separate driver. A controller owns the web view and the web view owns
 * its settings, by counted references running one way; the settings know their view by its number
 * alone. Host calls arrive as COM methods that change local state, send the driver a message or
 * store a handler. Traffic from the driver comes back through the web view, which is looked up by
 * id and given the message to deliver. Closing is a step apart from the last release, so the
 * objects carry closed flags while the host may still hold references.
 */
#pragma once
// A web view of the double (ICoreWebView2), its settings and its controller. The page itself is
// the driver's; the web view forwards what the host asks of it and raises the events the driver
// reports. Closed (by its controller, or when the browser process ends) it raises nothing more
// and holds no handler.

#include <cstdint>
#include <string>
#include <vector>

#include "args.h"
#include "link.h"

namespace wv2double {

// What a call on a web view whose browser process has gone answers.
inline const HRESULT kGone = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// Keeps the host's settings in plain fields and tells the driver about each boolean one as it is
// put. The constructor lists the IID of every step from ICoreWebView2Settings to
// ICoreWebView2Settings6, because a COM interface does not reveal the IIDs of those it derives
// from. Moving to a later interface means adding its IID as well as its methods.
class Settings final : public Object<ICoreWebView2Settings6> {
 public:
  explicit Settings(std::int64_t view)
      : Object("Settings", {&IID_ICoreWebView2Settings, &IID_ICoreWebView2Settings2,
                            &IID_ICoreWebView2Settings3, &IID_ICoreWebView2Settings4,
                            &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6}),
        view_(view) {}

// Writes the getter and setter of one boolean property. Any nonzero BOOL is stored as true, so
// putting 5 and then getting gives TRUE, which is 1. The setter sends its message on each call,
// even when the value is unchanged, and the name in it is the macro argument as text: for
// IsScriptEnabled the driver reads "IsScriptEnabled". The getter refuses a null pointer with
// E_POINTER before it writes.
#define WV2_BOOL_SETTING(Name, field)                                           \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override {                  \
    WV2_ON_OWNER;                                                               \
    if (!value) return E_POINTER;                                               \
    *value = field ? TRUE : FALSE;                                              \
    return S_OK;                                                                \
  }                                                                             \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {                   \
    WV2_ON_OWNER;                                                               \
    field = value != FALSE;                                                     \
    Message("setting").add("view", view_).add("name", #Name).add("value", field).send(); \
    return S_OK;                                                                \
  }
  // The first argument must match the property's name in the interface exactly: it forms the get_
  // and put_ names, which override checks, and it is also the text the driver receives. The second
  // is the field below that holds the value. Two rows sharing a field would compile and tie the
  // two properties together.
  WV2_BOOL_SETTING(IsScriptEnabled, script_)
  WV2_BOOL_SETTING(IsWebMessageEnabled, web_message_)
  WV2_BOOL_SETTING(AreDefaultScriptDialogsEnabled, dialogs_)
  WV2_BOOL_SETTING(IsStatusBarEnabled, status_bar_)
  WV2_BOOL_SETTING(AreDevToolsEnabled, dev_tools_)
  WV2_BOOL_SETTING(AreDefaultContextMenusEnabled, context_menus_)
  WV2_BOOL_SETTING(AreHostObjectsAllowed, host_objects_)
  WV2_BOOL_SETTING(IsZoomControlEnabled, zoom_control_)
  WV2_BOOL_SETTING(IsBuiltInErrorPageEnabled, error_page_)
  WV2_BOOL_SETTING(AreBrowserAcceleratorKeysEnabled, accelerator_keys_)
  WV2_BOOL_SETTING(IsPasswordAutosaveEnabled, password_autosave_)
  WV2_BOOL_SETTING(IsGeneralAutofillEnabled, autofill_)
  WV2_BOOL_SETTING(IsPinchZoomEnabled, pinch_zoom_)
  WV2_BOOL_SETTING(IsSwipeNavigationEnabled, swipe_navigation_)
#undef WV2_BOOL_SETTING
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override {
    WV2_ON_OWNER;
    // The stored string is narrow while COM wants a wide one, so the text goes through hand_out
    // rather than being returned directly.
    return hand_out(user_agent_, value);
  }
  // Unlike the boolean setters, this sends no message: the new text is seen again through
  // get_UserAgent alone, and the driver is not told of it.
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override {
    WV2_ON_OWNER;
    user_agent_ = narrow(value);
    return S_OK;
  }

  // Reads the IsWebMessageEnabled flag without a COM out-parameter, for code that holds the
  // concrete Settings, as the web view does.
  bool web_message() const { return web_message_; }

 private:
  // A number instead of a pointer: a counted reference back to the view, which itself holds these
  // settings, would form a cycle that neither side could release.
  std::int64_t view_;
  // What the getters answer until the host puts something else. Password autosave alone starts
  // off. The constructor sends no message for these values, so a changed default here does not
  // reach the driver by itself.
  bool script_ = true, web_message_ = true, dialogs_ = true, status_bar_ = true, dev_tools_ = true,
       context_menus_ = true, host_objects_ = true, zoom_control_ = true, error_page_ = true,
       accelerator_keys_ = true, password_autosave_ = false, autofill_ = true, pinch_zoom_ = true,
       swipe_navigation_ = true;
  std::string user_agent_ = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) WebView2 double";
};

// Implements the interfaces up to ICoreWebView2_4 with one handler list per event. Members fall
// into three groups: those that do real work and are defined out of line, those that give a fixed
// answer here, and those that answer E_NOTIMPL.
class WebView final : public Object<ICoreWebView2_4> {
 public:
  explicit WebView(std::int64_t id);
  ~WebView() override;

  // The number used in messages and by find_view. There is no setter, so it can serve as the
  // view's key for as long as the view exists.
  std::int64_t id() const { return id_; }
  bool closed() const { return closed_; }
  // No more events; the driver closes the page.
  void close();
  // The browser process has ended: the view raises its ProcessFailed when it failed, and closes.
  void lose_browser(bool failed);
  // An event the driver reports, for this view.
  void deliver(const records::JsonValue& message);

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  // E_NOTIMPL marks a call the double has no behaviour for. The override has to be present even
  // so, since a class with a pure virtual method left over cannot be created.
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override { return E_NOTIMPL; }
  // The pattern for the events below: add_ goes through guarded, which refuses a closed view,
  // while remove_ goes straight to the list, so a host that unregisters during its own teardown is
  // not turned away with kGone. The token belongs to the list that issued it and must go to the
  // remove_ of the same event.
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h, EventRegistrationToken* t) override { return guarded(navigation_starting_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken t) override { WV2_ON_OWNER; return navigation_starting_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* h, EventRegistrationToken* t) override { return guarded(content_loading_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken t) override { WV2_ON_OWNER; return content_loading_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* h, EventRegistrationToken* t) override { return guarded(source_changed_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken t) override { WV2_ON_OWNER; return source_changed_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* h, EventRegistrationToken* t) override { return guarded(history_changed_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken t) override { WV2_ON_OWNER; return history_changed_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h, EventRegistrationToken* t) override { return guarded(navigation_completed_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken t) override { WV2_ON_OWNER; return navigation_completed_.remove(t); }
  // Frame events use the same handler interfaces as the top-level ones but have lists of their
  // own. As the types are equal, the compiler would not notice if navigation_starting_ were
  // written here by mistake.
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* h, EventRegistrationToken* t) override { return guarded(frame_starting_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken t) override { WV2_ON_OWNER; return frame_starting_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h, EventRegistrationToken* t) override { return guarded(frame_completed_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken t) override { WV2_ON_OWNER; return frame_completed_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* h, EventRegistrationToken* t) override { return guarded(script_dialog_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken t) override { WV2_ON_OWNER; return script_dialog_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* h, EventRegistrationToken* t) override { return guarded(permission_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken t) override { WV2_ON_OWNER; return permission_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h, EventRegistrationToken* t) override { return guarded(process_failed_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken t) override { WV2_ON_OWNER; return process_failed_.remove(t); }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) override { return E_NOTIMPL; }
  // The completion handler is ignored, not called with an error. A host that waits for the
  // callback without testing the returned HRESULT would wait forever.
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR, ICoreWebView2ExecuteScriptCompletedHandler*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*, ICoreWebView2CapturePreviewCompletedHandler*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h, EventRegistrationToken* t) override { return guarded(web_message_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken t) override { WV2_ON_OWNER; return web_message_.remove(t); }
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) override { return E_NOTIMPL; }
  // A constant, the same for each view and not looked up from any running process. A host can
  // compare or log it but must not expect to open or wait on a process by it.
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) override {
    return give(4242, value);
  }
  // History looks empty to the host in both directions, whatever the page has done. GoBack and
  // GoForward fit this by succeeding and moving nowhere.
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) override { return no(value); }
  // S_OK with nothing done, rather than E_NOTIMPL, so host code that treats a failed HRESULT as an
  // error carries on.
  HRESULT STDMETHODCALLTYPE GoBack() override { WV2_ON_OWNER; return S_OK; }
  HRESULT STDMETHODCALLTYPE GoForward() override { WV2_ON_OWNER; return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR, ICoreWebView2DevToolsProtocolEventReceiver**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stop() override { WV2_ON_OWNER; return S_OK; }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h, EventRegistrationToken* t) override { return guarded(new_window_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken t) override { WV2_ON_OWNER; return new_window_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* h, EventRegistrationToken* t) override { return guarded(title_changed_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken t) override { WV2_ON_OWNER; return title_changed_.remove(t); }
  // The title is a constant that does not follow the page, so a DocumentTitleChanged handler that
  // asks for it here gets the same text each time.
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override {
    WV2_ON_OWNER;
    return hand_out("", title);
  }
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(ICoreWebView2ContainsFullScreenElementChangedEventHandler* h, EventRegistrationToken* t) override { return guarded(full_screen_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventRegistrationToken t) override { WV2_ON_OWNER; return full_screen_.remove(t); }
  // Stays FALSE even though handlers for the matching change event can be registered; a handler
  // that reads the state back will not see full screen.
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* h, EventRegistrationToken* t) override { return guarded(resource_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken t) override { WV2_ON_OWNER; return resource_.remove(t); }
  // In WebView2 a WebResourceRequested handler hears just of requests that match a filter, so a
  // host needs both this call and add_WebResourceRequested, and a handler alone is not enough.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* h, EventRegistrationToken* t) override { return guarded(close_requested_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken t) override { WV2_ON_OWNER; return close_requested_.remove(t); }
  // ICoreWebView2_2 to _4: downloads; the rest is not used by the dock.
  HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(ICoreWebView2WebResourceResponseReceivedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived(EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(ICoreWebView2DOMContentLoadedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken) override { return E_NOTIMPL; }
  // The out pointer is left unwritten, here and in get_Environment, so a caller has to test the
  // HRESULT before it looks at the pointer.
  HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TrySuspend(ICoreWebView2TrySuspendCompletedHandler*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  // Agrees with TrySuspend, which answers E_NOTIMPL: a view that cannot be suspended reports
  // FALSE.
  HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(LPCWSTR, LPCWSTR, COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken) override { return E_NOTIMPL; }
  // Among the events added by ICoreWebView2_2 to _4 this is the one that accepts a handler; the
  // others answer E_NOTIMPL. It belongs to ICoreWebView2_4, so the host has to query for that
  // interface to reach it.
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* h, EventRegistrationToken* t) override { return guarded(download_, h, t); }
  HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken t) override { WV2_ON_OWNER; return download_.remove(t); }

 private:
  // Shared body of the add_ methods. List and handler are deduced from one Handler type, so
  // registering a handler in the list of an event with another interface does not compile.
  template <class Handler>
  HRESULT guarded(Handlers<Handler>& list, Handler* handler, EventRegistrationToken* token) {
    WV2_ON_OWNER;
    // Comes before the list is touched, so nothing can be registered after closing has emptied it,
    // and the token is not written. The answer is 0x8007139F, a failure code: ERROR_INVALID_STATE
    // is 5023, or 0x139F, placed in the Win32 facility.
    if (closed_) return kGone;
    return list.add(handler, token);
  }
  static HRESULT no(BOOL* value) {
    return give(FALSE, value);
  }
  // Serves the rule that a closed view holds no handler. A handler list added to this class has to
  // be covered here too, because a handler kept after closing keeps alive whatever it refers to in
  // the host.
  void clear_handlers();
  void answer_request(const records::JsonValue& message);

  std::int64_t id_;
  // Separate from destruction: the host may hold references long after closing, and its calls
  // still land on this object.
  bool closed_ = false;
  // A new view's source before any navigation, as in WebView2 itself.
  std::string source_ = "about:blank";
  // UINT64 because that is the type of the navigation id in WebView2's event arguments, by which a
  // host matches the start of a navigation with its completion.
  UINT64 navigation_ = 0;
  Ref<Settings> settings_;
  // Pairs of URI text and resource context. A vector does not reject duplicates, so the same pair
  // can stand in it more than once.
  std::vector<std::pair<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters_;
  Handlers<ICoreWebView2NavigationStartingEventHandler> navigation_starting_, frame_starting_;
  Handlers<ICoreWebView2ContentLoadingEventHandler> content_loading_;
  Handlers<ICoreWebView2SourceChangedEventHandler> source_changed_;
  Handlers<ICoreWebView2HistoryChangedEventHandler> history_changed_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_, frame_completed_;
  Handlers<ICoreWebView2ScriptDialogOpeningEventHandler> script_dialog_;
  Handlers<ICoreWebView2PermissionRequestedEventHandler> permission_;
  Handlers<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  // Handlers of WebMessageReceived. Settings has a field of the same name, but that one is the
  // IsWebMessageEnabled flag.
  Handlers<ICoreWebView2WebMessageReceivedEventHandler> web_message_;
  Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Handlers<ICoreWebView2DocumentTitleChangedEventHandler> title_changed_;
  Handlers<ICoreWebView2ContainsFullScreenElementChangedEventHandler> full_screen_;
  Handlers<ICoreWebView2WebResourceRequestedEventHandler> resource_;
  Handlers<ICoreWebView2WindowCloseRequestedEventHandler> close_requested_;
  Handlers<ICoreWebView2DownloadStartingEventHandler> download_;
};

// The page of `view` started a drag (the driver's number `id`): it runs as an OLE drag from here
// until a button is let go (drag_drop.cpp).
void start_page_drag(std::int64_t view, std::int64_t id, DWORD allowed);

// The open web views by id (the driver names them so).
WebView* find_view(std::int64_t id);
// Returned by value, so views opening or closing during a loop do not disturb the vector itself.
// The pointers in it are plain ones and hold no reference: raising an event can run host code that
// releases a view, so take a reference before using a pointer past such a call.
std::vector<WebView*> open_views();

// Needed ahead of its definition because the two classes refer to each other: the face keeps a
// reference to the controller, for which this declaration is enough, while the controller contains
// the face by value and must therefore come after it.
class Controller;

// The visual-hosting face of a controller made by CreateCoreWebView2CompositionController: the
// same object (its references and interfaces are the controller's). The root visual must be a
// DirectComposition visual; mouse input goes to the driver's page as real input, and so do the
// OLE drags the host hands on (drag_drop.cpp): the only way a drop reaches a visual's page.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CompositionFace final : public ICoreWebView2CompositionController3 {
 public:
  // Runs while the owner is still being constructed, so it may store the reference but must not
  // call anything on the controller.
  explicit CompositionFace(Controller& owner) : owner_(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  // The face is a member of the controller, not an allocation of its own, so it must never delete
  // itself. That is why it derives from the bare interface instead of Object, which would bring a
  // second count, and why it needs no virtual destructor.
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE get_RootVisualTarget(IUnknown** target) override;
  HRESULT STDMETHODCALLTYPE put_RootVisualTarget(IUnknown* target) override;
  HRESULT STDMETHODCALLTYPE SendMouseInput(COREWEBVIEW2_MOUSE_EVENT_KIND kind, COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS keys,
                                           UINT32 data, POINT point) override;
  HRESULT STDMETHODCALLTYPE SendPointerInput(COREWEBVIEW2_POINTER_EVENT_KIND, ICoreWebView2PointerInfo*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cursor(HCURSOR* cursor) override;
  HRESULT STDMETHODCALLTYPE get_SystemCursorId(UINT32* id) override;
  HRESULT STDMETHODCALLTYPE add_CursorChanged(ICoreWebView2CursorChangedEventHandler* h, EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_CursorChanged(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE get_AutomationProvider(IUnknown**) override { return E_NOTIMPL; }
  // As in OLE's IDropTarget, effect goes both ways: the effects the source allows on entry, the
  // chosen one on return. DragOver and DragLeave receive no data object, so they rely on an
  // earlier DragEnter having set the drag up.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINT point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINT point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINT point, DWORD* effect) override;

  // Lets go of the visual and the handlers (the controller closed).
  void close();

 private:
  // Takes no data object, so whatever a step needs from the dragged data has to be dealt with by
  // the caller. The kind tells one step from another.
  HRESULT drag(const char* kind, DWORD keys, POINT point, DWORD* effect);

  // A plain reference on purpose. The face lives inside its owner and cannot outlast it, whereas a
  // counted reference would make the controller hold itself and never be freed.
  Controller& owner_;
  bool dragging_ = false;  // between DragEnter and DragLeave or Drop
  DWORD allowed_ = 0;      // the effects the drag's source allows
  // Counted, so the host's visual stays alive as long as it is set here. close() drops it early;
  // otherwise it would be held until the last reference to the controller goes.
  Ref<IUnknown> root_;
  Handlers<ICoreWebView2CursorChangedEventHandler> cursor_changed_;
};
#pragma GCC diagnostic pop

// Ties a web view to its place in the host: parent window, bounds, zoom, visibility and focus. One
// class serves both window and visual hosting, and visual_ decides whether the composition face is
// offered.
class Controller final : public Object<ICoreWebView2Controller2> {
 public:
  // `visual`: made for visual hosting, with a composition face.
  Controller(std::int64_t id, HWND parent, bool visual = false);
  ~Controller() override;

  // Overridden because the composition interfaces sit on a member and not on a base class, so no
  // cast of the controller can yield them.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  // Null for a controller made for window hosting, although the member exists there too. The
  // pointer leads into this object, so it is good just while a reference to the controller is
  // held.
  CompositionFace* composition() { return visual_ ? &composition_ : nullptr; }
  // The controller has no number of its own: controller and view share one, which requires view_
  // to be set before this is called.
  std::int64_t id() const { return view_->id(); }
  HRESULT usable() const;

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override;
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* h, EventRegistrationToken* t) override { WV2_ON_OWNER; return zoom_changed_.add(h, t); }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken t) override { WV2_ON_OWNER; return zoom_changed_.remove(t); }
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* h, EventRegistrationToken* t) override { WV2_ON_OWNER; return move_focus_.add(h, t); }
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken t) override { WV2_ON_OWNER; return move_focus_.remove(t); }
  // Gaining and losing focus use the same handler interface, so the compiler would accept either
  // list in either method; keep the names paired.
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* h, EventRegistrationToken* t) override { WV2_ON_OWNER; return got_focus_.add(h, t); }
  HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken t) override { WV2_ON_OWNER; return got_focus_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* h, EventRegistrationToken* t) override { WV2_ON_OWNER; return lost_focus_.add(h, t); }
  HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken t) override { WV2_ON_OWNER; return lost_focus_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* h, EventRegistrationToken* t) override { WV2_ON_OWNER; return accelerator_.add(h, t); }
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken t) override { WV2_ON_OWNER; return accelerator_.remove(t); }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  // The host may go on holding references after this, so the object remains and has to be able to
  // answer later calls.
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override;

 private:
  // Counted, and the host can hold the view as well, so the view may outlive this controller.
  // Releasing the controller's reference is therefore not the same as closing the view.
  Ref<WebView> view_;
  // A bare handle: keeping it neither owns the window nor stops the host from destroying it.
  HWND parent_;
  bool visual_;
  // Built for each controller, visual or not. Handing over *this here is in order because the
  // face's constructor just stores it. Members are destroyed in reverse order, so the face goes
  // before view_ does.
  CompositionFace composition_{*this};
  bool closed_ = false;
  bool visible_ = true;
  // Starts as an empty rectangle. A RECT holds edges, not a size: left 10 and right 110 make a
  // width of 100.
  RECT bounds_{};
  // A factor, not a percentage: 1.0 is 100 percent.
  double zoom_ = 1.0;
  // The members of COREWEBVIEW2_COLOR run A, R, G, B, so this is opaque white. The first 255 is
  // the alpha; a 0 there would make the background transparent.
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  Handlers<ICoreWebView2ZoomFactorChangedEventHandler> zoom_changed_;
  Handlers<ICoreWebView2MoveFocusRequestedEventHandler> move_focus_;
  Handlers<ICoreWebView2FocusChangedEventHandler> got_focus_, lost_focus_;
  Handlers<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_;
};

}  // namespace wv2double
