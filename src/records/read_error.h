#pragma once
// The error of a reader that works on JSON text: the message with its position appended, and the
// position itself for callers that want to point at it.

#include <cstddef>
#include <string>

namespace qd::records {

struct ReadError {
  // The whole text, e.g. "missing field `theme` at line 1 column 2".
  std::string message;
  // Line from 1; column in bytes of that line, up to the last byte the reader took or looked at.
  std::size_t line = 0;
  std::size_t column = 0;
};

}  // namespace qd::records
