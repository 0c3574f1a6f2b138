#include "shell/fronts/webview2/page_channel.h"

#include <spdlog/spdlog.h>

#include <chrono>

#include "shell/app_core.h"
#include "shell/fronts/webview2/message_framing.h"
#include "shell/fronts/webview2/page_address.h"

namespace qd::shell::webview2 {
namespace {

bool names_the_stream(std::string_view command) {
  return command == "plugin:event|listen" || command == "plugin:event|unlisten";
}

// The arguments with "stream" set to the channel's own stream, whatever the page put there.
records::JsonValue with_stream(const records::JsonValue& args, const std::string& stream) {
  if (!args.is_object()) return args;
  records::JsonValue::Object members;
  for (const auto& member : args.as_object()) {
    if (member.key != "stream") members.push_back(member);
  }
  members.push_back({"stream", records::JsonValue(stream)});
  return records::JsonValue(std::move(members));
}

}  // namespace

void PageChannel::Outbox::send_to(std::uint64_t for_document, std::string json) {
  std::lock_guard lock(mutex);
  if (closed || for_document != document) return;
  send(std::move(json));
}

PageChannel::PageChannel(AppHandle app, std::string window_label, Send send)
    : app_(std::move(app)), label_(std::move(window_label)), outbox_(std::make_shared<Outbox>()) {
  outbox_->send = std::move(send);
}

PageChannel::~PageChannel() { close(); }

void PageChannel::stop_stream() {
  std::string old_stream;
  {
    std::lock_guard lock(stream_mutex_);
    old_stream = std::exchange(stream_id_, std::string());
  }
  if (!old_stream.empty()) app_.core()->events.close_stream(old_stream);
  if (pump_.joinable()) pump_.join();
}

void PageChannel::document_started() {
  stop_stream();
  std::uint64_t document = 0;
  {
    std::lock_guard lock(outbox_->mutex);
    if (outbox_->closed) return;
    document = ++outbox_->document;
  }
  std::shared_ptr<EventStream> stream = app_.core()->events.open_stream(label_);
  {
    std::lock_guard lock(stream_mutex_);
    stream_id_ = stream->id();
  }
  pump_ = std::thread([stream, outbox = outbox_, document] {
    for (;;) {
      auto next = stream->next(std::chrono::minutes(1));
      if (!next) return;  // closed
      if (*next) outbox->send_to(document, event_message(**next));
    }
  });
}

void PageChannel::receive(std::string_view source, std::string json) {
  if (!app_path_of(source)) {
    spdlog::warn("a message to the window `{}` from a page outside the application was dropped",
                 label_);
    return;
  }
  std::uint64_t document = 0;
  {
    std::lock_guard lock(outbox_->mutex);
    if (outbox_->closed) return;
    document = outbox_->document;
  }
  auto call = read_page_call(std::move(json));
  if (!call) {
    if (call.error().id) {
      outbox_->send_to(document,
                       answer_message(*call.error().id, {false, call.error().reason, {}}));
    } else {
      spdlog::warn("a message from the window `{}` was dropped: {}", label_, call.error().reason);
    }
    return;
  }
  if (names_the_stream(call->command)) {
    std::lock_guard lock(stream_mutex_);
    call->args = records::CommandPayload(with_stream(*call->args.arguments(), stream_id_));
  }
  Responder responder([outbox = outbox_, document, id = call->id](Answer answer) {
    outbox->send_to(document, answer_message(id, answer));
  });
  app_.core()->deliver(
      Request{std::move(call->command), std::move(call->args), std::move(responder), label_, app_});
}

void PageChannel::close() {
  {
    std::lock_guard lock(outbox_->mutex);
    outbox_->closed = true;
  }
  stop_stream();
}

}  // namespace qd::shell::webview2
