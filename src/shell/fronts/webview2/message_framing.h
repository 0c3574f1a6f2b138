#pragma once
// The framing of the web view's message channel (chrome.webview.postMessage one way,
// PostWebMessageAsJson the other):
//
//   page -> front   {"id": <n>, "cmd": "<command>", "args": <arguments>}
//   front -> page   {"id": <n>, "ok": <result JSON>}  or  {"id": <n>, "err": "<error text>"}
//                   {"event": "<name>", "payload": <payload JSON>}
//
// `id` is the page's own number for the call (a whole number from 0 to 2^53), echoed in the
// answer; `args` may be left out (no arguments). The calling window is never part of a message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "records/command_args.h"
#include "records/json_value.h"
#include "shell/event_hub.h"
#include "shell/request.h"

namespace qd::shell::webview2 {

struct PageCall {
  std::uint64_t id = 0;
  std::string command;
  // The arguments as the message's own text, which the call keeps (a clipboard library is over
  // a hundred megabytes): commands read them from it.
  records::CommandPayload args;
};

// A message that is not a call. With an id the page can be answered with the reason; without
// one the message can only be dropped.
struct BadMessage {
  std::optional<std::uint64_t> id;
  std::string reason;
};

// Checks the whole message as JSON, then takes it over as the call's arguments.
Expected<PageCall, BadMessage> read_page_call(std::string json);

std::string answer_message(std::uint64_t id, const Answer& answer);
std::string event_message(const EventMessage& event);

}  // namespace qd::shell::webview2
