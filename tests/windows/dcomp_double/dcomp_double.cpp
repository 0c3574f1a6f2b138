// The DirectComposition double. A device makes targets bound to windows of this process and
// visuals, and Commit notes, for each target, its window, its layer and whether it has a root
// visual. The report (QD_DCOMP_DOUBLE_REPORT) is written at each Commit and at exit:
//
//   target <hwnd> topmost <0|1> root <0|1>    at each Commit, one line per target
//   exited                                    at exit, then "<kind> <count>" per kind left alive
//
// Only what the dock calls does anything; every other method answers E_NOTIMPL.

// clang-format off
#include <windows.h>
#include <dcomp.h>
// clang-format on

#include "com_object.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What mingw-w64's dcomp.h does not name: DCOMPOSITION_ERROR_WINDOW_ALREADY_COMPOSED and the
// ids of the visual and the target (it gives __uuidof only for the device).
const IID kVisualId = {0x4d93059d, 0x097b, 0x4651, {0x9a, 0x60, 0xf0, 0xf2, 0x51, 0x16, 0xe2, 0xf3}};
const IID kTargetId = {0xeacdd04c, 0x117e, 0x4e17, {0x88, 0xf4, 0xd1, 0xb1, 0x2b, 0x0e, 0x3d, 0x89}};
const HRESULT kWindowAlreadyComposed = static_cast<HRESULT>(0x88980800);

std::mutex& lock() {
  static auto* const it = new std::mutex;
  return *it;
}
std::map<std::string, long>& alive() {
  static auto* const it = new std::map<std::string, long>;  // read at process exit
  return *it;
}

