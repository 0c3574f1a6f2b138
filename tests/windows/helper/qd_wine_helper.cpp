// A small Windows program that the Wine tests start as a child or run from Linux, one action per
// run:
//   args A B ...           writes each argument as it arrived, UTF-8, each ended by a zero byte
//   env NAME               writes the variable's value (exit 3 when it is unset)
//   exit N                 exits with code N
//   write-file PATH TEXT   writes TEXT (UTF-8) into the file PATH
//   set-clipboard TEXT [FORMAT VALUE]...  puts TEXT on the clipboard as Unicode text, and beside
//                          it each registered FORMAT (a name) holding the DWORD VALUE, as password
//                          managers mark a copy ("ExcludeClipboardContentFromMonitorProcessing",
//                          "CanIncludeInClipboardHistory")
//   clipboard-text         writes the clipboard's Unicode text (exit 3 when there is none)
//   wait-window CLASS      waits up to 20 s for a visible top-level window of that class
//   foreground CLASS       brings the first top-level window of that class to the front
//   window-text CLASS      writes the text of the edit control inside that window (WM_GETTEXT)
//   set-window-text CLASS TEXT  replaces the text of that edit control (WM_SETTEXT)
//   window-texts CLASS     writes the texts of the first visible top-level window of that class
//                          and of every window inside it, one line each (exit 3 when none)
//   hold-hotkey MODS VK    registers the shortcut (RegisterHotKey numbers), writes "held" and
//                          keeps it until the program is ended (exit 1 when it is taken)
//   post-command CLASS ID  posts WM_COMMAND ID to every top-level window of that class, as the
//                          dock's tray window takes its menu's items (exit 3 when there is none)
//   visible-windows TEXT   writes how many visible top-level windows have TEXT in their title
//   sleep-with-child FILE  starts itself as "sleep", writes that child's process id (decimal)
//                          into FILE, then sleeps a minute; "sleep" alone sleeps a minute
//   hold-clipboard MS      opens the clipboard, writes "held" and keeps it open MS milliseconds
//   hold-file PATH SHARE   opens the file sharing nothing (SHARE "none") or not sharing reading
//                          ("no-read"), writes "held" and keeps it open until the program is ended
//   window-info HWND       writes the window's extended style (hex) and its client area's origin
//                          on the screen: "<exstyle> <x> <y>" (exit 3 when there is no window)
//   click-target X Y W H ABOVE  shows a window at that place under the topmost window ABOVE (a
//                          window handle, decimal), writes "ready", then "click X Y" (screen
//                          coordinates) for each left button press it receives, until ended
//   drag-file PATH         drags the file through OLE (DoDragDrop) from where the pointer is,
//                          dropping it once the window there accepts it; writes "dropped
//                          <effect>" (exit 0), or "not dropped" when nothing accepted it in 15 s
//                          (exit 3)
//   squat KIND NAME        takes the dock's session object "Local\QuorinDock.<the user's SID>.NAME"
//                          first, as a program of the session could: KIND "mutex" (owned, default
//                          security), "owned-mutex" (owned, the user as owner and only one let
//                          in, as the dock makes it) or "event"; writes "held" and keeps it until
//                          the program is ended
// Anything else exits 2.

#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "clipboard.h"
#include "ole_drag.h"
#include "utf8.h"

namespace {

using qd::windows_tests::narrow;
using qd::windows_tests::OpenedClipboard;

void write_out(std::string_view bytes) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &written, nullptr);
}

int set_clipboard(const wchar_t* text, wchar_t** formats, int format_count) {
  OpenedClipboard clipboard;
  if (!clipboard || !clipboard.replace_with_text(narrow(text))) return 1;
  for (int i = 0; i + 1 < format_count; i += 2) {
    const UINT format = ::RegisterClipboardFormatW(formats[i]);
    const DWORD value = static_cast<DWORD>(_wtoi(formats[i + 1]));
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof value);
    if (!format || !block) return 1;
    std::memcpy(::GlobalLock(block), &value, sizeof value);
    ::GlobalUnlock(block);
    if (!::SetClipboardData(format, block)) return ::GlobalFree(block), 1;
  }
  return 0;
}

int clipboard_text() {
  const OpenedClipboard clipboard;
  if (!clipboard) return 1;
  const auto text = clipboard.text();
  if (!text) return 3;
  write_out(*text);
  return 0;
}

int wait_window(const wchar_t* window_class) {
  for (int waited = 0; waited < 20000; waited += 50) {
    const HWND window = ::FindWindowW(window_class, nullptr);
    if (window && ::IsWindowVisible(window)) return 0;
    ::Sleep(50);
  }
  return 1;
}

int foreground(const wchar_t* window_class) {
  const HWND window = ::FindWindowW(window_class, nullptr);
  if (!window) return 3;
  return ::SetForegroundWindow(window) ? 0 : 1;
}

std::string text_of(HWND window) {
  const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied = ::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                        reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return narrow(text);
}

