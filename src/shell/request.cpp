#include "shell/request.h"

namespace qd::shell {

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (sink_) answer({false, "the command ended without an answer"});
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Responder::~Responder() {
  if (sink_) answer({false, "the command ended without an answer"});
}

void Responder::resolve(std::string result_json) { answer({true, std::move(result_json)}); }

void Responder::reject(std::string error_text) { answer({false, std::move(error_text)}); }

void Responder::answer(Answer answer) {
  Sink sink = std::exchange(sink_, nullptr);
  if (sink) sink(std::move(answer));
}

}  // namespace qd::shell
