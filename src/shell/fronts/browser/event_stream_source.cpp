#include "shell/fronts/browser/event_stream_source.h"

#include <algorithm>

#include "records/record.h"
#include "shell/app_core.h"
#include "shell/fronts/browser/free_memory.h"

namespace qd::shell {
namespace {

// One write takes the queued events up to about this many bytes.
constexpr std::size_t kBatchBytes = 1 << 20;

SharedBytes text(std::string_view constant) { return {nullptr, constant}; }

}  // namespace

void append_sse_message(std::vector<SharedBytes>& pieces,
                        std::shared_ptr<const EventMessage> message) {
  pieces.push_back(text("event: "));
  pieces.push_back({message, message->event});
  pieces.push_back(text("\ndata: "));
  // The payload's two parts are one text: a line may run from the shared head into the rest.
  for (const std::string_view part : {message->head.view(), std::string_view(message->payload)}) {
    for (std::size_t start = 0; start < part.size();) {
      const std::size_t end = std::min(part.find('\n', start), part.size());
      if (end > start) pieces.push_back({message, part.substr(start, end - start)});
      if (end < part.size()) pieces.push_back(text("\ndata: "));
      start = end + 1;
    }
  }
  pieces.push_back(text("\n\n"));
}

EventStreamSource::EventStreamSource(std::weak_ptr<AppCore> core,
                                     std::shared_ptr<EventStream> stream,
                                     std::function<void()> ended)
    : core_(std::move(core)), stream_(std::move(stream)), ended_(std::move(ended)) {}

EventStreamSource::~EventStreamSource() { finished(); }

void EventStreamSource::start(std::function<void()> more) { stream_->on_ready(std::move(more)); }

bool EventStreamSource::next(std::vector<SharedBytes>& pieces) {
  if (!announced_) {
    announced_ = true;
    append_sse_message(pieces, std::make_shared<const EventMessage>(EventMessage{
                                   "quorin-shell:stream", records::json_quote(stream_->id()), {}}));
    return true;
  }
  std::size_t batched = 0;
  while (batched < kBatchBytes) {
    std::shared_ptr<const EventMessage> message = stream_->take();
    if (!message) break;
    batched += message->event.size() + message->payload_size();
    append_sse_message(pieces, std::move(message));
  }
  return batched > 0 || !stream_->closed();
}

void EventStreamSource::finished() {
  if (finished_) return;
  finished_ = true;
  stream_->on_ready(nullptr);
  if (auto core = core_.lock()) core->events.close_stream(stream_->id());
  if (ended_) ended_();
  give_back_free_memory();
}

}  // namespace qd::shell
