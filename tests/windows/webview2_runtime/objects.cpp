#include "objects.h"

#include <map>
#include <mutex>

#include "link.h"

namespace wv2double {
namespace {

struct Alive {
  std::mutex mutex;
  std::map<std::string, long> counts;
};

Alive& alive() {
  static Alive* const it = new Alive;  // read at process exit, after static destructors
  return *it;
}

}  // namespace

void count_alive(const char* kind, int change) {
  std::lock_guard lock(alive().mutex);
  alive().counts[kind] += change;
}

std::string alive_report() {
  std::lock_guard lock(alive().mutex);
  std::string report;
  for (const auto& [kind, count] : alive().counts) {
    if (count != 0) report += kind + " " + std::to_string(count) + "\n";
  }
  return report;
}

HRESULT check_thread() { return on_owner_thread() ? S_OK : RPC_E_WRONG_THREAD; }

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

std::string environment_variable(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  return length == 0 || length >= 1024 ? std::string() : narrow(value);
}

std::string narrow(const wchar_t* text) {
  if (text == nullptr || *text == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

HRESULT hand_out(std::string_view utf8, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  const std::wstring text = wide(utf8);
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::copy(text.begin(), text.end(), *out);
  (*out)[text.size()] = L'\0';
  return S_OK;
}

}  // namespace wv2double
