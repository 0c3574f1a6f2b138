#pragma once
// An OLE drag of the test programs: a data object that holds blocks of bytes by clipboard format
// (each handed out as a new HGLOBAL), and a drop source that leaves to its owner when to drop,
// go on or give up. `Count` tells a double which objects stay alive (see com_object.h).

// clang-format off
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
// clang-format on

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "com_object.h"

namespace qd::windows_tests {

inline void count_nothing(const char*, int) {}

template <void (*Count)(const char*, int) = count_nothing>
class DataObject final : public ComObject<IDataObject, Count> {
 public:
  DataObject() : ComObject<IDataObject, Count>("DataObject", {&IID_IDataObject}) {}
  void add(CLIPFORMAT format, std::string bytes) { blocks_.emplace_back(format, std::move(bytes)); }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* wanted, STGMEDIUM* medium) override {
    if (wanted == nullptr || medium == nullptr) return E_INVALIDARG;
    const std::string* bytes = find(*wanted);
    if (bytes == nullptr) return DV_E_FORMATETC;
    const HGLOBAL global = ::GlobalAlloc(GMEM_MOVEABLE, bytes->size() + 1);
    if (global == nullptr) return E_OUTOFMEMORY;
    auto* to = static_cast<char*>(::GlobalLock(global));
    std::memcpy(to, bytes->data(), bytes->size());
    to[bytes->size()] = 0;
    ::GlobalUnlock(global);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = global;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* wanted) override {
    return wanted != nullptr && find(*wanted) != nullptr ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const auto& block : blocks_)
      formats.push_back({block.first, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  const std::string* find(const FORMATETC& wanted) const {
    if ((wanted.tymed & TYMED_HGLOBAL) == 0 || wanted.dwAspect != DVASPECT_CONTENT) return nullptr;
    for (const auto& block : blocks_) {
      if (block.first == wanted.cfFormat) return &block.second;
    }
    return nullptr;
  }
  std::vector<std::pair<CLIPFORMAT, std::string>> blocks_;
};

// `decide(escape pressed, keys held, the effect the target last answered)`: S_OK goes on,
// DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL gives up.
template <void (*Count)(const char*, int) = count_nothing>
class DropSource final : public ComObject<IDropSource, Count> {
 public:
  explicit DropSource(std::function<HRESULT(bool, DWORD, DWORD)> decide)
      : ComObject<IDropSource, Count>("DropSource", {&IID_IDropSource}),
        decide_(std::move(decide)) {}
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    return decide_(escape != FALSE, keys, effect_);
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    effect_ = effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

 private:
  std::function<HRESULT(bool, DWORD, DWORD)> decide_;
  DWORD effect_ = DROPEFFECT_NONE;
};

// The CF_HDROP block of one file: a DROPFILES header, then the wide path ended by two zeros.
inline std::string file_drop_block(const std::wstring& path) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::string block(reinterpret_cast<const char*>(&header), sizeof header);
  block.append(reinterpret_cast<const char*>(path.c_str()), (path.size() + 1) * sizeof(wchar_t));
  block.append(sizeof(wchar_t), '\0');
  return block;
}

}  // namespace qd::windows_tests
