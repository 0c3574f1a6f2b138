#include "text/unicode_case.h"

#include <cstdint>

#include "text/icu_case_functions.h"

namespace qd::text {
namespace {

// One case map of the root locale for the process; ICU's case maps are safe to share between
// threads for the mapping calls used here.
class RootCaseMap {
 public:
  RootCaseMap() : icu_(detail::icu_case_functions()) {
    if (icu_ == nullptr) return;
    UErrorCode status = U_ZERO_ERROR;
    map_ = icu_->open("", 0, &status);
    if (U_FAILURE(status)) map_ = nullptr;
  }
  ~RootCaseMap() {
    if (map_ != nullptr) icu_->close(map_);
  }
  RootCaseMap(const RootCaseMap&) = delete;
  RootCaseMap& operator=(const RootCaseMap&) = delete;

  const UCaseMap* get() const { return map_; }
  const detail::IcuCaseFunctions& icu() const { return *icu_; }

 private:
  const detail::IcuCaseFunctions* icu_;
  UCaseMap* map_ = nullptr;
};

const RootCaseMap& root_case_map() {
  static const RootCaseMap map;
  return map;
}

enum class Case { kLower, kUpper };

std::optional<std::size_t> map_case(Case target, std::string_view text, char* out,
                                    std::size_t capacity) {
  const RootCaseMap& map = root_case_map();
  if (map.get() == nullptr) return std::nullopt;
  const auto mapping = target == Case::kLower ? map.icu().to_lower : map.icu().to_upper;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = mapping(map.get(), out, static_cast<int32_t>(capacity), text.data(),
                                 static_cast<int32_t>(text.size()), &status);
  // Overflow reports the length needed; a missing terminator is no error for a sized buffer.
  if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING ||
      U_SUCCESS(status)) {
    return static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

std::optional<std::string> mapped(Case target, std::string_view text) {
  std::string out(text.size(), '\0');
  auto length = map_case(target, text, out.data(), out.size());
  if (length && *length > out.size()) {
    out.resize(*length);
    length = map_case(target, text, out.data(), out.size());
  }
  if (!length) return std::nullopt;
  out.resize(*length);
  return out;
}

}  // namespace

std::optional<std::size_t> to_lower_utf8(std::string_view text, char* out, std::size_t capacity) {
  return map_case(Case::kLower, text, out, capacity);
}

std::optional<std::size_t> to_upper_utf8(std::string_view text, char* out, std::size_t capacity) {
  return map_case(Case::kUpper, text, out, capacity);
}

std::optional<std::string> to_lower(std::string_view text) { return mapped(Case::kLower, text); }

std::optional<std::string> to_upper(std::string_view text) { return mapped(Case::kUpper, text); }

}  // namespace qd::text
