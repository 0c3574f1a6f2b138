#include "web_view.h"

#include <cstdlib>
#include <map>

#include "records/output_buffer.h"

namespace wv2double {
namespace {

std::map<std::int64_t, WebView*>& views() {
  static auto* const it = new std::map<std::int64_t, WebView*>;
  return *it;
}

// The glob of AddWebResourceRequestedFilter: `*` stands for any run of characters.
bool matches(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (matches(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  return !text.empty() && pattern.front() == text.front() && matches(pattern.substr(1), text.substr(1));
}

COREWEBVIEW2_WEB_RESOURCE_CONTEXT confield_text(std::string_view kind) {
  static const std::map<std::string_view, COREWEBVIEW2_WEB_RESOURCE_CONTEXT> kinds = {
      {"document", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT},
      {"stylesheet", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET},
      {"image", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},
      {"media", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA},
      {"font", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT},
      {"script", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT},
      {"xhr", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST},
      {"fetch", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH},
      {"manifest", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST},
  };
  const auto it = kinds.find(kind);
  return it == kinds.end() ? COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER : it->second;
}

// The runtime's start colour of every web view: WEBVIEW2_DEFAULT_BACKGROUND_COLOR (hex AARRGGBB)
// when the process set it before the controller was made, white otherwise.
COREWEBVIEW2_COLOR start_background() {
  const std::string text = environment_variable(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR");
  if (text.empty()) return {255, 255, 255, 255};
  const auto argb = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
  return {static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
          static_cast<BYTE>(argb)};
}

// IDCompositionVisual's id.
const IID kDirectCompositionVisual = {0x4d93059d, 0x097b, 0x4651, {0x9a, 0x60, 0xf0, 0xf2, 0x51, 0x16, 0xe2, 0xf3}};

std::int64_t argb(COREWEBVIEW2_COLOR color) {
  return (std::int64_t{color.A} << 24) | (std::int64_t{color.R} << 16) | (std::int64_t{color.G} << 8) | color.B;
}

}  // namespace

WebView* find_view(std::int64_t id) {
  const auto it = views().find(id);
  return it == views().end() || it->second->closed() ? nullptr : it->second;
}

std::vector<WebView*> open_views() {
  std::vector<WebView*> open;
  for (auto& [id, view] : views()) {
    if (!view->closed()) open.push_back(view);
  }
  return open;
}

WebView::WebView(std::int64_t id)
    : Object("WebView", {&IID_ICoreWebView2, &IID_ICoreWebView2_2, &IID_ICoreWebView2_3, &IID_ICoreWebView2_4}),
      id_(id), settings_(new Settings(id), false) {
  views()[id_] = this;
}

WebView::~WebView() {
  close();
  views().erase(id_);
}

void WebView::clear_handlers() {
  navigation_starting_.clear();
  frame_starting_.clear();
  content_loading_.clear();
  source_changed_.clear();
  history_changed_.clear();
  navigation_completed_.clear();
  frame_completed_.clear();
  script_dialog_.clear();
  permission_.clear();
  process_failed_.clear();
  web_message_.clear();
  new_window_.clear();
  title_changed_.clear();
  full_screen_.clear();
  resource_.clear();
  close_requested_.clear();
  download_.clear();
}

void WebView::close() {
  if (closed_) return;
  closed_ = true;
  clear_handlers();
  Message("close").add("view", id_).send();
}

void WebView::lose_browser(bool failed) {
  if (closed_) return;
  if (failed) {
    Ref<ProcessFailedArgs> args(new ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED), false);
    process_failed_.raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2ProcessFailedEventArgs*>(args.get()));
  }
  close();
}

void WebView::deliver(const records::JsonValue& message) {
  const std::string op = field_text(message, "op");
  auto* self = static_cast<ICoreWebView2*>(this);
  if (op == "request") {
    answer_request(message);
  } else if (op == "navigation-starting") {
    Ref<NavigationArgs> args(new NavigationArgs(field_text(message, "uri"), field_flag(message, "user"), ++navigation_), false);
    navigation_starting_.raise(self, static_cast<ICoreWebView2NavigationStartingEventArgs*>(args.get()));
    if (!args->cancelled()) source_ = field_text(message, "uri");
    Message("reply").add("id", field_number(message, "id")).add("cancel", args->cancelled()).send();
  } else if (op == "content-loading") {
    Ref<ContentLoadingArgs> args(new ContentLoadingArgs(navigation_), false);
    content_loading_.raise(self, static_cast<ICoreWebView2ContentLoadingEventArgs*>(args.get()));
  } else if (op == "navigation-completed") {
    Ref<CompletedArgs> args(new CompletedArgs(field_flag(message, "success"), field_flag(message, "cancelled"), navigation_), false);
    navigation_completed_.raise(self, static_cast<ICoreWebView2NavigationCompletedEventArgs*>(args.get()));
  } else if (op == "message") {
    if (!settings_->web_message()) return;
    Ref<MessageArgs> args(new MessageArgs(field_text(message, "source"), field_text(message, "json")), false);
    web_message_.raise(self, static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args.get()));
  } else if (op == "new-window") {
    Ref<NewWindowArgs> args(new NewWindowArgs(field_text(message, "uri")), false);
    new_window_.raise(self, static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args.get()));
    Message("reply").add("id", field_number(message, "id")).add("handled", args->handled()).send();
  } else if (op == "permission") {
    const auto kind = static_cast<COREWEBVIEW2_PERMISSION_KIND>(field_number(message, "kind"));
    Ref<PermissionArgs> args(new PermissionArgs(field_text(message, "uri"), kind), false);
    permission_.raise(self, static_cast<ICoreWebView2PermissionRequestedEventArgs*>(args.get()));
    Message("reply").add("id", field_number(message, "id")).add("state", std::int64_t{args->state()}).send();
  } else if (op == "download") {
    Ref<DownloadArgs> args(new DownloadArgs(field_text(message, "path")), false);
    download_.raise(self, static_cast<ICoreWebView2DownloadStartingEventArgs*>(args.get()));
    Message("reply").add("id", field_number(message, "id")).add("cancel", args->cancelled()).send();
  } else if (op == "page-drag") {
    start_page_drag(id_, field_number(message, "id"), static_cast<DWORD>(field_number(message, "allowed")));
  } else if (op == "process-failed") {
    const auto kind = static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(field_number(message, "kind"));
    Ref<ProcessFailedArgs> args(new ProcessFailedArgs(kind), false);
    process_failed_.raise(self, static_cast<ICoreWebView2ProcessFailedEventArgs*>(args.get()));
  }
}

