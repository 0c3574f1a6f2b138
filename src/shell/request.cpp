#include "shell/request.h"

namespace qd::shell {

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (sink_) answer({false, "the command ended without an answer", {}});
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Responder::~Responder() {
  if (sink_) answer({false, "the command ended without an answer", {}});
}

std::string Answer::text() const {
  std::string whole;
  whole.reserve(head.size() + body.size());
  whole.append(head.view());
  whole.append(body);
  return whole;
}

void Responder::resolve(std::string result_json) { answer({true, std::move(result_json), {}}); }

void Responder::resolve(SharedText head, std::string tail_json) {
  answer({true, std::move(tail_json), std::move(head)});
}

void Responder::reject(std::string error_text) { answer({false, std::move(error_text), {}}); }

void Responder::answer(Answer answer) {
  Sink sink = std::exchange(sink_, nullptr);
  if (sink) sink(std::move(answer));
}

}  // namespace qd::shell
