#pragma once
// One call of a command by a page: its name, its payload, the window that made it and the
// one-shot channel through which it is answered.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "records/command_args.h"
#include "records/record.h"
#include "shell/app_handle.h"
#include "shell/shared_text.h"
#include "shell/window.h"

namespace qd::shell {

// The answer of a call: compact JSON text of the result, or an error text (sent to the page as
// a JSON string). A large result may begin with a text shared with others (`head`, a stored
// library's text), which the fronts send from where it is kept: the result is then `head`
// followed by `body`.
struct Answer {
  bool ok = true;
  std::string body;
  SharedText head;

  // The whole result or error text, in one string.
  std::string text() const;
};

// The answer channel of one call. Answering consumes it: a second answer is ignored. A
// responder dropped without an answer answers with an error, so no page ever waits forever.
class Responder {
 public:
  using Sink = std::function<void(Answer)>;

  Responder() = default;
  explicit Responder(Sink sink) : sink_(std::move(sink)) {}
  Responder(Responder&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
  Responder& operator=(Responder&& other) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void resolve(std::string result_json);  // compact JSON of the result
  // The same, as a shared text followed by a text of its own.
  void resolve(SharedText head, std::string tail_json);
  void reject(std::string error_text);
  bool answered() const { return !sink_; }

 private:
  void answer(Answer answer);
  Sink sink_;
};

struct Request {
  std::string command;
  // The arguments: the JSON the page sent (normally the object of named arguments), as its
  // checked text or as a parsed value, or raw bytes.
  records::CommandPayload payload;
  Responder responder;
  std::string window_label;  // the calling window
  AppHandle app;

  // The calling window, when it still exists.
  std::optional<Window> window() const { return app.get_window(window_label); }
};

// Answers a call with a command's outcome: the compact JSON of its value, or its error text.
template <class T>
void answer(Responder& responder, const Expected<T>& outcome) {
  if (outcome) {
    responder.resolve(records::to_json(*outcome));
  } else {
    responder.reject(outcome.error());
  }
}
// A command without a value answers null.
inline void answer(Responder& responder, const Status& outcome) {
  if (outcome) {
    responder.resolve("null");
  } else {
    responder.reject(outcome.error());
  }
}

// The application's command handler. It answers the call (now or from a task) and returns true,
// or returns false for a name that is not one of its commands, leaving the responder untouched;
// the shell then answers "Command <name> not found".
using CommandHandler = std::function<bool(Request&)>;

}  // namespace qd::shell