void WebView::answer_request(const records::JsonValue& message) {
  const std::string uri = field_text(message, "uri");
  const auto context = confield_text(field_text(message, "context"));
  bool filtered = false;
  for (const auto& [pattern, wanted] : filters_) {
    filtered = filtered || ((wanted == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || wanted == context) &&
                            matches(pattern, uri));
  }
  Message reply("reply");
  reply.add("id", field_number(message, "id")).add("filtered", filtered);
  if (filtered) {
    Ref<ResourceArgs> args(new ResourceArgs(uri, field_text(message, "method"), context), false);
    resource_.raise(static_cast<ICoreWebView2*>(this),
                    static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args.get()));
    if (const Response* response = args->response()) {
      reply.add("status", std::int64_t{response->status()})
          .add("reason", response->reason())
          .add("headers", response->headers())
          .add("body", base64(response->body()));
    }
  }
  reply.send();
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) {
  WV2_ON_OWNER;
  if (!settings) return E_POINTER;
  if (closed_) return kGone;
  *settings = settings_.get();
  settings_->AddRef();
  return S_OK;
}

HRESULT WebView::get_Source(LPWSTR* uri) {
  WV2_ON_OWNER;
  return hand_out(source_, uri);
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  WV2_ON_OWNER;
  if (closed_) return kGone;
  const std::string target = narrow(uri);
  if (target.find("://") == std::string::npos) return E_INVALIDARG;
  Message("navigate").add("view", id_).add("uri", target).send();
  return S_OK;
}

