/*
 * Turns the shell's window notifications into web views, one per native window, each paired with a
 * channel that carries its page's messages. Creation and closing are queued to the host's thread,
 * which alone touches the map of hosted windows; stopping waits for that thread instead.
 */
#include "shell/fronts/webview2/webview2_front.h"

#include <spdlog/spdlog.h>

namespace qd::shell::webview2 {

WebViewFront::WebViewFront(std::shared_ptr<WebViewHost> host) : host_(std::move(host)) {}

WebViewFront::~WebViewFront() { stop(); }

Status WebViewFront::start(const AppHandle& app) {
  app_ = app;
  return {};
}

void WebViewFront::window_created(const Window& window) {
  auto native = window.native_handle();
  if (!native) {
    spdlog::error("the window `{}` gets no web view: {}", window.label(), native.error());
    return;
  }
  // The work takes its own label, handle and address, so it needs nothing of `window` when it runs
  // later.
  host_->post([this, label = window.label(), native = *native,
               address = page_address(window.definition())]() mutable {
    open(std::move(label), native, std::move(address));
  });
}

void WebViewFront::window_shown(const Window&) {}

void WebViewFront::window_destroyed(std::string_view label) {
  host_->post([this, label = std::string(label)] {
    const auto it = hosted_.find(label);
    if (it == hosted_.end()) return;
    it->second.channel->close();
    // The view's events hold the channel by raw pointer, so the view closes before the erase
    // destroys the channel.
    it->second.slot->view.reset();
    hosted_.erase(it);
  });
}

void WebViewFront::stop() {
  // Makes a second stop harmless: the destructor calls it again.
  if (!app_) return;
  host_->run([this] { close_all(); });
  host_->shut_down();
  app_.reset();  // the application owns this front: let it go
}

void WebViewFront::open(std::string label, NativeWindow native, std::string address) {
  // An open that runs after stop finds no application and makes nothing.
  if (!app_) return;
  auto slot = std::make_shared<Slot>();
  auto send = [host = host_, weak = std::weak_ptr<Slot>(slot)](std::string json) {
    // An answer may come from a channel whose view is gone or not yet made; the weak slot lets it
    // be dropped.
    host->post([weak, json = std::move(json)] {
      if (auto live = weak.lock(); live && live->view) live->view->post_json(json);
    });
  };
  auto channel = std::make_unique<PageChannel>(*app_, label, std::move(send));

  WebViewEvents events;
  PageChannel* page = channel.get();
  events.message = [page](std::string_view source, std::string json) {
    page->receive(source, std::move(json));
  };
  events.resource = [manifest = &app_->manifest()](std::string_view requested) {
    return answer_web_resource(*manifest, requested);
  };
  events.navigation_starting = [label](std::string_view target) {
    if (!app_path_of(target)) {
      spdlog::warn("the window `{}` may not leave the application for another address", label);
      return false;
    }
    return true;
  };
  events.document_loading = [page] { page->document_started(); };

  auto view = host_->create(native, address, std::move(events));
  if (!view) {
    spdlog::error("the window `{}` gets no web view: {}", label, view.error());
    // Slot and channel die here unrecorded, so window_destroyed later finds nothing to close.
    return;
  }
  slot->view = std::move(*view);
  hosted_.emplace(label, Hosted{std::move(slot), std::move(channel)});
}

void WebViewFront::close_all() {
  for (auto& [label, hosted] : hosted_) {
    hosted.channel->close();
    hosted.slot->view.reset();
  }
  hosted_.clear();
}

}  // namespace qd::shell::webview2
