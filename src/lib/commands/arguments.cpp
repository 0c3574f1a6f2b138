#include "lib/commands/arguments.h"

#include <limits>

#include "records/value_readers.h"

namespace qd::lib {
namespace {

Expected<std::int64_t> read_window_handle(const records::JsonValue& value) {
  return records::read_signed(value, std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max(), "isize");
}

Expected<std::int64_t> read_i32(const records::JsonValue& value) {
  return records::read_signed(value, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max(), "i32");
}

Expected<std::uint64_t> read_index(const records::JsonValue& value) {
  return records::read_unsigned(value, std::numeric_limits<std::uint64_t>::max(), "usize");
}

}  // namespace

Expected<std::string> text_arg(const shell::Request& request, std::string_view key) {
  return records::read_command_arg_with(request.command, key, request.payload, records::read_text);
}

Expected<bool> boolean_arg(const shell::Request& request, std::string_view key) {
  return records::read_command_arg_with(request.command, key, request.payload,
                                        records::read_boolean);
}

Expected<platform::Hwnd> window_handle_arg(const shell::Request& request, std::string_view key) {
  return records::read_command_arg_with(request.command, key, request.payload, read_window_handle);
}

Expected<std::int32_t> i32_arg(const shell::Request& request, std::string_view key) {
  auto value = records::read_command_arg_with(request.command, key, request.payload, read_i32);
  if (!value) return unexpected(std::move(value).error());
  return static_cast<std::int32_t>(*value);
}

Expected<std::optional<std::string>> optional_text_arg(const shell::Request& request,
                                                       std::string_view key) {
  return records::read_optional_command_arg_with(request.command, key, request.payload,
                                                 records::read_text);
}

Expected<std::optional<std::uint64_t>> optional_index_arg(const shell::Request& request,
                                                          std::string_view key) {
  return records::read_optional_command_arg_with(request.command, key, request.payload, read_index);
}

}  // namespace qd::lib