void write_report(const std::string& text) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(L"QD_DCOMP_DOUBLE_REPORT", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const HANDLE file = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

void count_alive(const char* kind, int change) {
  std::lock_guard held(lock());
  alive()[kind] += change;
}

// COM interfaces have no virtual destructor by design: an object deletes itself in Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// An object of the double implementing `Interface` alone.
template <class Interface>
class Counted : public qd::windows_tests::ComObject<Interface, count_alive> {
 public:
  Counted(const char* kind, const IID& iid) : qd::windows_tests::ComObject<Interface, count_alive>(kind, {&iid}) {}
};

#define QD_NOT_DOUBLED(signature) \
  HRESULT STDMETHODCALLTYPE signature override { return E_NOTIMPL; }

class Visual final : public Counted<IDCompositionVisual> {
 public:
  Visual() : Counted("Visual", kVisualId) {}
  QD_NOT_DOUBLED(SetOffsetX(IDCompositionAnimation*))
  QD_NOT_DOUBLED(SetOffsetX(float))
  QD_NOT_DOUBLED(SetOffsetY(IDCompositionAnimation*))
  QD_NOT_DOUBLED(SetOffsetY(float))
  QD_NOT_DOUBLED(SetTransform(IDCompositionTransform*))
  QD_NOT_DOUBLED(SetTransform(const D2D_MATRIX_3X2_F&))
  QD_NOT_DOUBLED(SetTransformParent(IDCompositionVisual*))
  QD_NOT_DOUBLED(SetEffect(IDCompositionEffect*))
  QD_NOT_DOUBLED(SetBitmapInterpolationMode(DCOMPOSITION_BITMAP_INTERPOLATION_MODE))
  QD_NOT_DOUBLED(SetBorderMode(DCOMPOSITION_BORDER_MODE))
  QD_NOT_DOUBLED(SetClip(IDCompositionClip*))
  QD_NOT_DOUBLED(SetClip(const D2D_RECT_F&))
  QD_NOT_DOUBLED(SetContent(IUnknown*))
  QD_NOT_DOUBLED(AddVisual(IDCompositionVisual*, BOOL, IDCompositionVisual*))
  QD_NOT_DOUBLED(RemoveVisual(IDCompositionVisual*))
  QD_NOT_DOUBLED(RemoveAllVisuals())
  QD_NOT_DOUBLED(SetCompositeMode(DCOMPOSITION_COMPOSITE_MODE))
};

class Target;
std::vector<Target*>& targets() {
  static auto* const it = new std::vector<Target*>;
  return *it;
}

// Bound to one layer of one window until it goes; it holds its root visual.
class Target final : public Counted<IDCompositionTarget> {
 public:
  Target(HWND window, BOOL topmost) : Counted("Target", kTargetId), window_(window), topmost_(topmost != FALSE) {
    targets().push_back(this);
  }
  ~Target() override {
    std::erase(targets(), this);
    if (root_) root_->Release();
  }
  HRESULT STDMETHODCALLTYPE SetRoot(IDCompositionVisual* visual) override {
    if (visual) visual->AddRef();
    if (root_) root_->Release();
    root_ = visual;
    return S_OK;
  }
  bool binds(HWND window, bool topmost) const { return window_ == window && topmost_ == topmost; }
  std::string line() const {
    return "target " + std::to_string(reinterpret_cast<std::intptr_t>(window_)) + " topmost " +
           (topmost_ ? "1" : "0") + " root " + (root_ ? "1" : "0") + "\n";
  }

 private:
  HWND window_;
  bool topmost_;
  IDCompositionVisual* root_ = nullptr;
};

class Device final : public Counted<IDCompositionDevice> {
 public:
  Device() : Counted("Device", __uuidof(IDCompositionDevice)) {}
  HRESULT STDMETHODCALLTYPE Commit() override {
    std::string report;
    for (const Target* target : targets()) report += target->line();
    write_report(report);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateTargetForHwnd(HWND window, BOOL topmost, IDCompositionTarget** target) override {
    if (target == nullptr) return E_INVALIDARG;
    *target = nullptr;
    DWORD process = 0;
    if (!::IsWindow(window)) return E_INVALIDARG;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId()) return E_ACCESSDENIED;  // a window of another process
    for (const Target* bound : targets()) {
      if (bound->binds(window, topmost != FALSE)) return kWindowAlreadyComposed;
    }
    *target = new Target(window, topmost);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateVisual(IDCompositionVisual** visual) override {
    if (visual == nullptr) return E_INVALIDARG;
    *visual = new Visual;
    return S_OK;
  }
  QD_NOT_DOUBLED(WaitForCommitCompletion())
  QD_NOT_DOUBLED(GetFrameStatistics(DCOMPOSITION_FRAME_STATISTICS*))
  QD_NOT_DOUBLED(CreateSurface(UINT, UINT, DXGI_FORMAT, DXGI_ALPHA_MODE, IDCompositionSurface**))
  QD_NOT_DOUBLED(CreateVirtualSurface(UINT, UINT, DXGI_FORMAT, DXGI_ALPHA_MODE, IDCompositionVirtualSurface**))
  QD_NOT_DOUBLED(CreateSurfaceFromHandle(HANDLE, IUnknown**))
  QD_NOT_DOUBLED(CreateSurfaceFromHwnd(HWND, IUnknown**))
  QD_NOT_DOUBLED(CreateTranslateTransform(IDCompositionTranslateTransform**))
  QD_NOT_DOUBLED(CreateScaleTransform(IDCompositionScaleTransform**))
  QD_NOT_DOUBLED(CreateRotateTransform(IDCompositionRotateTransform**))
  QD_NOT_DOUBLED(CreateSkewTransform(IDCompositionSkewTransform**))
  QD_NOT_DOUBLED(CreateMatrixTransform(IDCompositionMatrixTransform**))
  QD_NOT_DOUBLED(CreateTransformGroup(IDCompositionTransform**, UINT, IDCompositionTransform**))
  QD_NOT_DOUBLED(CreateTranslateTransform3D(IDCompositionTranslateTransform3D**))
  QD_NOT_DOUBLED(CreateScaleTransform3D(IDCompositionScaleTransform3D**))
  QD_NOT_DOUBLED(CreateRotateTransform3D(IDCompositionRotateTransform3D**))
  QD_NOT_DOUBLED(CreateMatrixTransform3D(IDCompositionMatrixTransform3D**))
  QD_NOT_DOUBLED(CreateTransform3DGroup(IDCompositionTransform3D**, UINT, IDCompositionTransform3D**))
  QD_NOT_DOUBLED(CreateEffectGroup(IDCompositionEffectGroup**))
  QD_NOT_DOUBLED(CreateRectangleClip(IDCompositionRectangleClip**))
  QD_NOT_DOUBLED(CreateAnimation(IDCompositionAnimation**))
  QD_NOT_DOUBLED(CheckDeviceState(BOOL*))
};

#undef QD_NOT_DOUBLED
#pragma GCC diagnostic pop

HRESULT create_device(REFIID iid, void** device) {
  if (device == nullptr) return E_INVALIDARG;
  *device = nullptr;
  if (!IsEqualIID(iid, __uuidof(IDCompositionDevice))) return E_NOINTERFACE;
  *device = static_cast<IDCompositionDevice*>(new Device);
  return S_OK;
}

}  // namespace

// Without a rendering device the device makes no surfaces; the dock asks for none.
STDAPI DCompositionCreateDevice(IDXGIDevice*, REFIID iid, void** device) { return create_device(iid, device); }
STDAPI DCompositionCreateDevice2(IUnknown*, REFIID iid, void** device) { return create_device(iid, device); }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    std::string report = "exited\n";
    for (const auto& [kind, count] : alive()) {
      if (count != 0) report += kind + " " + std::to_string(count) + "\n";
    }
    write_report(report);
  }
  return TRUE;
}
