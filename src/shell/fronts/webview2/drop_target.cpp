#include "shell/fronts/webview2/drop_target.h"

// clang-format off
#include <ole2.h>
#include <shlobj.h>
#include <shlguid.h>
// clang-format on

#include <atomic>

#include "shell/fronts/webview2/com_handler.h"
#include "shell/fronts/webview2/win32.h"

namespace qd::shell::webview2 {
namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// OLE's calls, each passed on to the web view. OLE gives the pointer on the screen; the web view
// takes it in its own client coordinates (it fills the window's client area). The shell's drag
// image (a file dragged from Explorer) is drawn over a window only when it is told where the drag
// is: the shell's helper hears each call too, when there is one.
class ForwardingDropTarget final : public IDropTarget {
 public:
  ForwardingDropTarget(HWND window, Com<ICoreWebView2CompositionController3> controller)
      : window_(window), controller_(std::move(controller)) {
    ::CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                       reinterpret_cast<void**>(images_.put()));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
      *out = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                      DWORD* effect) override {
    const HRESULT result =
        refused_on_failure(controller_->DragEnter(data, keys, client_point(at), effect), effect);
    POINT screen{at.x, at.y};
    if (images_ && effect) images_->DragEnter(window_, data, &screen, *effect);
    return result;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override {
    const HRESULT result =
        refused_on_failure(controller_->DragOver(keys, client_point(at), effect), effect);
    POINT screen{at.x, at.y};
    if (images_ && effect) images_->DragOver(&screen, *effect);
    return result;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    if (images_) images_->DragLeave();
    return controller_->DragLeave();
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override {
    const HRESULT result =
        refused_on_failure(controller_->Drop(data, keys, client_point(at), effect), effect);
    POINT screen{at.x, at.y};
    if (images_ && effect) images_->Drop(data, &screen, *effect);
    return result;
  }

 private:
  POINT client_point(POINTL at) const {
    POINT point{at.x, at.y};
    ::ScreenToClient(window_, &point);
    return point;
  }
  // A web view that takes no drop (closing, or external drops turned off) leaves the drag with
  // nothing to do here rather than failing it.
  static HRESULT refused_on_failure(HRESULT result, DWORD* effect) {
    if (FAILED(result) && effect) *effect = DROPEFFECT_NONE;
    return FAILED(result) ? S_OK : result;
  }

  HWND window_;
  Com<ICoreWebView2CompositionController3> controller_;
  Com<IDropTargetHelper> images_;  // none where the shell has no drag images
  std::atomic<ULONG> references_ = 1;
};
#pragma GCC diagnostic pop

std::string failure(std::string_view what, HRESULT result) {
  return std::string(what) + ": " +
         platform::windows_error_text(static_cast<std::uint32_t>(result));
}

}  // namespace

Expected<std::unique_ptr<WindowDropTarget>> WindowDropTarget::register_on(
    HWND window, ICoreWebView2CompositionController* controller) {
  Com<ICoreWebView2CompositionController3> drags;
  const HRESULT asked = controller->QueryInterface(IID_ICoreWebView2CompositionController3,
                                                   reinterpret_cast<void**>(drags.put()));
  if (FAILED(asked) || !drags)
    return unexpected(failure("the runtime has no drag and drop for a visual", asked));
  auto* target = new ForwardingDropTarget(window, std::move(drags));
  const HRESULT registered = ::RegisterDragDrop(window, target);  // OLE keeps its own reference
  target->Release();
  if (FAILED(registered)) return unexpected(failure("the window cannot take drops", registered));
  return std::unique_ptr<WindowDropTarget>(new WindowDropTarget(window));
}

WindowDropTarget::~WindowDropTarget() { ::RevokeDragDrop(window_); }

}  // namespace qd::shell::webview2
