#include "shell/event_hub.h"

#include <fmt/format.h>

namespace qd::shell {

Expected<std::optional<EventMessage>> EventStream::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, timeout, [&] { return closed_ || !queue_.empty(); });
  if (closed_) return unexpected(std::string("the event stream is closed"));
  if (queue_.empty()) return std::optional<EventMessage>();
  EventMessage message = std::move(queue_.front());
  queue_.pop_front();
  return std::optional<EventMessage>(std::move(message));
}

void EventStream::push(EventMessage message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    if (queue_.size() >= EventHub::kMaxQueuedEvents) {
      closed_ = true;  // nobody reads it: drop the stream rather than grow without bound
      queue_.clear();
    } else {
      queue_.push_back(std::move(message));
    }
  }
  ready_.notify_all();
}

void EventStream::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

std::shared_ptr<EventStream> EventHub::open_stream(std::string window_label) {
  std::lock_guard lock(mutex_);
  auto stream = std::make_shared<EventStream>(fmt::format("s{}", next_stream_++),
                                              std::move(window_label));
  streams_.emplace(stream->id(), stream);
  return stream;
}

void EventHub::close_stream(const std::string& stream_id) {
  std::shared_ptr<EventStream> stream;
  {
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(stream_id);
    if (it == streams_.end()) return;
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

void EventHub::emit(std::string_view event, const std::string& payload) {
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
    if (listens) stream->push({std::string(event), payload});
  }
}

void EventHub::close_all() {
  std::map<std::string, std::shared_ptr<EventStream>, std::less<>> streams;
  {
    std::lock_guard lock(mutex_);
    streams.swap(streams_);
  }
  for (auto& [id, stream] : streams) stream->close();
}

}  // namespace qd::shell
