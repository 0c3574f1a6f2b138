#include "text/unicode_case.h"

#include <unicode/ucasemap.h>

#include <cstdint>

namespace qd::text {
namespace {

// One case map of the root locale for the process; ICU's case maps are safe to share between
// threads for the mapping calls used here.
class RootCaseMap {
 public:
  RootCaseMap() {
    UErrorCode status = U_ZERO_ERROR;
    map_ = ucasemap_open("", 0, &status);
    if (U_FAILURE(status)) map_ = nullptr;
  }
  ~RootCaseMap() { ucasemap_close(map_); }
  RootCaseMap(const RootCaseMap&) = delete;
  RootCaseMap& operator=(const RootCaseMap&) = delete;

  const UCaseMap* get() const { return map_; }

 private:
  UCaseMap* map_ = nullptr;
};

const UCaseMap* root_case_map() {
  static const RootCaseMap map;
  return map.get();
}

using Mapping = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

std::optional<std::size_t> map_case(Mapping mapping, std::string_view text, char* out,
                                    std::size_t capacity) {
  const UCaseMap* map = root_case_map();
  if (map == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = mapping(map, out, static_cast<int32_t>(capacity), text.data(),
                                 static_cast<int32_t>(text.size()), &status);
  // Overflow reports the length needed; a missing terminator is no error for a sized buffer.
  if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING ||
      U_SUCCESS(status)) {
    return static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> to_lower_utf8(std::string_view text, char* out, std::size_t capacity) {
  return map_case(ucasemap_utf8ToLower, text, out, capacity);
}

std::optional<std::size_t> to_upper_utf8(std::string_view text, char* out, std::size_t capacity) {
  return map_case(ucasemap_utf8ToUpper, text, out, capacity);
}

std::optional<std::string> to_upper(std::string_view text) {
  std::string upper(text.size(), '\0');
  auto length = to_upper_utf8(text, upper.data(), upper.size());
  if (length && *length > upper.size()) {
    upper.resize(*length);
    length = to_upper_utf8(text, upper.data(), upper.size());
  }
  if (!length) return std::nullopt;
  upper.resize(*length);
  return upper;
}

}  // namespace qd::text
