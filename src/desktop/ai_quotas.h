#pragma once
// The four entries of the AI-quota widget: Claude Code, Cursor, OpenAI Codex and Gemini. The
// usage figures are fixed; what is probed on the machine is only whether Claude Code and Cursor
// left their local files here, which decides the name and source of the first two entries.

#include <vector>

#include "records/result_records.h"

namespace qd::desktop {

// Always four entries in the order claude, cursor, openai, gemini; it never fails. Runs wsl.exe
// once and lists one home folder per distribution; nothing is cached between calls.
std::vector<records::AiQuota> get_ai_quotas();

}  // namespace qd::desktop
