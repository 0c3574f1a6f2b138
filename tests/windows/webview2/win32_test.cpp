// The Win32 side of the native front, against Windows as Wine provides it: the host windows'
// styles per definition, click-through, close requests, the tray window's registration and its
// command routing, the mouse input a visual-hosted web view is handed, and the loader's answer
// where no WebView2 runtime is installed.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "manifest/window_definition.h"
#include "shell/fronts/webview2/host_window.h"
#include "shell/fronts/webview2/page_presence.h"
#include "shell/fronts/webview2/tray_window.h"
#include "shell/fronts/webview2/visual_hosting.h"
#include "shell/fronts/webview2/webview2_loader.h"
#include "shell/fronts/webview2/win32.h"
#include "shell/fronts/webview2/win32_desktop.h"
#include "shell/fronts/webview2/window_style.h"

namespace qd::shell::webview2 {
namespace {

using namespace std::chrono_literals;

NativeWindowSpec spec_of(const manifest::WindowDefinition& definition) {
  NativeWindowSpec spec;
  spec.title = definition.title;
  spec.outer = {{40, 40}, {400, 300}};
  spec.always_on_top = definition.always_on_top;
  spec.definition = definition;
  return spec;
}

std::uint32_t style_of(NativeWindow window, int which) {
  return static_cast<std::uint32_t>(::GetWindowLongPtrW(to_hwnd(window), which));
}

TEST(Win32Desktop, CreatesEachWindowWithTheStylesOfItsDefinition) {
  Win32Desktop desktop(std::make_shared<UiThread>(), std::nullopt);
  for (const manifest::WindowDefinition& definition : manifest::application_windows()) {
    SCOPED_TRACE(definition.label);
    auto window = desktop.create_window(spec_of(definition));
    ASSERT_TRUE(window) << window.error();
    const WindowStyle expected = window_style_for(definition, false);
    // The system adds bits of its own (WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE...): ours must be there,
    // and a borderless window must have no frame of any kind.
    EXPECT_EQ(style_of(*window, GWL_STYLE) & expected.style, expected.style);
    EXPECT_EQ(style_of(*window, GWL_EXSTYLE) & expected.ex_style, expected.ex_style);
    if (!definition.decorations) {
      EXPECT_EQ(style_of(*window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0u);
    }
    EXPECT_FALSE(::IsWindowVisible(to_hwnd(*window)));  // hidden until the shell shows it
    wchar_t title[128] = {};
    ::GetWindowTextW(to_hwnd(*window), title, 128);
    EXPECT_EQ(narrow(title), definition.title);
    EXPECT_TRUE(desktop.destroy_window(*window));
    EXPECT_FALSE(::IsWindow(to_hwnd(*window)));
  }
}

// The bar composes its page as a visual and stays layered: click-through moves only
// WS_EX_TRANSPARENT. A window whose web view is a child window is layered only while it ignores
// the cursor (a layered parent would paint the child's transparent pixels white). Only a live
// page decides: without one, the bar lets clicks through whatever it is told.
TEST(Win32Desktop, SwitchesClickThroughOnAndOff) {
  Win32Desktop desktop(std::make_shared<UiThread>(), std::nullopt);
  struct Case {
    const char* label;
    Hosting hosting;
    std::uint32_t layered_when_off;
  };
  const Case cases[] = {{"main", Hosting::visual, WS_EX_LAYERED}, {"settings", Hosting::windowed, 0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    manifest::WindowDefinition definition;
    for (const auto& known : manifest::application_windows()) {
      if (known.label == c.label) definition = known;
    }
    auto window = desktop.create_window(spec_of(definition));
    ASSERT_TRUE(window) << window.error();
    EXPECT_EQ(host_window(to_hwnd(*window))->hosting, c.hosting);
    const std::uint32_t kept = style_of(*window, GWL_EXSTYLE) & ~(WS_EX_LAYERED | WS_EX_TRANSPARENT);
    EXPECT_EQ(style_of(*window, GWL_EXSTYLE) & WS_EX_LAYERED, c.layered_when_off);
    ASSERT_TRUE(desktop.set_ignore_cursor(*window, false));
    EXPECT_EQ(desktop.window_state(*window)->ignore_cursor, c.hosting == Hosting::visual) << "no live page yet";
    page_loading(to_hwnd(*window));
    for (const bool ignore : {true, true, false, true, false}) {
      ASSERT_TRUE(desktop.set_ignore_cursor(*window, ignore));
      const std::uint32_t ex_style = style_of(*window, GWL_EXSTYLE);
      EXPECT_EQ(ex_style & WS_EX_TRANSPARENT, ignore ? WS_EX_TRANSPARENT : 0u) << ignore;
      EXPECT_EQ(ex_style & WS_EX_LAYERED, ignore ? WS_EX_LAYERED : c.layered_when_off) << ignore;
      EXPECT_EQ(ex_style & ~(WS_EX_LAYERED | WS_EX_TRANSPARENT), kept) << ignore;
      EXPECT_EQ(desktop.window_state(*window)->ignore_cursor, ignore);
    }
    // Its page goes: the bar lets clicks through, whatever it is asked, until the next one
    // loads; a framed window, whose page never decides, stays as it is.
    page_gone(to_hwnd(*window));
    EXPECT_EQ(desktop.window_state(*window)->ignore_cursor, c.hosting == Hosting::visual);
    ASSERT_TRUE(desktop.set_ignore_cursor(*window, false));
    EXPECT_EQ(desktop.window_state(*window)->ignore_cursor, c.hosting == Hosting::visual);
    // The next page: the window takes the shell's last request again.
    page_loading(to_hwnd(*window));
    EXPECT_FALSE(desktop.window_state(*window)->ignore_cursor);
    EXPECT_TRUE(desktop.destroy_window(*window));
    EXPECT_FALSE(desktop.set_ignore_cursor(*window, true));
    EXPECT_FALSE(desktop.destroy_window(*window));
  }
}

// The shell calls from its event-loop thread; the windows live on the window thread. The
// settings window, made at 400 x 300, takes its smallest client size (680 x 480) as soon as the
// system places it again.
TEST(Win32Desktop, ShowsPlacesAndHidesTheWindowsFromAnotherThread) {
  Win32Desktop desktop(std::make_shared<UiThread>(), std::nullopt);
  auto window = desktop.create_window(spec_of(manifest::application_windows()[1]));
  ASSERT_TRUE(window) << window.error();
  ASSERT_TRUE(desktop.set_visible(*window, true));
  EXPECT_TRUE(::IsWindowVisible(to_hwnd(*window)));
  ASSERT_TRUE(desktop.set_position(*window, {120, 90}));
  const auto state = desktop.window_state(*window);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->outer.position, (PhysicalPosition{120, 90}));
  RECT client{};
  ::GetClientRect(to_hwnd(*window), &client);
  EXPECT_EQ(client.right, 680);
  EXPECT_EQ(client.bottom, 480);
  const auto monitor = desktop.monitor_of(*window);
  ASSERT_TRUE(monitor);
  EXPECT_TRUE(monitor->has_value());
  EXPECT_TRUE(desktop.start_drag(*window));  // no button is down: nothing moves
  ASSERT_TRUE(desktop.set_visible(*window, false));
  EXPECT_FALSE(::IsWindowVisible(to_hwnd(*window)));
  EXPECT_TRUE(desktop.destroy_window(*window));
  EXPECT_FALSE(desktop.start_drag(*window));
}

TEST(Win32Desktop, AskedToCloseTheWindowReportsInsteadOfClosing) {
  Win32Desktop desktop(std::make_shared<UiThread>(), std::nullopt);
  std::promise<void> asked;
  NativeWindowSpec spec = spec_of(manifest::application_windows()[1]);
  spec.on_close_requested = [&] { asked.set_value(); };
  auto window = desktop.create_window(spec);
  ASSERT_TRUE(window) << window.error();
  ::PostMessageW(to_hwnd(*window), WM_CLOSE, 0, 0);
  EXPECT_EQ(asked.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(::IsWindow(to_hwnd(*window)));
  EXPECT_TRUE(desktop.destroy_window(*window));
}

TrayIcon dock_tray() {
  TrayIcon tray;
  tray.id = "main";
  tray.tooltip = "Quorin Dock";
  tray.icon = manifest::RgbaImage{2, 2, std::vector<std::uint8_t>(16, 0xFF)};
  tray.menu = {{"show", "Exibir / Ocultar Dock"},
               {"quick-paste", "Quick Paste Anywhere (Ctrl+Alt+V)"},
               {"clipboard-library", "Biblioteca de Clipboard & OCR (Ctrl+Alt+L)"},
               {"settings", "Ajustes do Quorin Dock..."},
               {"quit", "Sair do Quorin Dock"}};
  return tray;
}

// The chosen items, as the tray's thread reports them.
class Chosen {
 public:
  TrayWindow::ItemChosen sink() {
    return [this](const std::string& item) {
      std::lock_guard lock(mutex_);
      items_.push_back(item);
      changed_.notify_all();
    };
  }
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return items_.size() >= count; });
    return items_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> items_;
};

TEST(TrayWindow, RoutesTheMenusCommandsToItsItemsThroughTheFixedClass) {
  Chosen chosen;
  TrayWindow tray(chosen.sink());
  (void)tray.add(dock_tray());  // the notification area may refuse; the window stays
  const HWND found = ::FindWindowW(kTrayWindowClass, nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, static_cast<HWND>(tray.window()));
  // What the menu sends, and what a helper program posts.
  ::PostMessageW(found, WM_COMMAND, 1003, 0);
  ::PostMessageW(found, WM_COMMAND, 1999, 0);  // no such item
  ::PostMessageW(found, WM_COMMAND, 1005, 0);
  EXPECT_EQ(chosen.wait_for(2), (std::vector<std::string>{"clipboard-library", "quit"}));
}

// A right click on the icon opens its menu at the cursor, and so does a left click for an icon
// that asks for it (the dock's does); choosing the first entry runs its item.
TEST(TrayWindow, ClicksOpenTheMenuWhoseEntriesRunTheirItems) {
  for (const LPARAM click : {LPARAM{WM_RBUTTONUP}, LPARAM{WM_LBUTTONUP}}) {
    SCOPED_TRACE(click == WM_RBUTTONUP ? "right click" : "left click");
    Chosen chosen;
    TrayWindow tray(chosen.sink());
    (void)tray.add(dock_tray());
    ::PostMessageW(static_cast<HWND>(tray.window()), kTrayIconMessage, 1, click);
    HWND menu_window = nullptr;
    for (int i = 0; i < 100 && !menu_window; ++i) {
      std::this_thread::sleep_for(50ms);
      menu_window = ::FindWindowW(L"#32768", nullptr);  // the system's popup menu class
    }
    ASSERT_NE(menu_window, nullptr) << "no menu opened";
    const auto menu = reinterpret_cast<HMENU>(::SendMessageW(menu_window, MN_GETHMENU, 0, 0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(::GetMenuItemCount(menu), 5);
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, 1005, text, 64, MF_BYCOMMAND);
    EXPECT_EQ(narrow(text), "Sair do Quorin Dock");
    ::PostMessageW(menu_window, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(menu_window, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(chosen.wait_for(1), (std::vector<std::string>{"show"}));
  }
}

TEST(TrayWindow, RegistersTheIconInTheNotificationArea) {
  Chosen chosen;
  auto tray = std::make_unique<TrayWindow>(chosen.sink());
  Status added = tray->add(dock_tray());
  if (!added) GTEST_SKIP() << "this desktop has no notification area: " << added.error();
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = static_cast<HWND>(tray->window());
  data.uID = 1;
  data.uFlags = NIF_TIP;
  EXPECT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &data));  // the icon is there
  // Explorer restarted: its new notification area has forgotten the icon, and the tray adds it
  // again when Explorer says it is back.
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &data));
  ::SendMessageW(data.hWnd, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &data));
  tray.reset();
  EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &data));  // gone with the tray
}

