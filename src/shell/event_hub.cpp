/*
 * Queues an emitted event on the streams that have a listener for its name, and lets a reader get
 * it by waiting in next, by polling take, or on a callback set with on_ready. The hub's lock
 * guards the stream map and the id counters; a stream's own lock guards its queue, byte count,
 * listeners and closed flag. Where both are held, the hub's is taken first. Closing is final: the
 * queue is emptied and waiters wake.
 */
#include "shell/event_hub.h"

#include <fmt/format.h>

#include <memory>

#include "records/kept_text.h"

namespace qd::shell {

namespace {

std::size_t size_of(const EventMessage& message) {
  return message.event.size() + message.payload_size();
}

}  // namespace

std::string EventMessage::payload_text() const {
  std::string whole;
  whole.reserve(payload_size());
  whole.append(head.view());
  whole.append(payload);
  return whole;
}

Expected<std::optional<EventMessage>> EventStream::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, timeout, [&] { return closed_ || !queue_.empty(); });
  if (closed_) return unexpected(std::string("the event stream is closed"));
  if (queue_.empty()) return std::optional<EventMessage>();
  std::shared_ptr<const EventMessage> message = std::move(queue_.front());
  queue_.pop_front();
  queued_bytes_ -= size_of(*message);
  // Copied, not moved: other streams may still hold the same message.
  return std::optional<EventMessage>(*message);
}

// A closed stream also answers null, its queue having been dropped; closed() tells the two apart.
std::shared_ptr<const EventMessage> EventStream::take() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return nullptr;
  std::shared_ptr<const EventMessage> message = std::move(queue_.front());
  queue_.pop_front();
  queued_bytes_ -= size_of(*message);
  return message;
}

bool EventStream::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void EventStream::on_ready(std::function<void()> ready) {
  bool now = false;
  {
    // Storing the callback and reading the state under one lock leaves no gap: an event pushed
    // earlier is seen here, a later one finds the callback.
    std::lock_guard lock(mutex_);
    ready_callback_ = ready;
    now = closed_ || !queue_.empty();
  }
  if (now && ready) ready();
}

void EventStream::drop_queue() {
  std::deque<std::shared_ptr<const EventMessage>>().swap(queue_);
  queued_bytes_ = 0;
}

void EventStream::push(std::shared_ptr<const EventMessage> message, std::size_t max_events,
                       std::size_t max_bytes) {
  std::function<void()> ready;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    const std::size_t bytes = size_of(*message);
    // The new message counts before it is queued: with 90 bytes waiting and a limit of 100, one of
    // 10 fits, while one of 11 closes the stream and is itself lost.
    if (queue_.size() >= max_events || queued_bytes_ + bytes > max_bytes) {
      closed_ = true;  // nobody reads it: drop the stream rather than grow without bound
      drop_queue();
      // Moved out, so what the callback holds is released after this call; the other branch copies
      // it for later events.
      ready = std::move(ready_callback_);
    } else {
      queue_.push_back(std::move(message));
      queued_bytes_ += bytes;
      ready = ready_callback_;
    }
  }
  ready_.notify_all();
  if (ready) ready();
}

void EventStream::close() {
  std::function<void()> ready;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    drop_queue();
    ready = std::move(ready_callback_);
  }
  ready_.notify_all();
  if (ready) ready();
}

std::shared_ptr<EventStream> EventHub::open_stream(std::string window_label) {
  std::lock_guard lock(mutex_);
  auto stream =
      std::make_shared<EventStream>(fmt::format("s{}", next_stream_++), std::move(window_label));
  streams_.emplace(stream->id(), stream);
  return stream;
}

void EventHub::close_stream(const std::string& stream_id) {
  std::shared_ptr<EventStream> stream;
  {
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(stream_id);
    if (it == streams_.end()) return;
    // This reference keeps the stream alive past the erase, so it can be closed once the hub's
    // lock is released and its callback may call the hub.
    stream = it->second;
    streams_.erase(it);
  }
  stream->close();
}

std::size_t EventHub::open_streams() const {
  std::lock_guard lock(mutex_);
  return streams_.size();
}

Expected<std::uint64_t> EventHub::listen(std::string_view stream_id, std::string event) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(stream_id);
  if (it == streams_.end()) return unexpected(fmt::format("unknown event stream `{}`", stream_id));
  // Ids are unique across the hub. Registering one name twice gives two ids, and the stream
  // listens until both are removed.
  const std::uint64_t id = next_listener_++;
  std::lock_guard stream_lock(it->second->mutex_);
  it->second->listeners_.emplace(id, std::move(event));
  return id;
}

Status EventHub::unlisten(std::string_view stream_id, std::uint64_t listener_id) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(stream_id);
  if (it == streams_.end()) return unexpected(fmt::format("unknown event stream `{}`", stream_id));
  std::lock_guard stream_lock(it->second->mutex_);
  it->second->listeners_.erase(listener_id);
  return {};
}

void EventHub::emit(std::string_view event, std::string payload) {
  emit(event, SharedText(), std::move(payload));
}

void EventHub::emit(std::string_view event, SharedText head, std::string tail) {
  std::shared_ptr<const EventMessage> message;
  std::lock_guard lock(mutex_);
  for (auto& [id, stream] : streams_) {
    bool listens = false;
    {
      std::lock_guard stream_lock(stream->mutex_);
      for (const auto& [listener, name] : stream->listeners_) {
        if (name == event) {
          listens = true;
          break;
        }
      }
    }
    // The payload is moved into a message once, for the first stream that listens; without one,
    // nothing is built.
    if (!listens) continue;
    if (!message) {
      // The last stream done with a large payload gives its string back for the next large text.
      message = std::shared_ptr<const EventMessage>(
          new EventMessage{std::string(event), std::move(tail), std::move(head)},
          [](const EventMessage* sent) {
            std::unique_ptr<EventMessage> owned(const_cast<EventMessage*>(sent));
            records::give_back_large_text(std::move(owned->payload));
          });
    }
    // The hub's lock is still held here, so a ready callback run by push must not call the hub.
    stream->push(message, bounds_.events, bounds_.bytes);
  }
}

void EventHub::close_all() {
  std::map<std::string, std::shared_ptr<EventStream>, std::less<>> streams;
  {
    std::lock_guard lock(mutex_);
    streams.swap(streams_);
  }
  // Closed outside the hub's lock, as in close_stream, since a close may run a callback.
  for (auto& [id, stream] : streams) stream->close();
}

}  // namespace qd::shell
