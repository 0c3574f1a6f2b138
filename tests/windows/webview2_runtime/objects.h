#pragma once
// The COM plumbing of the WebView2 runtime double: reference-counted objects that know which
// kinds are still alive, event handler lists, strings handed out with CoTaskMemAlloc, and the
// rule that every call comes from the thread that created the environment.

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <eventtoken.h>
#include "WebView2.h"
// clang-format on

#include "com_object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wv2double {

// Objects of each kind made and not yet deleted.
void count_alive(const char* kind, int change);
std::string alive_report();  // "kind count" lines for the kinds with objects left; empty if none

// S_OK on the thread that created the environment, RPC_E_WRONG_THREAD on any other.
HRESULT check_thread();

std::wstring wide(std::string_view utf8);
// The process's environment variable as Windows keeps it (SetEnvironmentVariable included, as
// the runtime reads it), UTF-8; empty when unset.
std::string environment_variable(const wchar_t* name);
std::string narrow(const wchar_t* text);
// A copy the caller frees with CoTaskMemFree, as the runtime hands strings out.
HRESULT hand_out(std::string_view utf8, LPWSTR* out);

// A property as the runtime answers it: only on the owner thread, into the caller's place.
template <class T, class V>
HRESULT give(V value, T* out) {
  if (HRESULT wrong = check_thread(); FAILED(wrong)) return wrong;
  if (out == nullptr) return E_POINTER;
  *out = static_cast<T>(value);
  return S_OK;
}

// Holds one reference.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p, bool add = true) : p_(p) {
    if (p_ && add) p_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.p_) {}
  Ref& operator=(Ref other) {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Ref() { reset(); }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// An object implementing `Top` and the interfaces it derives from, counted by kind.
template <class Top>
class Object : public qd::windows_tests::ComObject<Top, count_alive> {
 public:
  using qd::windows_tests::ComObject<Top, count_alive>::ComObject;
};

// The handlers of one event, each held by a reference until removed or cleared.
template <class Handler>
class Handlers {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) return E_INVALIDARG;
    token->value = next_++;
    list_.emplace_back(token->value, Ref<Handler>(handler));
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    std::erase_if(list_, [&](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }
  void clear() { list_.clear(); }
  bool empty() const { return list_.empty(); }
  // A handler may add or remove handlers while it runs: the list is copied first.
  template <class... Args>
  void raise(Args... args) {
    const auto copy = list_;
    for (const auto& entry : copy) entry.second->Invoke(args...);
  }

 private:
  std::int64_t next_ = 1;
  std::vector<std::pair<std::int64_t, Ref<Handler>>> list_;
};

}  // namespace wv2double
