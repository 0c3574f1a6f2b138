#pragma once
// The message channel of one web view. Calls from its page reach the shell as calls of the
// window the web view belongs to: the label the capabilities are checked against is the one the
// channel was made with, never anything the page sends, so no page can borrow another window's
// rights. Answers go back to the page that asked; the events the page listens to are sent on the
// channel's own event stream, which the channel names in the page's listen calls itself.
//
// Each new document of the web view gets a fresh event stream, and answers still due to the
// document before are dropped (the new page reuses the call numbers).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "shell/app_handle.h"
#include "shell/event_hub.h"

namespace qd::shell::webview2 {

class PageChannel {
 public:
  // Hands a message to the web view (from any thread: it must only pass the text on).
  using Send = std::function<void(std::string json)>;

  PageChannel(AppHandle app, std::string window_label, Send send);
  ~PageChannel();
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

  const std::string& window_label() const { return label_; }

  // A new document starts loading.
  void document_started();
  // A message posted by the document at `source`. Messages from outside the application's
  // origin, and messages that are not calls and carry no call id, are dropped (and logged).
  // The message is taken over: the call's arguments are read from its text.
  void receive(std::string_view source, std::string json);
  // Nothing more is sent; the event stream closes.
  void close();

 private:
  // What answers in flight need after the channel is gone.
  struct Outbox {
    std::mutex mutex;
    std::uint64_t document = 0;
    bool closed = false;
    Send send;
    // Sends the text if the document it was meant for is still the current one.
    void send_to(std::uint64_t for_document, std::string json);
  };

  void stop_stream();  // the old stream closes and its pump ends

  AppHandle app_;
  const std::string label_;
  std::shared_ptr<Outbox> outbox_;
  std::mutex stream_mutex_;
  std::string stream_id_;  // empty before the first document
  std::thread pump_;
};

}  // namespace qd::shell::webview2
