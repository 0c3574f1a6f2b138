// Drag and drop on a visual-hosted web view, as the runtime has it. Such a web view has no window
// of its own: an OLE drag over its host's window reaches the page only when the host registered a
// drop target on that window and hands each call on through ICoreWebView2CompositionController3 —
// "The hosting application must register as an IDropTarget and implement and forward DragEnter
// calls to this function." The double has no other way in: a drag over a window without a target
// finds nobody, and the page's own drags (which the driver intercepts in Chromium) are OLE drags
// started here, on the owner thread, so they too reach the page only through the host's target.
//
//   driver -> double  {"op":"page-drag","view":n,"id":k,"allowed":effects}  the page started a drag
//   double -> driver  {"op":"drag","view":n,"kind":"enter"|"over"|"leave"|"drop","x":x,"y":y,
//                      "keys":k,"allowed":effects}; an enter also carries what is dragged:
//                      "files":[{"name":...,"data":base64}], "text":..., "page":k (its drag k)
//                     {"op":"page-drag-ended","view":n,"id":k,"dropped":b}
// Effects are DROPEFFECT numbers; x and y are the web view's client coordinates.

// clang-format off
#include "web_view.h"  // windows.h, which shellapi.h needs first
#include <shellapi.h>
// clang-format on

#include <cstdlib>

#include "ole_drag.h"
#include "records/output_buffer.h"

namespace wv2double {
namespace {

// Whatever the double's page drag carries: the driver's number for it.
CLIPFORMAT page_drag_format() {
  static const auto format =
      static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"QuorinWebView2DoublePageDrag"));
  return format;
}

// The bytes of one format of the data object, or nothing.
bool read_block(IDataObject* data, CLIPFORMAT format, std::string& bytes) {
  FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&wanted, &medium))) return false;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    const void* block = ::GlobalLock(medium.hGlobal);
    bytes.assign(static_cast<const char*>(block), ::GlobalSize(medium.hGlobal));
    ::GlobalUnlock(medium.hGlobal);
  }
  ::ReleaseStgMedium(&medium);
  return true;
}

std::string json_string(std::string_view text) {
  qd::records::OutputBuffer out;
  qd::records::write_json_string(out, text);
  return std::string(out.view());
}

std::string file_bytes(const std::wstring& path) {
  std::string bytes;
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  DWORD got = 0;
  while (bytes.size() < (8u << 20) && ::ReadFile(file, chunk, sizeof chunk, &got, nullptr) &&
         got > 0) {
    bytes.append(chunk, got);
  }
  ::CloseHandle(file);
  return bytes;
}

// The files of a CF_HDROP, each with its name and content, as a JSON array.
std::string files_json(IDataObject* data) {
  FORMATETC wanted{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&wanted, &medium))) return "[]";
  std::string json = "[";
  const auto drop = static_cast<HDROP>(medium.hGlobal);
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (i > 0) json += ",";
    json += "{\"name\":" + json_string(narrow(name.c_str())) + ",\"data\":\"" +
            base64(file_bytes(path)) + "\"}";
  }
  ::ReleaseStgMedium(&medium);
  return json + "]";
}

// The effect the web view answers: what the source allows, a copy first, as a page that takes
// the drop answers by default.
DWORD answered_effect(DWORD allowed) {
  for (const DWORD effect :
       {DWORD{DROPEFFECT_COPY}, DWORD{DROPEFFECT_MOVE}, DWORD{DROPEFFECT_LINK}}) {
    if (allowed & effect) return effect;
  }
  return DROPEFFECT_NONE;
}

}  // namespace

HRESULT CompositionFace::drag(const char* kind, DWORD keys, POINT point, DWORD* effect) {
  Message("drag")
      .add("view", owner_.id())
      .add("kind", kind)
      .add("x", std::int64_t{point.x})
      .add("y", std::int64_t{point.y})
      .add("keys", std::int64_t{keys})
      .add("allowed", std::int64_t{allowed_})
      .send();
  if (effect) *effect = answered_effect(allowed_);
  return S_OK;
}

HRESULT CompositionFace::DragEnter(IDataObject* data, DWORD keys, POINT point, DWORD* effect) {
  if (HRESULT state = owner_.usable(); FAILED(state)) return state;
  if (data == nullptr || effect == nullptr) return E_POINTER;
  dragging_ = true;
  allowed_ = *effect;
  Message enter("drag");
  enter.add("view", owner_.id())
      .add("kind", "enter")
      .add("x", std::int64_t{point.x})
      .add("y", std::int64_t{point.y})
      .add("keys", std::int64_t{keys})
      .add("allowed", std::int64_t{allowed_})
      .raw("files", files_json(data));
  std::string bytes;
  if (read_block(data, page_drag_format(), bytes))
    enter.add("page", std::int64_t{std::atoll(bytes.c_str())});
  if (read_block(data, CF_UNICODETEXT, bytes)) {
    bytes.resize(bytes.size() / sizeof(wchar_t) * sizeof(wchar_t));
    bytes.append(sizeof(wchar_t), '\0');
    enter.add("text", narrow(reinterpret_cast<const wchar_t*>(bytes.data())));
  }
  enter.send();
  *effect = answered_effect(allowed_);
  return S_OK;
}

HRESULT CompositionFace::DragOver(DWORD keys, POINT point, DWORD* effect) {
  if (HRESULT state = owner_.usable(); FAILED(state)) return state;
  if (effect == nullptr) return E_POINTER;
  if (!dragging_) return E_UNEXPECTED;  // no DragEnter handed on before
  return drag("over", keys, point, effect);
}

HRESULT CompositionFace::DragLeave() {
  if (HRESULT state = owner_.usable(); FAILED(state)) return state;
  if (!dragging_) return E_UNEXPECTED;
  dragging_ = false;
  return drag("leave", 0, POINT{}, nullptr);
}

HRESULT CompositionFace::Drop(IDataObject* data, DWORD keys, POINT point, DWORD* effect) {
  if (HRESULT state = owner_.usable(); FAILED(state)) return state;
  if (data == nullptr || effect == nullptr) return E_POINTER;
  if (!dragging_) return E_UNEXPECTED;
  dragging_ = false;
  return drag("drop", keys, point, effect);
}

void start_page_drag(std::int64_t view, std::int64_t id, DWORD allowed) {
  Ref<qd::windows_tests::DataObject<count_alive>> data(
      new qd::windows_tests::DataObject<count_alive>, false);
  data->add(page_drag_format(), std::to_string(id));
  // Chromium drags as long as a mouse button is held, and drops where it is released.
  Ref<qd::windows_tests::DropSource<count_alive>> source(
      new qd::windows_tests::DropSource<count_alive>([](bool escape, DWORD keys, DWORD) -> HRESULT {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0 ? S_OK : DRAGDROP_S_DROP;
      }),
      false);
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = ::DoDragDrop(data.get(), source.get(), allowed, &effect);
  Message("page-drag-ended")
      .add("view", view)
      .add("id", id)
      .add("dropped", result == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE)
      .send();
}

}  // namespace wv2double
