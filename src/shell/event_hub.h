#pragma once
// Named events from the back end to the pages. Each page opens one stream; the page registers
// the event names it listens to (a shell page function), and an emitted event is queued on every
// stream that listens to its name.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace qd::shell {

struct EventMessage {
  std::string event;
  std::string payload;  // JSON text
};

class EventStream {
 public:
  EventStream(std::string id, std::string window_label)
      : id_(std::move(id)), window_label_(std::move(window_label)) {}

  const std::string& id() const { return id_; }
  const std::string& window_label() const { return window_label_; }

  // The next event, or none after the timeout; an error once the stream is closed.
  Expected<std::optional<EventMessage>> next(std::chrono::milliseconds timeout);

 private:
  friend class EventHub;
  void push(EventMessage message);
  void close();

  const std::string id_;
  const std::string window_label_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<EventMessage> queue_;
  std::map<std::uint64_t, std::string> listeners_;  // listener id -> event name
  bool closed_ = false;
};

class EventHub {
 public:
  // A stream that no page reads is closed once this many events wait on it.
  static constexpr std::size_t kMaxQueuedEvents = 4096;

  std::shared_ptr<EventStream> open_stream(std::string window_label);
  void close_stream(const std::string& stream_id);
  std::size_t open_streams() const;

  // Registers an event name for a stream; answers the listener id.
  Expected<std::uint64_t> listen(std::string_view stream_id, std::string event);
  Status unlisten(std::string_view stream_id, std::uint64_t listener_id);

  void emit(std::string_view event, const std::string& payload);
  // Closes every stream (the application ends).
  void close_all();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<EventStream>, std::less<>> streams_;
  std::uint64_t next_stream_ = 1;
  std::uint64_t next_listener_ = 1;
};

}  // namespace qd::shell
