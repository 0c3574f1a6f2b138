#include "link.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "objects.h"
#include "records/output_buffer.h"

namespace wv2double {
namespace {

constexpr UINT kRunLater = WM_APP + 1;  // lParam: a heap std::function
constexpr UINT kDriverLine = WM_APP + 2;  // lParam: a heap std::string

struct Owner {
  DWORD thread = 0;
  HWND window = nullptr;
  std::function<void(const records::JsonValue&)> dispatch;
  SOCKET socket = INVALID_SOCKET;
  std::mutex send_mutex;
};

// Never destroyed: the reader thread and the process's last calls may still use it at exit.
Owner& owner() {
  static Owner* const it = new Owner;
  return *it;
}

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunLater) {
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
    (*work)();
    return 0;
  }
  if (message == kDriverLine) {
    std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lparam));
    auto parsed = records::parse_json_value(*line);
    if (parsed && parsed->is_object() && owner().dispatch) owner().dispatch(*parsed);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

void read_lines(SOCKET socket, HWND window) {
  std::string pending;
  char chunk[65536];
  for (;;) {
    const int got = ::recv(socket, chunk, sizeof chunk, 0);
    if (got <= 0) return;
    pending.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      auto* line = new std::string(pending.substr(0, end));
      pending.erase(0, end + 1);
      if (!::PostMessageW(window, kDriverLine, 0, reinterpret_cast<LPARAM>(line))) delete line;
    }
  }
}

}  // namespace

bool own_thread() {
  Owner& it = owner();
  if (it.thread != 0) return it.thread == ::GetCurrentThreadId();
  WNDCLASSW kind{};
  kind.lpfnWndProc = procedure;
  kind.hInstance = ::GetModuleHandleW(nullptr);
  kind.lpszClassName = L"QuorinWebView2Double";
  ::RegisterClassW(&kind);
  it.window = ::CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                kind.hInstance, nullptr);
  if (!it.window) return false;
  it.thread = ::GetCurrentThreadId();
  return true;
}

bool on_owner_thread() { return owner().thread == ::GetCurrentThreadId(); }

void later(std::function<void()> work) {
  auto* queued = new std::function<void()>(std::move(work));
  if (!::PostMessageW(owner().window, kRunLater, 0, reinterpret_cast<LPARAM>(queued))) delete queued;
}

bool connect_driver(std::function<void(const records::JsonValue&)> dispatch, std::string& error) {
  Owner& it = owner();
  it.dispatch = std::move(dispatch);
  if (it.socket != INVALID_SOCKET) return true;
  const std::string port = environment_variable(L"QD_WEBVIEW2_DOUBLE_PORT");
  if (port.empty()) {
    error = "QD_WEBVIEW2_DOUBLE_PORT is not set";
    return false;
  }
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    error = "winsock cannot start";
    return false;
  }
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = ::htons(static_cast<u_short>(std::atoi(port.c_str())));
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  if (socket == INVALID_SOCKET ||
      ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = "the driver does not answer on 127.0.0.1:" + std::string(port);
    return false;
  }
  const BOOL no_delay = TRUE;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay),
               sizeof no_delay);
  it.socket = socket;
  std::thread(read_lines, socket, it.window).detach();
  return true;
}

void send(const std::string& json) {
  Owner& it = owner();
  std::lock_guard lock(it.send_mutex);
  if (it.socket == INVALID_SOCKET) return;
  const std::string line = json + "\n";
  for (std::size_t sent = 0; sent < line.size();) {
    const int wrote = ::send(it.socket, line.data() + sent, static_cast<int>(line.size() - sent), 0);
    if (wrote <= 0) return;
    sent += static_cast<std::size_t>(wrote);
  }
}

Message::Message(std::string_view op) : text_("{\"op\":") {
  records::OutputBuffer out;
  records::write_json_string(out, op);
  text_ += out.view();
}

Message& Message::add(std::string_view name, std::string_view value) {
  records::OutputBuffer out;
  write_json_string(out, value);
  return raw(name, out.view());
}

Message& Message::add(std::string_view name, std::int64_t number) {
  return raw(name, std::to_string(number));
}

Message& Message::add(std::string_view name, bool value) { return raw(name, value ? "true" : "false"); }

Message& Message::raw(std::string_view name, std::string_view json) {
  records::OutputBuffer out;
  write_json_string(out, name);
  text_ += ',';
  text_ += out.view();
  text_ += ':';
  text_ += json;
  return *this;
}

std::string field_text(const records::JsonValue& message, std::string_view key) {
  const auto* value = message.find(key);
  return value && value->kind() == records::JsonValue::Kind::kString ? value->as_string() : std::string();
}

bool field_flag(const records::JsonValue& message, std::string_view key) {
  const auto* value = message.find(key);
  return value && value->kind() == records::JsonValue::Kind::kBoolean && value->as_boolean();
}

std::int64_t field_number(const records::JsonValue& message, std::string_view key) {
  const auto* value = message.find(key);
  if (!value) return 0;
  switch (value->kind()) {
    case records::JsonValue::Kind::kUnsigned: return static_cast<std::int64_t>(value->as_unsigned());
    case records::JsonValue::Kind::kSigned: return value->as_signed();
    default: return 0;
  }
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const auto n = (std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16) |
                   (std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8) |
                   static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[n >> 18];
    out += kDigits[(n >> 12) & 63];
    out += kDigits[(n >> 6) & 63];
    out += kDigits[n & 63];
  }
  if (i < bytes.size()) {
    auto n = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
    if (i + 1 < bytes.size()) n |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
    out += kDigits[n >> 18];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace wv2double
