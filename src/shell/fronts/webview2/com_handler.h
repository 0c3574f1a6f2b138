#pragma once
// A WebView2 completion or event handler made from a lambda (Windows only): a COM object with
// one Invoke whose arguments are those of the handler interface.

#include <atomic>
#include <functional>

#include "shell/fronts/webview2/webview2_sdk.h"

namespace qd::shell::webview2 {

// COM interfaces have no virtual destructor by design: an object deletes itself in Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface, class... Args>
class ComHandler final : public Interface {
 public:
  ComHandler(const IID& iid, std::function<HRESULT(Args...)> invoke)
      : iid_(iid), invoke_(std::move(invoke)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
      *out = static_cast<Interface*>(this);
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
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return invoke_(args...); }

 private:
  const IID& iid_;
  std::function<HRESULT(Args...)> invoke_;
  std::atomic<ULONG> references_ = 1;
};
#pragma GCC diagnostic pop

namespace detail {
template <class Interface, class Method>
struct HandlerOf;
template <class Interface, class Class, class... Args>
struct HandlerOf<Interface, HRESULT (STDMETHODCALLTYPE Class::*)(Args...)> {
  using type = ComHandler<Interface, Args...>;
};
}  // namespace detail

// A new handler with one reference, which the caller owns (pass it on, then Release it).
template <class Interface, class Fn>
Interface* make_handler(const IID& iid, Fn fn) {
  using Handler = typename detail::HandlerOf<Interface, decltype(&Interface::Invoke)>::type;
  return new Handler(iid, std::move(fn));
}

// Owns one reference of a COM object.
template <class T>
class Com {
 public:
  Com() = default;
  explicit Com(T* adopted) : p_(adopted) {}
  Com(const Com& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  Com& operator=(Com other) {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Com() { reset(); }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() {
    reset();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// Takes a string the web view allocated (CoTaskMemAlloc) as UTF-8, and frees it.
std::string take_string(LPWSTR text);

}  // namespace qd::shell::webview2
