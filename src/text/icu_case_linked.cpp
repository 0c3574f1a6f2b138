#include "text/icu_case_functions.h"

namespace qd::text::detail {

const IcuCaseFunctions* icu_case_functions() {
  static const IcuCaseFunctions functions{ucasemap_open, ucasemap_close, ucasemap_utf8ToLower,
                                          ucasemap_utf8ToUpper};
  return &functions;
}

}  // namespace qd::text::detail
