#pragma once
// The state behind App, AppHandle and Window (internal to the shell).

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "manifest/app_manifest.h"
#include "shell/app_handle.h"
#include "shell/desktop_binding.h"
#include "shell/event_hub.h"
#include "shell/event_loop.h"
#include "shell/front.h"
#include "shell/request.h"
#include "shell/task_pool.h"
#include "shell/tray.h"
#include "shell/window.h"

namespace qd::shell {

using SetupRoutine = std::function<Status(const AppHandle&)>;

// The frame a decorated window adds around its client area, at scale 1.
struct FrameInsets {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowRecord {
  std::string label;
  manifest::WindowDefinition definition;
  NativeWindow native = 0;
  FrameInsets frame;       // physical pixels
  double scale = 1.0;      // of the monitor the window was created on
  bool destroyed = false;  // event-loop thread only
};

struct AppCore : std::enable_shared_from_this<AppCore> {
  AppCore(manifest::AppManifest manifest, std::shared_ptr<DesktopBinding> desktop,
          std::size_t task_threads);

  manifest::AppManifest manifest;
  EventLoop loop;
  TaskPool tasks;
  std::shared_ptr<DesktopBinding> desktop;
  EventHub events;
  std::unique_ptr<Front> front;
  WindowEventHandler on_window_event;
  SetupRoutine setup;
  CommandHandler command_handler;
  CommandHandler any_thread_handler;  // runs on the thread that delivers the call
  std::unordered_map<std::type_index, std::shared_ptr<void>> managed;

  mutable std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowRecord>, std::less<>> windows;

  mutable std::mutex tray_mutex;
  std::vector<TrayIcon> trays;
  std::shared_ptr<TrayPresenter> tray_presenter;  // none: the model only

  // Event-loop thread only.
  Expected<Window> create_window(const manifest::WindowDefinition& definition);
  void close_requested(const std::string& label);
  Status destroy_window(const std::shared_ptr<WindowRecord>& record);

  // Hands a page's call to the event loop (any thread).
  void deliver(Request request);
  void handle(Request& request);  // event-loop thread
};

}  // namespace qd::shell
