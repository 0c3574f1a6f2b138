#pragma once
// An event stream of the shell sent as Server-Sent Events: first a `quorin-shell:stream` message
// that names the stream, then each event as `event: <name>` and `data: <payload>` lines. The
// payload is written straight from the message that every stream it was queued on shares; no
// stream keeps a copy of its own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/event_hub.h"
#include "shell/fronts/browser/loopback_server.h"

namespace qd::shell {

class AppCore;

class EventStreamSource final : public HttpStreamSource {
 public:
  // `ended` runs once the stream is over, however it ended.
  EventStreamSource(std::weak_ptr<AppCore> core, std::shared_ptr<EventStream> stream,
                    std::function<void()> ended = {});
  ~EventStreamSource() override;

  void start(std::function<void()> more) override;
  bool next(std::vector<SharedBytes>& pieces) override;
  // Closes the stream in the hub and gives its memory back to the system.
  void finished() override;

 private:
  std::weak_ptr<AppCore> core_;
  std::shared_ptr<EventStream> stream_;
  std::function<void()> ended_;
  bool announced_ = false;
  bool finished_ = false;
};

// Appends the pieces of one SSE message; every line of the payload gets its own data field.
void append_sse_message(std::vector<SharedBytes>& pieces, std::shared_ptr<const EventMessage> message);

}  // namespace qd::shell
