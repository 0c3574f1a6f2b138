#include "shell/app.h"

#include <spdlog/spdlog.h>

#include "shell/app_core.h"

namespace qd::shell {

AppBuilder& AppBuilder::logging(LogSettings settings) {
  logging_ = std::move(settings);
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
  on_window_event_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupRoutine routine) {
  setup_ = std::move(routine);
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::any_thread_handler(CommandHandler handler) {
  any_thread_handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::task_threads(std::size_t count) {
  task_threads_ = count;
  return *this;
}

AppBuilder& AppBuilder::tray_presenter(std::shared_ptr<TrayPresenter> presenter) {
  tray_presenter_ = std::move(presenter);
  return *this;
}

Expected<App> AppBuilder::build(manifest::AppManifest manifest,
                                std::shared_ptr<DesktopBinding> desktop,
                                std::unique_ptr<Front> front) {
  if (logging_) (void)install_logging(*logging_, manifest.product_name);
  auto core = std::make_shared<AppCore>(std::move(manifest), std::move(desktop), task_threads_);
  core->front = std::move(front);
  core->on_window_event = std::move(on_window_event_);
  core->setup = std::move(setup_);
  core->command_handler = std::move(handler_);
  core->any_thread_handler = std::move(any_thread_handler_);
  core->managed = std::move(managed_);
  core->tray_presenter = std::move(tray_presenter_);
  return App(std::move(core));
}

int App::run() {
  AppHandle app(core_);
  int code = 1;
  if (core_->front) {
    Status started = core_->front->start(app);
    if (!started) {
      spdlog::error("the window shell cannot start: {}", started.error());
      return 1;
    }
  }
  bool ready = true;
  for (const manifest::WindowDefinition& definition : core_->manifest.windows) {
    if (!definition.create) continue;
    auto window = core_->create_window(definition);
    if (!window) {
      spdlog::error("the window `{}` cannot be created: {}", definition.label, window.error());
      ready = false;
      break;
    }
  }
  if (ready && core_->setup) {
    Status setup = core_->setup(app);
    if (!setup) {
      spdlog::error("the application's setup failed: {}", setup.error());
      ready = false;
    }
  }
  if (ready) code = core_->loop.run();
  if (core_->front) core_->front->close_pages();
  core_->events.close_all();
  if (core_->tray_presenter) core_->tray_presenter->remove_all();
  if (core_->front) core_->front->stop();
  spdlog::default_logger()->flush();
  return code;
}

}  // namespace qd::shell
