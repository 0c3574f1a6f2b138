// The window shell with a test-only command handler, served by the browser front:
//   echo            answers its argument object unchanged
//   fail            fails with the text of its `message` argument
//   emit            emits the event named by `event` with the text `text` as payload
// Every other name is answered as the dock answers it.

#include "shell/flat_json.h"
#include "shell/fronts/browser/shell_main.h"

namespace {

using namespace qd::shell;

std::string text_argument(const Request& request, const char* key) {
  auto args = read_flat_object(request.payload.data);
  if (!args) return {};
  const auto it = args->find(key);
  if (it == args->end()) return {};
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : std::string();
}

bool handle(Request& request) {
  if (request.command == "echo") {
    request.responder.resolve(request.payload.data);
  } else if (request.command == "fail") {
    request.responder.reject(text_argument(request, "message"));
  } else if (request.command == "emit") {
    qd::Status sent = request.app.emit(text_argument(request, "event"),
                                   quote_json_string(text_argument(request, "text")));
    if (sent) {
      request.responder.resolve("null");
    } else {
      request.responder.reject(sent.error());
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ShellParts parts;
  parts.builder.invoke_handler(handle);
  return run_shell_main(argc, argv, std::move(parts));
}
