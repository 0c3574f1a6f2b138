#include "shell/app_core.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>

#include "shell/page_functions.h"

namespace qd::shell {
namespace {

// The frame of a decorated window at scale 1: resize borders and the title bar.
constexpr FrameInsets kDecoratedFrame{8, 31, 8, 8};

std::int32_t scaled(double logical, double scale) {
  return static_cast<std::int32_t>(std::lround(logical * scale));
}

}  // namespace

AppCore::AppCore(manifest::AppManifest manifest_in, std::shared_ptr<DesktopBinding> desktop_in,
                 std::size_t task_threads)
    : manifest(std::move(manifest_in)), tasks(task_threads), desktop(std::move(desktop_in)) {}

Expected<Window> AppCore::create_window(const manifest::WindowDefinition& definition) {
  {
    std::lock_guard lock(windows_mutex);
    if (windows.contains(definition.label)) {
      return unexpected(
          fmt::format("a window with the label `{}` already exists", definition.label));
    }
  }
  // Sizes are logical: the window takes the scale of the primary monitor, where it opens.
  auto primary = desktop->primary_monitor();
  if (!primary) return unexpected(primary.error());
  const Monitor monitor = primary->value_or(Monitor{});
  const double scale = monitor.scale_factor > 0 ? monitor.scale_factor : 1.0;

  auto record = std::make_shared<WindowRecord>();
  record->label = definition.label;
  record->definition = definition;
  record->scale = scale;
  if (definition.decorations) {
    record->frame = {scaled(kDecoratedFrame.left, scale), scaled(kDecoratedFrame.top, scale),
                     scaled(kDecoratedFrame.right, scale), scaled(kDecoratedFrame.bottom, scale)};
  }
  const FrameInsets& f = record->frame;
  const std::int32_t outer_width = scaled(definition.width, scale) + f.left + f.right;
  const std::int32_t outer_height = scaled(definition.height, scale) + f.top + f.bottom;
  const PhysicalRect& work = monitor.work_area;
  PhysicalPosition position{work.position.x + 32, work.position.y + 32};  // the desktop's choice
  if (definition.center) {
    position = {work.position.x + (static_cast<std::int32_t>(work.size.width) - outer_width) / 2,
                work.position.y + (static_cast<std::int32_t>(work.size.height) - outer_height) / 2};
  } else if (definition.x && definition.y) {
    position = {scaled(*definition.x, scale), scaled(*definition.y, scale)};
  }

  NativeWindowSpec spec;
  spec.title = definition.title;
  spec.outer = {position,
                {static_cast<std::uint32_t>(std::max(outer_width, 0)),
                 static_cast<std::uint32_t>(std::max(outer_height, 0))}};
  spec.visible = false;  // shown below, once the front knows the window
  spec.always_on_top = definition.always_on_top;
  spec.definition = definition;
  std::weak_ptr<AppCore> weak = weak_from_this();
  spec.on_close_requested = [weak, label = definition.label] {
    if (auto core = weak.lock()) core->loop.post([core, label] { core->close_requested(label); });
  };
  auto native = desktop->create_window(spec);
  if (!native) return unexpected(native.error());
  record->native = *native;
  {
    std::lock_guard lock(windows_mutex);
    windows.emplace(record->label, record);
  }
  Window window(shared_from_this(), record);
  if (front) front->window_created(window);
  if (definition.visible) {
    Status shown = window.show();
    if (shown && definition.focus) shown = window.set_focus();
    if (!shown)
      spdlog::warn("the window `{}` cannot be shown: {}", definition.label, shown.error());
  }
  return window;
}

void AppCore::close_requested(const std::string& label) {
  std::shared_ptr<WindowRecord> record;
  {
    std::lock_guard lock(windows_mutex);
    const auto it = windows.find(label);
    if (it == windows.end()) return;
    record = it->second;
  }
  WindowEvent event(WindowEventKind::kCloseRequested);
  const Window window(shared_from_this(), record);
  if (on_window_event) on_window_event(window, event);
  if (!event.close_prevented()) (void)destroy_window(record);
}

Status AppCore::destroy_window(const std::shared_ptr<WindowRecord>& record) {
  if (record->destroyed)
    return unexpected(fmt::format("the window `{}` no longer exists", record->label));
  record->destroyed = true;
  {
    std::lock_guard lock(windows_mutex);
    windows.erase(record->label);
  }
  Status destroyed = desktop->destroy_window(record->native);
  if (front) front->window_destroyed(record->label);
  WindowEvent event(WindowEventKind::kDestroyed);
  if (on_window_event) on_window_event(Window(shared_from_this(), record), event);
  return destroyed;
}

void AppCore::deliver(Request request) {
  if (any_thread_handler && any_thread_handler(request)) return;
  auto call = std::make_shared<Request>(std::move(request));
  auto core = shared_from_this();
  if (!loop.post([core, call] { core->handle(*call); })) {
    call->responder.reject("the application is shutting down");
  }
}

void AppCore::handle(Request& request) {
  if (is_page_function(request.command)) {
    handle_page_function(*this, request);
    return;
  }
  if (command_handler && command_handler(request)) return;
  if (!request.responder.answered()) {
    request.responder.reject(fmt::format("Command {} not found", request.command));
  }
}

}  // namespace qd::shell