// A composition controller that notes the mouse input it is handed (a stack object: its
// references are not counted).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class NotedMouse final : public ICoreWebView2CompositionController {
 public:
  struct Input {
    COREWEBVIEW2_MOUSE_EVENT_KIND kind;
    COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS keys;
    UINT32 data;
    POINT point;
  };
  std::vector<Input> noted;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SendMouseInput(COREWEBVIEW2_MOUSE_EVENT_KIND kind, COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS keys,
                                           UINT32 data, POINT point) override {
    noted.push_back({kind, keys, data, point});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_RootVisualTarget(IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_RootVisualTarget(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SendPointerInput(COREWEBVIEW2_POINTER_EVENT_KIND, ICoreWebView2PointerInfo*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cursor(HCURSOR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_SystemCursorId(UINT32*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_CursorChanged(ICoreWebView2CursorChangedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_CursorChanged(EventRegistrationToken) override { return E_NOTIMPL; }
};
#pragma GCC diagnostic pop

// The window's mouse messages reach the web view with the pointer in client coordinates (the
// wheel's come in screen coordinates), the buttons and keys held and the wheel's turn; a pressed
// button holds the capture until every button is up. When another window takes the capture with
// buttons held (the move loop of a window drag), the page hears them released where it last saw
// the pointer. Touch and pen are left to Windows, which sends them again as mouse messages.
TEST(VisualHosting, HandsTheWindowsMouseMessagesToTheWebView) {
  const HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200,
                                        nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  const LPARAM at = MAKELPARAM(10, 20);
  const auto wheel = [](short delta, WORD keys) { return MAKEWPARAM(keys, static_cast<WORD>(delta)); };
  const LPARAM elsewhere = reinterpret_cast<LPARAM>(::GetDesktopWindow());
  const LPARAM itself = reinterpret_cast<LPARAM>(window);
  struct Case {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    UINT32 keys;
    UINT32 data;
    bool captured;
    std::vector<UINT> sent;  // the kinds the web view hears; none given: the message's own
  };
  const Case cases[] = {
      {"move", WM_MOUSEMOVE, MK_SHIFT, at, MK_SHIFT, 0, false, {}},
      {"left down", WM_LBUTTONDOWN, MK_LBUTTON, at, MK_LBUTTON, 0, true, {}},
      {"right down, left held", WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at, MK_LBUTTON | MK_RBUTTON, 0, true, {}},
      {"left up, right held", WM_LBUTTONUP, MK_RBUTTON, at, MK_RBUTTON, 0, true, {}},
      {"right up", WM_RBUTTONUP, 0, at, 0, 0, false, {}},
      {"second X button down", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), at, MK_XBUTTON2, XBUTTON2, true, {}},
      {"second X button up", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), at, 0, XBUTTON2, false, {}},
      {"wheel towards the user", WM_MOUSEWHEEL, wheel(-WHEEL_DELTA, MK_CONTROL), MAKELPARAM(110, 70), MK_CONTROL,
       static_cast<UINT32>(-WHEEL_DELTA), false, {}},
      {"wheel tilted right", WM_MOUSEHWHEEL, wheel(2 * WHEEL_DELTA, 0), MAKELPARAM(110, 70), 0, 2 * WHEEL_DELTA, false, {}},
      {"left and middle down", WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, at, MK_LBUTTON | MK_MBUTTON, 0, true, {}},
      // A capture change is judged by what it sends: the keys and point of its last message.
      {"the window takes the capture itself: nothing heard", WM_CAPTURECHANGED, 0, itself, 0, 0, true, {}},
      {"the move loop takes the capture: both released", WM_CAPTURECHANGED, 0, elsewhere, 0, 0, true,
       {WM_LBUTTONUP, WM_MBUTTONUP}},
      {"capture lost again: nothing more heard", WM_CAPTURECHANGED, 0, elsewhere, 0, 0, true, {}},
  };
  NotedMouse mouse;
  MouseForwarding state;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = mouse.noted.size();
    ASSERT_TRUE(forward_mouse_input(&mouse, window, c.message, c.wparam, c.lparam, state));
    std::vector<UINT> heard;
    for (std::size_t i = before; i < mouse.noted.size(); ++i) heard.push_back(static_cast<UINT>(mouse.noted[i].kind));
    if (c.message == WM_CAPTURECHANGED) {
      EXPECT_EQ(heard, c.sent);
    } else {
      EXPECT_EQ(heard, std::vector<UINT>{c.message});
    }
    if (heard.empty()) continue;
    const NotedMouse::Input& input = mouse.noted.back();
    EXPECT_EQ(static_cast<UINT32>(input.keys), c.keys);
    EXPECT_EQ(input.data, c.data);
    EXPECT_EQ(input.point.x, 10);
    EXPECT_EQ(input.point.y, 20);
    if (c.message != WM_CAPTURECHANGED) {
      EXPECT_EQ(::GetCapture() == window, c.captured);
    }
  }
  EXPECT_TRUE(state.leave_tracked);  // the first move asked for WM_MOUSELEAVE
  ::ReleaseCapture();
  ASSERT_TRUE(forward_mouse_input(&mouse, window, WM_MOUSELEAVE, 0, 0, state));
  EXPECT_EQ(mouse.noted.back().kind, COREWEBVIEW2_MOUSE_EVENT_KIND_LEAVE);
  EXPECT_FALSE(state.leave_tracked);
  // Not the client area's: the window handles it itself. Touch and pen: Windows sends them again
  // as mouse messages when the window leaves them to DefWindowProc.
  const std::size_t heard = mouse.noted.size();
  for (const UINT message : {UINT{WM_NCMOUSEMOVE}, UINT{WM_POINTERDOWN}, UINT{WM_POINTERUPDATE}, UINT{WM_POINTERUP}}) {
    SCOPED_TRACE(message);
    EXPECT_FALSE(forward_mouse_input(&mouse, window, message, 0, at, state));
    EXPECT_FALSE(is_client_mouse_message(message));
  }
  EXPECT_TRUE(is_client_mouse_message(WM_CAPTURECHANGED));
  EXPECT_EQ(mouse.noted.size(), heard);
  ::DestroyWindow(window);
}

TEST(WebView2Loader, SaysWhatIsMissingWhereNoRuntimeIsInstalled) {
  auto loader = load_webview2();
  if (loader) GTEST_SKIP() << "a WebView2 runtime is installed here: " << loader->runtime_version;
  // The loader ships beside the test program, as beside the dock: what fails is the runtime.
  EXPECT_NE(loader.error().find("no WebView2 runtime is installed"), std::string::npos)
      << loader.error();
}

}  // namespace
}  // namespace qd::shell::webview2
