/*
 * Gathers the name and payload text of each event in the order they arrive, under one mutex that
 * events() also takes before it returns a copy.
 */
#pragma once
// An event sink that keeps what it was given.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "clipboard/events.h"

namespace qd::clipboard::testing {

class EventRecorder {
 public:
  // The sink points back to this recorder, so the recorder must outlive it.
  EventSink sink() {
    return [this](std::string_view event, std::shared_ptr<const std::string> payload) {
      std::lock_guard lock(mutex_);
      events_.emplace_back(std::string(event), *payload);
    };
  }
  std::vector<std::pair<std::string, std::string>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
};

}  // namespace qd::clipboard::testing
