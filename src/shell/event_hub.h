#pragma once
// Named events from the back end to the pages. Each page opens one stream; the page registers
// the event names it listens to (a shell page function), and an emitted event is queued on every
// stream that listens to its name: one message, shared by all of them.
//
// A stream that its page does not read is closed, its queue dropped, once it holds too many
// events or too many bytes: one page that stops reading must not hold the process's memory. The
// byte bound leaves room for two of the largest events, so an event that a page reads is never
// what closes its stream, however large the library it carries.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/data_limits.h"
#include "base/expected.h"
#include "shell/shared_text.h"

namespace qd::shell {

// An event's payload is JSON text: `payload`, after `head` when the payload begins with a text
// shared with others (a stored library's text, sent to every window from where it is kept).
struct EventMessage {
  std::string event;
  std::string payload;
  SharedText head;

  std::size_t payload_size() const { return head.size() + payload.size(); }
  // The whole payload, in one string.
  std::string payload_text() const;
};

class EventStream {
 public:
  EventStream(std::string id, std::string window_label)
      : id_(std::move(id)), window_label_(std::move(window_label)) {}

  const std::string& id() const { return id_; }
  const std::string& window_label() const { return window_label_; }

  // The next event, or none after the timeout; an error once the stream is closed.
  Expected<std::optional<EventMessage>> next(std::chrono::milliseconds timeout);
  // The next queued event without waiting, none when the queue is empty. The message is shared
  // with the other streams it was queued on.
  std::shared_ptr<const EventMessage> take();
  bool closed() const;
  // `ready` is called whenever an event is queued or the stream closes (and at once when either
  // happened before), on the thread that did it and outside the stream's lock.
  void on_ready(std::function<void()> ready);

 private:
  friend class EventHub;
  // Queues the message unless the queue would pass a bound: then the stream closes.
  void push(std::shared_ptr<const EventMessage> message, std::size_t max_events,
            std::size_t max_bytes);
  void close();
  // With the lock held: drops the queue and its memory.
  void drop_queue();

  const std::string id_;
  const std::string window_label_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<const EventMessage>> queue_;
  std::size_t queued_bytes_ = 0;
  std::function<void()> ready_callback_;
  std::map<std::uint64_t, std::string> listeners_;  // listener id -> event name
  bool closed_ = false;
};

class EventHub {
 public:
  // A stream that no page reads is closed once more than this many events, or this many bytes
  // of them, would wait on it. The bytes hold two of the largest events (a whole library each),
  // one being read and the next: far more than a page that reads ever leaves waiting.
  struct Bounds {
    std::size_t events = 4096;
    std::size_t bytes = 2 * kMaxEventBytes;
  };

  EventHub() = default;
  explicit EventHub(Bounds bounds) : bounds_(bounds) {}

  std::shared_ptr<EventStream> open_stream(std::string window_label);
  void close_stream(const std::string& stream_id);
  std::size_t open_streams() const;

  // Registers an event name for a stream; answers the listener id.
  Expected<std::uint64_t> listen(std::string_view stream_id, std::string event);
  Status unlisten(std::string_view stream_id, std::uint64_t listener_id);

  void emit(std::string_view event, std::string payload);
  // An event whose payload is `head` followed by `tail`.
  void emit(std::string_view event, SharedText head, std::string tail);
  // Closes every stream (the application ends).
  void close_all();

 private:
  const Bounds bounds_{};
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<EventStream>, std::less<>> streams_;
  std::uint64_t next_stream_ = 1;
  std::uint64_t next_listener_ = 1;
};

}  // namespace qd::shell
