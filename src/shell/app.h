#pragma once
// The application: built once from the manifest and the parts the back end registers, then run
// on the main thread until something asks it to exit.

#include <memory>
#include <typeindex>

#include "base/expected.h"
#include "manifest/app_manifest.h"
#include "shell/app_handle.h"
#include "shell/desktop_binding.h"
#include "shell/front.h"
#include "shell/logging.h"
#include "shell/request.h"
#include "shell/window.h"

namespace qd::shell {

using SetupRoutine = std::function<Status(const AppHandle&)>;

class App {
 public:
  AppHandle handle() const { return AppHandle(core_); }
  // Starts the front, creates the manifest's windows that are marked for creation (shown or
  // hidden as defined), runs the setup routine and then the event loop. Answers the exit code;
  // a failing setup routine is fatal and answers 1.
  int run();

 private:
  friend class AppBuilder;
  explicit App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}
  std::shared_ptr<AppCore> core_;
};

class AppBuilder {
 public:
  AppBuilder& logging(LogSettings settings);
  template <class T>
  AppBuilder& manage(std::shared_ptr<T> state) {
    managed_[typeid(T)] = std::move(state);
    return *this;
  }
  AppBuilder& on_window_event(WindowEventHandler handler);
  AppBuilder& setup(SetupRoutine routine);
  AppBuilder& invoke_handler(CommandHandler handler);
  // The commands that any thread may run (they only read what is safe to read anywhere): tried
  // first, on the thread that received the call, which answers them without a hop to the event
  // loop. False leaves the call to the command handler on the event loop.
  AppBuilder& any_thread_handler(CommandHandler handler);
  AppBuilder& task_threads(std::size_t count);
  AppBuilder& tray_presenter(std::shared_ptr<TrayPresenter> presenter);

  // Must be called on the thread that will run the application.
  Expected<App> build(manifest::AppManifest manifest, std::shared_ptr<DesktopBinding> desktop,
                      std::unique_ptr<Front> front);

 private:
  std::optional<LogSettings> logging_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> managed_;
  WindowEventHandler on_window_event_;
  SetupRoutine setup_;
  CommandHandler handler_;
  CommandHandler any_thread_handler_;
  std::size_t task_threads_ = 4;
  std::shared_ptr<TrayPresenter> tray_presenter_;
};

}  // namespace qd::shell
