#pragma once
// A COM object of a test double: it implements `Top` and the interfaces it derives from (one
// chain, one vtable), answers QueryInterface for the ids it is given, counts its references, and
// tells `Count` when an object of its kind is made (+1) and deleted (-1), so that a double can
// report what its host left alive.

#include <windows.h>

#include <atomic>
#include <initializer_list>
#include <vector>

namespace qd::windows_tests {

// COM interfaces have no virtual destructor by design: an object deletes itself in Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Top, void (*Count)(const char* kind, int change)>
class ComObject : public Top {
 public:
  ComObject(const char* kind, std::initializer_list<const IID*> ids) : kind_(kind), ids_(ids) {
    Count(kind_, 1);
  }
  virtual ~ComObject() { Count(kind_, -1); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    bool known = IsEqualIID(riid, IID_IUnknown);
    for (const IID* id : ids_) known = known || IsEqualIID(riid, *id);
    if (!known) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Top*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  const char* kind_;
  std::vector<const IID*> ids_;
  std::atomic<ULONG> references_ = 1;
};
#pragma GCC diagnostic pop

}  // namespace qd::windows_tests
