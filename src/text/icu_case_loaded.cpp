#include <dlfcn.h>
#include <unicode/uvernum.h>

#include <optional>

#include "text/icu_case_functions.h"

// ICU's headers rename every function with the version it was built for ("ucasemap_open" is
// "ucasemap_open_72"); the library exports the renamed ones.
#define QD_ICU_SYMBOL(name) QD_ICU_SYMBOL_TEXT(name)
#define QD_ICU_SYMBOL_TEXT(name) #name

namespace qd::text::detail {
namespace {

template <class Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<IcuCaseFunctions> load_icu_case_functions() {
  void* library = dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  IcuCaseFunctions functions{};
  if (find(library, QD_ICU_SYMBOL(ucasemap_open), functions.open) &&
      find(library, QD_ICU_SYMBOL(ucasemap_close), functions.close) &&
      find(library, QD_ICU_SYMBOL(ucasemap_utf8ToLower), functions.to_lower) &&
      find(library, QD_ICU_SYMBOL(ucasemap_utf8ToUpper), functions.to_upper)) {
    return functions;  // the library stays open for the life of the process
  }
  dlclose(library);
  return std::nullopt;
}

}  // namespace

const IcuCaseFunctions* icu_case_functions() {
  static const std::optional<IcuCaseFunctions> functions = load_icu_case_functions();
  return functions ? &*functions : nullptr;
}

}  // namespace qd::text::detail
