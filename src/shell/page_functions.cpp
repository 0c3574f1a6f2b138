#include "shell/page_functions.h"

#include <fmt/format.h>

#include "manifest/permissions.h"
#include "records/record.h"
#include "records/value_readers.h"
#include "shell/app_core.h"

namespace qd::shell {
namespace {

Expected<std::string> read_id(const Request& request, const char* key) {
  return records::read_command_arg_with(request.command, key, request.payload,
                                        records::read_text);
}

Expected<std::uint64_t> read_number(const Request& request, const char* key) {
  return records::read_command_arg_with(
      request.command, key, request.payload, [](const records::JsonValue& value) {
        return records::read_unsigned(value, UINT64_MAX, "u64");
      });
}

Expected<std::string> listen(AppCore& core, const Request& request) {
  auto event = read_id(request, "event");
  if (!event) return unexpected(event.error());
  auto stream = read_id(request, "stream");
  if (!stream) return unexpected(stream.error());
  if (!is_valid_event_name(*event)) {
    return unexpected(fmt::format("invalid event name `{}`", *event));
  }
  auto id = core.events.listen(*stream, std::move(*event));
  if (!id) return unexpected(id.error());
  return records::to_json(*id);
}

Expected<std::string> unlisten(AppCore& core, const Request& request) {
  auto stream = read_id(request, "stream");
  if (!stream) return unexpected(stream.error());
  auto id = read_number(request, "eventId");
  if (!id) return unexpected(id.error());
  Status removed = core.events.unlisten(*stream, *id);
  if (!removed) return unexpected(removed.error());
  return std::string("null");
}

Expected<std::string> close_resource(const Request& request) {
  auto rid = read_number(request, "rid");
  if (!rid) return unexpected(rid.error());
  // The shell hands no resource handles to the pages, so no id names one.
  return unexpected(fmt::format("resource id {} is invalid", *rid));
}

// The title of the asking window's definition: a page in a browser shows it as its window title.
Expected<std::string> window_title(AppCore& core, const Request& request) {
  std::lock_guard lock(core.windows_mutex);
  const auto window = core.windows.find(request.window_label);
  if (window == core.windows.end()) {
    return unexpected(fmt::format("window not found: {}", request.window_label));
  }
  return records::to_json(window->second->definition.title);
}

}  // namespace

void handle_page_function(AppCore& core, Request& request) {
  Status allowed = manifest::check_page_call(core.manifest.allowed_commands, request.command,
                                             request.window_label,
                                             manifest::ExecutionContext::kLocal);
  if (!allowed) {
    request.responder.reject(std::move(allowed).error());
    return;
  }
  Expected<std::string> result = unexpected(fmt::format("Command {} not found", request.command));
  if (request.command == "plugin:event|listen") {
    result = listen(core, request);
  } else if (request.command == "plugin:event|unlisten") {
    result = unlisten(core, request);
  } else if (request.command == "plugin:resources|close") {
    result = close_resource(request);
  } else if (request.command == "plugin:app|version") {
    result = records::to_json(core.manifest.version);
  } else if (request.command == "plugin:window|title") {
    result = window_title(core, request);
  }
  if (result) {
    request.responder.resolve(std::move(*result));
  } else {
    request.responder.reject(std::move(result).error());
  }
}

}  // namespace qd::shell
