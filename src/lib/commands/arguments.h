#pragma once
// Decoding a command's arguments from its call, one key at a time, with the invalid-argument
// text "invalid args `KEY` for command `COMMAND`: REASON" as the error. A body decodes its
// arguments in the order of its parameters and answers the first error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "platform/types.h"
#include "records/command_args.h"
#include "shell/request.h"

namespace qd::lib {

// A JSON string.
Expected<std::string> text_arg(const shell::Request& request, std::string_view key);
// true or false.
Expected<bool> boolean_arg(const shell::Request& request, std::string_view key);
// A JSON integer that fits a signed 64-bit window handle ("isize").
Expected<platform::Hwnd> window_handle_arg(const shell::Request& request, std::string_view key);
// A JSON integer that fits 32 signed bits ("i32").
Expected<std::int32_t> i32_arg(const shell::Request& request, std::string_view key);
// A JSON string, or none when the key is missing or null.
Expected<std::optional<std::string>> optional_text_arg(const shell::Request& request,
                                                       std::string_view key);
// An unsigned JSON integer ("usize"), or none when the key is missing or null.
Expected<std::optional<std::uint64_t>> optional_index_arg(const shell::Request& request,
                                                          std::string_view key);

// A record argument, read by the record's own value reader.
template <records::Recorded T>
Expected<T> record_arg(const shell::Request& request, std::string_view key) {
  return records::read_command_arg<T>(request.command, key, request.payload);
}

}  // namespace qd::lib
