#pragma once
// The window, message, keyboard and shell services of the Windows desktop that the dock calls,
// under their Windows names and with Windows semantics (results, last-error codes).
//
// Which desktop answers (the real one, or the simulated one on Linux) is chosen when the project
// is configured; code that calls these functions never knows.

#include <cstdint>

#include "platform/types.h"

namespace qd::platform {

// Windows of the desktop.
bool EnumWindows(WndEnumProc proc, LParam lParam);
bool IsWindowVisible(Hwnd hwnd);
int GetWindowTextLengthW(Hwnd hwnd);
// Copies at most max_count - 1 UTF-16 units and a terminating zero; answers the units copied.
int GetWindowTextW(Hwnd hwnd, char16_t* buffer, int max_count);
// Answers the owning thread (0 for no window) and stores the owning process when asked.
std::uint32_t GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* process_id);
bool GetWindowRect(Hwnd hwnd, Rect* rect);
Hwnd GetDesktopWindow();
Hwnd GetForegroundWindow();
bool SetForegroundWindow(Hwnd hwnd);
bool BringWindowToTop(Hwnd hwnd);
// Answers whether the window was visible before.
bool ShowWindow(Hwnd hwnd, int command);
bool AttachThreadInput(std::uint32_t attach, std::uint32_t attach_to, bool do_attach);

// Messages.
bool PostMessageW(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam);
bool PostThreadMessageW(std::uint32_t thread_id, std::uint32_t message, WParam wParam,
                        LParam lParam);
// Waits for the next message of the calling thread's queue: > 0 a message, 0 WM_QUIT, -1 error.
// Low-level hooks installed by this thread are called while it waits here.
int GetMessageW(Msg* msg, Hwnd hwnd, std::uint32_t filter_min, std::uint32_t filter_max);
bool TranslateMessage(const Msg* msg);
LResult DispatchMessageW(const Msg* msg);

// Global hot keys; with no window they belong to the calling thread.
bool RegisterHotKey(Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk);
bool UnregisterHotKey(Hwnd hwnd, int id);

// Low-level keyboard hook: lParam of the procedure points to a KbdLlHookStruct.
HHook SetWindowsHookExW(int id_hook, HookProc proc, HInstance module, std::uint32_t thread_id);
LResult CallNextHookEx(HHook hook, int code, WParam wParam, LParam lParam);
bool UnhookWindowsHookEx(HHook hook);

// Inserts the key events into the keyboard's input stream, marked injected (LLKHF_INJECTED), one
// after the other with no other input between them; answers how many were inserted.
std::uint32_t SendInput(std::uint32_t count, const KeyboardInput* inputs);

// Keyboard state and layout.
std::int16_t GetAsyncKeyState(int vk);
std::uint32_t MapVirtualKeyW(std::uint32_t code, std::uint32_t map_type);

int GetSystemMetrics(int index);

// shell32: app bars and icons.
std::uint64_t SHAppBarMessage(std::uint32_t message, AppBarData* data);
// The handles asked for are 0 unless icons were extracted.
std::uint32_t ExtractIconExW(const char16_t* file, int icon_index, HIcon* large, HIcon* small,
                             std::uint32_t icons);
bool DestroyIcon(HIcon icon);

}  // namespace qd::platform