HWND edit_control(const wchar_t* window_class) {
  const HWND window = ::FindWindowW(window_class, nullptr);
  return window ? ::FindWindowExW(window, nullptr, L"Edit", nullptr) : nullptr;
}

int set_window_text(const wchar_t* window_class, const wchar_t* text) {
  const HWND edit = edit_control(window_class);
  if (!edit) return 3;
  return ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? 0 : 1;
}

int window_text(const wchar_t* window_class) {
  const HWND edit = edit_control(window_class);
  if (!edit) return 3;
  write_out(text_of(edit));
  return 0;
}

int window_texts(const wchar_t* window_class) {
  HWND window = nullptr;
  do {
    window = ::FindWindowExW(nullptr, window, window_class, nullptr);
  } while (window && !::IsWindowVisible(window));
  if (!window) return 3;
  std::string texts = text_of(window) + "\n";
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM collected) {
        *reinterpret_cast<std::string*>(collected) += text_of(child) + "\n";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  write_out(texts);
  return 0;
}

int hold_hotkey(const wchar_t* modifiers, const wchar_t* vk) {
  if (!::RegisterHotKey(nullptr, 1, static_cast<UINT>(_wtoi(modifiers)),
                        static_cast<UINT>(_wtoi(vk)))) {
    return 1;
  }
  write_out("held\n");
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
  }
  return 0;
}

int post_command(const wchar_t* window_class, const wchar_t* id) {
  int posted = 0;
  for (HWND window = ::FindWindowExW(nullptr, nullptr, window_class, nullptr); window;
       window = ::FindWindowExW(nullptr, window, window_class, nullptr)) {
    if (::PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(_wtoi(id)), 0)) ++posted;
  }
  return posted > 0 ? 0 : 3;
}

int visible_windows(const wchar_t* text) {
  struct Search {
    std::wstring_view text;
    int found = 0;
  } search{text};
  ::EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(context);
        wchar_t title[512] = {};
        ::GetWindowTextW(window, title, 512);
        const bool has_text = std::wstring_view(title).find(wanted.text) != std::wstring_view::npos;
        if (::IsWindowVisible(window) && has_text) ++wanted.found;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  write_out(std::to_string(search.found));
  return 0;
}

int sleep_with_child(const wchar_t* file) {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" sleep";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
    return 1;
  }
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  const HANDLE out = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  const std::string id = std::to_string(info.dwProcessId);
  DWORD written = 0;
  ::WriteFile(out, id.data(), static_cast<DWORD>(id.size()), &written, nullptr);
  ::CloseHandle(out);
  ::Sleep(60000);
  return 0;
}

int hold_clipboard(const wchar_t* milliseconds) {
  const OpenedClipboard clipboard;
  if (!clipboard) return 1;
  write_out("held");
  ::Sleep(static_cast<DWORD>(_wtoi(milliseconds)));
  return 0;
}

// Holds a file open as a backup, antivirus or sync tool does until it is ended: "none" shares
// nothing (an exclusive hold), "no-read" lets others write and delete but not read.
int hold_file(const wchar_t* path, std::wstring_view share) {
  const DWORD mode = share == L"none" ? 0 : FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE file = ::CreateFileW(path, GENERIC_READ, mode, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  write_out("held\n");
  ::Sleep(INFINITE);
  return 0;
}

HWND window_of(const wchar_t* handle);

int window_info(const wchar_t* handle) {
  const HWND window = window_of(handle);
  if (!::IsWindow(window)) return 3;
  POINT origin{};
  ::ClientToScreen(window, &origin);
  char line[64];
  std::snprintf(line, sizeof line, "%lx %ld %ld", static_cast<unsigned long>(::GetWindowLongPtrW(window, GWL_EXSTYLE)),
                origin.x, origin.y);
  write_out(line);
  return 0;
}

HWND window_of(const wchar_t* handle) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi64(handle)));
}

// Minimises a window of another process, as its minimise box would.
int minimize(const wchar_t* handle) {
  const HWND window = window_of(handle);
  if (!::IsWindow(window)) return 3;
  ::ShowWindow(window, SW_MINIMIZE);
  return ::IsIconic(window) ? 0 : 1;
}

int click_target(const wchar_t* x, const wchar_t* y, const wchar_t* width, const wchar_t* height,
                 const wchar_t* above) {
  WNDCLASSW kind{};
  kind.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == WM_LBUTTONDOWN) {
      POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      ::ClientToScreen(window, &point);
      write_out("click " + std::to_string(point.x) + " " + std::to_string(point.y) + "\n");
      return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
  };
  kind.hInstance = ::GetModuleHandleW(nullptr);
  kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  kind.lpszClassName = L"QuorinClickTarget";
  ::RegisterClassW(&kind);
  const HWND window = ::CreateWindowExW(0, kind.lpszClassName, L"Click target", WS_POPUP | WS_VISIBLE,
                                        _wtoi(x), _wtoi(y), _wtoi(width), _wtoi(height), nullptr, nullptr,
                                        kind.hInstance, nullptr);
  if (!window) return 1;
  // Wine stacks a new window's X window above every other; the window above is put back on top.
  ::SetWindowPos(window_of(above), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  write_out("ready\n");
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  return 0;
}

