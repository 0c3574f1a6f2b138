#pragma once
// The revision that a data file's load answer or update event ends with ("revision":N).

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "records/json_value.h"

namespace qd::test_support {

inline std::uint64_t revision_in(std::string_view answer) {
  const auto value = records::parse_json_value(answer);
  const auto* revision = value ? value->find("revision") : nullptr;
  const bool found = revision && revision->kind() == records::JsonValue::Kind::kUnsigned;
  EXPECT_TRUE(found) << answer;
  return found ? revision->as_unsigned() : 0;
}

}  // namespace qd::test_support
