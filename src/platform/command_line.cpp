#include "platform/command_line.h"

namespace qd::platform {

std::string quote_windows_argument(std::string_view argument) {
  const bool quote = argument.empty() || argument.find_first_of(" \t\n\v") != std::string::npos;
  std::string out;
  if (quote) out += '"';
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else {
      if (c == '"') out.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    out += c;
  }
  if (quote) {
    out.append(backslashes, '\\');
    out += '"';
  }
  return out;
}

std::string build_windows_command_line(std::string_view program,
                                       const std::vector<std::string>& arguments) {
  std::string line;
  if (program.find_first_of(" \t") != std::string::npos) {
    line += '"';
    line += program;
    line += '"';
  } else {
    line += program;
  }
  for (const auto& argument : arguments) {
    line += ' ';
    line += quote_windows_argument(argument);
  }
  return line;
}

std::vector<std::string> split_windows_command_line(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };

  // The program name: up to the closing quote when it starts with one, else up to a blank.
  std::string program;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') program += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !is_blank(line[i])) program += line[i++];
  }
  out.push_back(std::move(program));

  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string argument;
    bool in_quotes = false;
    while (i < line.size() && (in_quotes || !is_blank(line[i]))) {
      if (line[i] == '\\') {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == '\\') {
          ++backslashes;
          ++i;
        }
        if (i < line.size() && line[i] == '"') {
          argument.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          argument.append(backslashes, '\\');
        }
      } else if (line[i] == '"') {
        if (in_quotes && i + 1 < line.size() && line[i + 1] == '"') {
          argument += '"';
          i += 2;
        } else {
          in_quotes = !in_quotes;
          ++i;
        }
      } else {
        argument += line[i++];
      }
    }
    out.push_back(std::move(argument));
  }
  return out;
}

}  // namespace qd::platform