int squat(std::wstring_view kind, const wchar_t* name) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return 1;
  unsigned char buffer[256];
  DWORD size = 0;
  const BOOL read = ::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  ::CloseHandle(token);
  wchar_t* sid = nullptr;
  if (!read || !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) return 1;
  const std::wstring full = std::wstring(L"Local\\QuorinDock.") + sid + L"." + name;
  const std::wstring owner_only = std::wstring(L"O:") + sid + L"D:P(A;;GA;;;" + sid + L")";
  ::LocalFree(sid);
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
  if (kind == L"owned-mutex" &&
      !::ConvertStringSecurityDescriptorToSecurityDescriptorW(owner_only.c_str(), SDDL_REVISION_1,
                                                              &security.lpSecurityDescriptor, nullptr)) {
    return 1;
  }
  const HANDLE object = kind == L"event" ? ::CreateEventW(nullptr, FALSE, FALSE, full.c_str())
                                         : ::CreateMutexW(&security, TRUE, full.c_str());
  if (!object) return 1;
  write_out("held\n");
  ::Sleep(INFINITE);
  return 0;
}

}  // namespace

int drag_file(const wchar_t* path) {
  if (FAILED(::OleInitialize(nullptr))) return 1;
  auto* data = new qd::windows_tests::DataObject<>;
  data->add(CF_HDROP, qd::windows_tests::file_drop_block(path));
  const ULONGLONG deadline = ::GetTickCount64() + 15000;
  // No button is held: the drop happens as soon as the target under the pointer takes it.
  auto* source = new qd::windows_tests::DropSource<>([deadline](bool escape, DWORD, DWORD effect) -> HRESULT {
    if (escape || ::GetTickCount64() > deadline) return DRAGDROP_S_CANCEL;
    return effect != DROPEFFECT_NONE ? DRAGDROP_S_DROP : S_OK;
  });
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = ::DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
  source->Release();
  data->Release();
  ::OleUninitialize();
  if (result != DRAGDROP_S_DROP || effect == DROPEFFECT_NONE) {
    write_out("not dropped\n");
    return 3;
  }
  write_out("dropped " + std::to_string(effect) + "\n");
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  const std::wstring action = argc > 1 ? argv[1] : L"";
  if (action == L"args") {
    for (int i = 2; i < argc; ++i) write_out(narrow(argv[i]) + std::string(1, '\0'));
    return 0;
  }
  if (action == L"env" && argc == 3) {
    const DWORD length = ::GetEnvironmentVariableW(argv[2], nullptr, 0);
    if (length == 0) return 3;
    std::wstring value(length, L'\0');
    value.resize(::GetEnvironmentVariableW(argv[2], value.data(), length));
    write_out(narrow(value));
    return 0;
  }
  if (action == L"exit" && argc == 3) return _wtoi(argv[2]);
  if (action == L"write-file" && argc == 4) {
    const HANDLE file = ::CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    const std::string text = narrow(argv[3]);
    DWORD written = 0;
    const bool ok =
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok ? 0 : 1;
  }
  if (action == L"set-clipboard" && argc >= 3 && argc % 2 == 1) {
    return set_clipboard(argv[2], argv + 3, argc - 3);
  }
  if (action == L"clipboard-text" && argc == 2) return clipboard_text();
  if (action == L"wait-window" && argc == 3) return wait_window(argv[2]);
  if (action == L"foreground" && argc == 3) return foreground(argv[2]);
  if (action == L"window-text" && argc == 3) return window_text(argv[2]);
  if (action == L"set-window-text" && argc == 4) return set_window_text(argv[2], argv[3]);
  if (action == L"window-texts" && argc == 3) return window_texts(argv[2]);
  if (action == L"hold-hotkey" && argc == 4) return hold_hotkey(argv[2], argv[3]);
  if (action == L"post-command" && argc == 4) return post_command(argv[2], argv[3]);
  if (action == L"visible-windows" && argc == 3) return visible_windows(argv[2]);
  if (action == L"sleep-with-child" && argc == 3) return sleep_with_child(argv[2]);
  if (action == L"sleep" && argc == 2) return ::Sleep(60000), 0;
  if (action == L"hold-clipboard" && argc == 3) return hold_clipboard(argv[2]);
  if (action == L"hold-file" && argc == 4) return hold_file(argv[2], argv[3]);
  if (action == L"window-info" && argc == 3) return window_info(argv[2]);
  if (action == L"minimize" && argc == 3) return minimize(argv[2]);
  if (action == L"drag-file" && argc == 3) return drag_file(argv[2]);
  if (action == L"click-target" && argc == 7) return click_target(argv[2], argv[3], argv[4], argv[5], argv[6]);
  if (action == L"squat" && argc == 4) return squat(argv[2], argv[3]);
  return 2;
}