HRESULT WebView::Reload() {
  WV2_ON_OWNER;
  if (closed_) return kGone;
  Message("reload").add("view", id_).send();
  return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  WV2_ON_OWNER;
  if (closed_) return kGone;
  const std::string text = narrow(json);
  if (!records::parse_json_value(text)) return E_INVALIDARG;
  Message("post").add("view", id_).add("json", text).send();
  return S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  WV2_ON_OWNER;
  if (closed_) return kGone;
  records::OutputBuffer out;
  records::write_json_string(out, narrow(text));
  Message("post").add("view", id_).add("json", out.view()).send();
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  WV2_ON_OWNER;
  if (closed_) return kGone;
  if (!uri) return E_INVALIDARG;
  filters_.emplace_back(narrow(uri), context);
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  WV2_ON_OWNER;
  const std::string pattern = narrow(uri);
  const auto before = filters_.size();
  std::erase_if(filters_, [&](const auto& filter) { return filter.first == pattern && filter.second == context; });
  return filters_.size() == before ? E_INVALIDARG : S_OK;
}

Controller::Controller(std::int64_t id, HWND parent, bool visual)
    : Object("Controller", {&IID_ICoreWebView2Controller, &IID_ICoreWebView2Controller2}),
      view_(new WebView(id), false), parent_(parent), visual_(visual), background_(start_background()) {
  ::GetClientRect(parent, &bounds_);
  Message("create")
      .add("view", id)
      .add("parent", static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(parent)))
      .add("background", argb(background_))
      .add("hosting", visual ? "visual" : "windowed")
      .send();
}

HRESULT Controller::QueryInterface(REFIID riid, void** out) {
  if (out != nullptr && visual_ &&
      (IsEqualIID(riid, IID_ICoreWebView2CompositionController) || IsEqualIID(riid, IID_ICoreWebView2CompositionController2) ||
       IsEqualIID(riid, IID_ICoreWebView2CompositionController3))) {
    *out = static_cast<ICoreWebView2CompositionController*>(&composition_);
    AddRef();
    return S_OK;
  }
  return Object::QueryInterface(riid, out);
}

HRESULT CompositionFace::QueryInterface(REFIID riid, void** out) { return owner_.QueryInterface(riid, out); }
ULONG CompositionFace::AddRef() { return owner_.AddRef(); }
ULONG CompositionFace::Release() { return owner_.Release(); }

HRESULT CompositionFace::get_RootVisualTarget(IUnknown** target) {
  WV2_ON_OWNER;
  if (!target) return E_POINTER;
  *target = root_.get();
  if (*target) (*target)->AddRef();
  return S_OK;
}

HRESULT CompositionFace::put_RootVisualTarget(IUnknown* target) {
  if (HRESULT state = owner_.usable(); FAILED(state)) return state;
  // The runtime composes into a DirectComposition (or Windows.UI.Composition) visual only.
  if (target) {
    IUnknown* visual = nullptr;
    if (FAILED(target->QueryInterface(kDirectCompositionVisual, reinterpret_cast<void**>(&visual)))) return E_INVALIDARG;
    visual->Release();
  }
  root_ = Ref<IUnknown>(target);
  Message("root-visual").add("view", owner_.id()).add("set", target != nullptr).send();
  return S_OK;
}

HRESULT CompositionFace::SendMouseInput(COREWEBVIEW2_MOUSE_EVENT_KIND kind, COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS keys,
                                        UINT32 data, POINT point) {
  if (HRESULT state = owner_.usable(); FAILED(state)) return state;
  const bool known = (kind >= COREWEBVIEW2_MOUSE_EVENT_KIND_MOVE && kind <= COREWEBVIEW2_MOUSE_EVENT_KIND_HORIZONTAL_WHEEL) ||
                     kind == COREWEBVIEW2_MOUSE_EVENT_KIND_LEAVE;
  if (!known) return E_INVALIDARG;
  Message("mouse")
      .add("view", owner_.id())
      .add("kind", std::int64_t{kind})
      .add("keys", std::int64_t{keys})
      .add("data", std::int64_t{static_cast<INT32>(data)})
      .add("x", std::int64_t{point.x})
      .add("y", std::int64_t{point.y})
      .send();
  return S_OK;
}

