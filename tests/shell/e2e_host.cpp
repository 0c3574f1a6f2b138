// The window shell with a test-only command handler, served by the browser front:
//   echo            answers its argument object
//   fail            fails with the text of its `message` argument
//   emit            emits the event named by `event` with the text `text` as payload
// Every other name is answered as the dock answers it.

#include "records/output_buffer.h"
#include "records/record.h"
#include "records/value_readers.h"
#include "shell/fronts/browser/shell_main.h"

namespace {

using namespace qd::shell;
using qd::records::JsonValue;

void write_value(qd::records::OutputBuffer& out, const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::kNull: qd::records::write_null(out); break;
    case JsonValue::Kind::kBoolean: qd::records::write_boolean(out, value.as_boolean()); break;
    case JsonValue::Kind::kUnsigned: qd::records::write_unsigned(out, value.as_unsigned()); break;
    case JsonValue::Kind::kSigned: qd::records::write_signed(out, value.as_signed()); break;
    case JsonValue::Kind::kFloat: qd::records::write_float(out, value.as_float()); break;
    case JsonValue::Kind::kString: qd::records::write_json_string(out, value.as_string()); break;
    case JsonValue::Kind::kArray: {
      out.push('[');
      bool first = true;
      for (const JsonValue& element : value.as_array()) {
        if (!first) out.push(',');
        first = false;
        write_value(out, element);
      }
      out.push(']');
      break;
    }
    case JsonValue::Kind::kObject: {
      out.push('{');
      bool first = true;
      for (const JsonValue::Member& member : value.as_object()) {
        if (!first) out.push(',');
        first = false;
        qd::records::write_json_string(out, member.key);
        out.push(':');
        write_value(out, member.value);
      }
      out.push('}');
      break;
    }
  }
}

std::string text_argument(const Request& request, const char* key) {
  auto text = qd::records::read_command_arg_with(request.command, key, request.payload,
                                                 qd::records::read_text);
  return text ? *text : std::string();
}

bool handle(Request& request) {
  if (request.command == "echo") {
    qd::records::OutputBuffer out;
    if (const JsonValue* arguments = request.payload.arguments()) write_value(out, *arguments);
    request.responder.resolve(std::move(out).take());
  } else if (request.command == "fail") {
    request.responder.reject(text_argument(request, "message"));
  } else if (request.command == "emit") {
    qd::Status sent = request.app.emit(text_argument(request, "event"),
                                       qd::records::json_quote(text_argument(request, "text")));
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
