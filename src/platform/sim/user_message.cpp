// Messages for the person at the terminal: standard output or standard error.

#include "platform/user_message.h"

#include <cstdio>

namespace qd::platform {

void show_user_message(std::string_view text, UserMessageKind kind) {
  std::FILE* stream = kind == UserMessageKind::information ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace qd::platform
