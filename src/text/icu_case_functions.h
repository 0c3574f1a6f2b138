#pragma once
// ICU's case-mapping functions as this build reaches them. On Windows ICU is part of the
// executable and they are linked in; on Linux the shared ICU is opened at the first mapping,
// since loading and binding it at every start cost more than the rest of the start before the
// first page can be served, and nothing needs it that early.

#include <unicode/ucasemap.h>

namespace qd::text::detail {

struct IcuCaseFunctions {
  decltype(&ucasemap_open) open;
  decltype(&ucasemap_close) close;
  decltype(&ucasemap_utf8ToLower) to_lower;
  decltype(&ucasemap_utf8ToUpper) to_upper;
};

// None when ICU cannot be reached (its library missing or lacking a function).
const IcuCaseFunctions* icu_case_functions();

}  // namespace qd::text::detail