HRESULT CompositionFace::get_Cursor(HCURSOR* cursor) {
  return give(::LoadCursorW(nullptr, IDC_ARROW), cursor);  // a shared cursor: never destroyed
}

HRESULT CompositionFace::get_SystemCursorId(UINT32* id) {
  return give(static_cast<UINT32>(reinterpret_cast<std::uintptr_t>(IDC_ARROW)), id);
}

HRESULT CompositionFace::add_CursorChanged(ICoreWebView2CursorChangedEventHandler* h, EventRegistrationToken* t) {
  WV2_ON_OWNER;
  return cursor_changed_.add(h, t);
}

HRESULT CompositionFace::remove_CursorChanged(EventRegistrationToken t) {
  WV2_ON_OWNER;
  return cursor_changed_.remove(t);
}

void CompositionFace::close() {
  dragging_ = false;
  root_.reset();
  cursor_changed_.clear();
}

Controller::~Controller() { view_->close(); }

HRESULT Controller::usable() const {
  if (HRESULT wrong = check_thread(); FAILED(wrong)) return wrong;
  return closed_ || view_->closed() ? kGone : S_OK;
}

HRESULT Controller::get_IsVisible(BOOL* visible) {
  return give(visible_ ? TRUE : FALSE, visible);
}

HRESULT Controller::put_IsVisible(BOOL visible) {
  if (HRESULT state = usable(); FAILED(state)) return state;
  visible_ = visible != FALSE;
  Message("visible").add("view", view_->id()).add("value", visible_).send();
  return S_OK;
}

HRESULT Controller::get_Bounds(RECT* bounds) {
  return give(bounds_, bounds);
}

HRESULT Controller::put_Bounds(RECT bounds) {
  if (HRESULT state = usable(); FAILED(state)) return state;
  bounds_ = bounds;
  Message("bounds")
      .add("view", view_->id())
      .raw("rect", "[" + std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," +
                       std::to_string(bounds.right) + "," + std::to_string(bounds.bottom) + "]")
      .send();
  return S_OK;
}

HRESULT Controller::get_ZoomFactor(double* zoom) {
  return give(zoom_, zoom);
}

HRESULT Controller::put_ZoomFactor(double zoom) {
  if (HRESULT state = usable(); FAILED(state)) return state;
  if (zoom <= 0) return E_INVALIDARG;
  zoom_ = zoom;
  return S_OK;
}

HRESULT Controller::SetBoundsAndZoomFactor(RECT bounds, double zoom) {
  if (HRESULT state = put_ZoomFactor(zoom); FAILED(state)) return state;
  return put_Bounds(bounds);
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) {
  if (HRESULT state = usable(); FAILED(state)) return state;
  Message("focus").add("view", view_->id()).send();
  return S_OK;
}

HRESULT Controller::get_ParentWindow(HWND* parent) {
  return give(parent_, parent);
}

HRESULT Controller::put_ParentWindow(HWND parent) {
  if (HRESULT state = usable(); FAILED(state)) return state;
  parent_ = parent;
  return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged() { return usable(); }

HRESULT Controller::Close() {
  WV2_ON_OWNER;
  if (closed_) return S_OK;
  closed_ = true;
  view_->close();
  composition_.close();
  zoom_changed_.clear();
  move_focus_.clear();
  got_focus_.clear();
  lost_focus_.clear();
  accelerator_.clear();
  return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** view) {
  if (HRESULT state = usable(); FAILED(state)) return state;
  if (!view) return E_POINTER;
  *view = view_.get();
  view_->AddRef();
  return S_OK;
}

HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) {
  return give(background_, color);
}

HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) {
  if (HRESULT state = usable(); FAILED(state)) return state;
  // Only fully opaque or fully transparent colours are supported.
  if (color.A != 0 && color.A != 255) return E_INVALIDARG;
  background_ = color;
  Message("background").add("view", view_->id()).add("value", argb(color)).send();
  return S_OK;
}

}  // namespace wv2double
