#include "shell/page_functions.h"

#include <fmt/format.h>

#include "manifest/permissions.h"
#include "shell/app_core.h"
#include "shell/flat_json.h"

namespace qd::shell {
namespace {

using Arguments = std::map<std::string, FlatValue>;

template <class T>
Expected<T> argument(const Arguments& args, const std::string& command, const char* key) {
  const auto it = args.find(key);
  if (it == args.end()) {
    return unexpected(fmt::format("command {} missing required key {}", command, key));
  }
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return unexpected(fmt::format("command {}: invalid type for key {}", command, key));
}

Expected<std::string> listen(AppCore& core, const Request& request, const Arguments& args) {
  auto event = argument<std::string>(args, request.command, "event");
  if (!event) return unexpected(event.error());
  auto stream = argument<std::string>(args, request.command, "stream");
  if (!stream) return unexpected(stream.error());
  if (!is_valid_event_name(*event)) {
    return unexpected(fmt::format("invalid event name `{}`", *event));
  }
  auto id = core.events.listen(*stream, std::move(*event));
  if (!id) return unexpected(id.error());
  return std::to_string(*id);
}

Expected<std::string> unlisten(AppCore& core, const Request& request, const Arguments& args) {
  auto stream = argument<std::string>(args, request.command, "stream");
  if (!stream) return unexpected(stream.error());
  auto id = argument<std::int64_t>(args, request.command, "eventId");
  if (!id) return unexpected(id.error());
  Status removed = core.events.unlisten(*stream, static_cast<std::uint64_t>(*id));
  if (!removed) return unexpected(removed.error());
  return std::string("null");
}

Expected<std::string> close_resource(const Request& request, const Arguments& args) {
  auto rid = argument<std::int64_t>(args, request.command, "rid");
  if (!rid) return unexpected(rid.error());
  // The shell hands no resource handles to the pages, so no id names one.
  return unexpected(fmt::format("resource id {} is invalid", *rid));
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
  const bool served = request.command == "plugin:event|listen" ||
                      request.command == "plugin:event|unlisten" ||
                      request.command == "plugin:resources|close";
  if (!served) {
    request.responder.reject(fmt::format("Command {} not found", request.command));
    return;
  }
  if (request.payload.kind != Payload::Kind::kJson) {
    request.responder.reject(fmt::format("command {} expects JSON arguments", request.command));
    return;
  }
  auto args = read_flat_object(request.payload.data);
  if (!args) {
    request.responder.reject(
        fmt::format("invalid args for command `{}`: {}", request.command, args.error()));
    return;
  }
  Expected<std::string> result = request.command == "plugin:event|listen"
                                     ? listen(core, request, *args)
                                 : request.command == "plugin:event|unlisten"
                                     ? unlisten(core, request, *args)
                                     : close_resource(request, *args);
  if (result) {
    request.responder.resolve(std::move(*result));
  } else {
    request.responder.reject(std::move(result).error());
  }
}

}  // namespace qd::shell
