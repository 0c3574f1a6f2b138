#include "shell/window.h"

#include <fmt/format.h>

#include <algorithm>

#include "shell/app_core.h"

namespace qd::shell {
namespace {

// Runs `op` with the window's native handle on the event-loop thread.
template <class Op>
auto on_loop(AppCore& core, const std::shared_ptr<WindowRecord>& record, Op op)
    -> std::invoke_result_t<Op&, NativeWindow> {
  using Result = std::invoke_result_t<Op&, NativeWindow>;
  auto ran = core.loop.run_sync([&]() -> Result {
    if (record->destroyed) {
      return unexpected(fmt::format("the window `{}` no longer exists", record->label));
    }
    return op(record->native);
  });
  if (!ran) return unexpected(std::move(ran).error());
  return std::move(*ran);
}

}  // namespace

Window::Window(std::shared_ptr<AppCore> core, std::shared_ptr<WindowRecord> record)
    : core_(std::move(core)), record_(std::move(record)) {}

const std::string& Window::label() const { return record_->label; }

const manifest::WindowDefinition& Window::definition() const { return record_->definition; }

Status Window::show() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Status {
    Status shown = core_->desktop->set_visible(native, true);
    if (shown && core_->front) core_->front->window_shown(*this);
    return shown;
  });
}

Status Window::hide() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Status {
    Status hidden = core_->desktop->set_visible(native, false);
    if (hidden && core_->front) core_->front->window_hidden(*this);
    return hidden;
  });
}

Status Window::unminimize() const {
  return on_loop(*core_, record_,
                 [&](NativeWindow native) { return core_->desktop->restore(native); });
}

Status Window::set_focus() const {
  return on_loop(*core_, record_,
                 [&](NativeWindow native) { return core_->desktop->focus(native); });
}

Expected<bool> Window::is_visible() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Expected<bool> {
    auto state = core_->desktop->window_state(native);
    if (!state) return unexpected(state.error());
    return state->visible;
  });
}

Expected<NativeWindow> Window::native_handle() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Expected<NativeWindow> {
    if (!core_->desktop->has_native_windows()) {
      return unexpected(fmt::format("the window `{}` is a page: it has no native window", label()));
    }
    return native;
  });
}

Expected<PhysicalPosition> Window::outer_position() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Expected<PhysicalPosition> {
    auto state = core_->desktop->window_state(native);
    if (!state) return unexpected(state.error());
    return state->outer.position;
  });
}

Expected<PhysicalSize> Window::outer_size() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Expected<PhysicalSize> {
    auto state = core_->desktop->window_state(native);
    if (!state) return unexpected(state.error());
    return state->outer.size;
  });
}

Expected<PhysicalPosition> Window::inner_position() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Expected<PhysicalPosition> {
    auto state = core_->desktop->window_state(native);
    if (!state) return unexpected(state.error());
    return PhysicalPosition{state->outer.position.x + record_->frame.left,
                            state->outer.position.y + record_->frame.top};
  });
}

Expected<PhysicalSize> Window::inner_size() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Expected<PhysicalSize> {
    auto state = core_->desktop->window_state(native);
    if (!state) return unexpected(state.error());
    const FrameInsets& f = record_->frame;
    const auto shrink = [](std::uint32_t size, std::int32_t by) {
      return size > static_cast<std::uint32_t>(by) ? size - static_cast<std::uint32_t>(by) : 0u;
    };
    return PhysicalSize{shrink(state->outer.size.width, f.left + f.right),
                        shrink(state->outer.size.height, f.top + f.bottom)};
  });
}

Expected<double> Window::scale_factor() const {
  return on_loop(*core_, record_, [&](NativeWindow native) -> Expected<double> {
    auto monitor = core_->desktop->monitor_of(native);
    if (!monitor) return unexpected(monitor.error());
    return monitor->has_value() ? (*monitor)->scale_factor : record_->scale;
  });
}

Expected<std::optional<std::pair<double, double>>> Window::cursor_in_client_area() const {
  DesktopBinding& desktop = *core_->desktop;
  const auto cursor = desktop.cursor_position();
  if (!cursor) return unexpected(cursor.error());
  const auto state = desktop.window_state(record_->native);
  if (!state) return unexpected(state.error());
  const FrameInsets& frame = record_->frame;
  const double dx = cursor->x - (state->outer.position.x + frame.left);
  const double dy = cursor->y - (state->outer.position.y + frame.top);
  const double width =
      std::max(0, static_cast<int>(state->outer.size.width) - frame.left - frame.right);
  const double height =
      std::max(0, static_cast<int>(state->outer.size.height) - frame.top - frame.bottom);
  if (dx < 0 || dx > width || dy < 0 || dy > height)
    return std::optional<std::pair<double, double>>();
  const auto monitor = desktop.monitor_of(record_->native);
  const double scale = !monitor               ? 1.0
                       : monitor->has_value() ? (*monitor)->scale_factor
                                              : record_->scale;
  return std::optional(std::pair{dx / scale, dy / scale});
}

Expected<std::optional<Monitor>> Window::current_monitor() const {
  return on_loop(*core_, record_,
                 [&](NativeWindow native) { return core_->desktop->monitor_of(native); });
}

Status Window::set_position(PhysicalPosition outer_position) const {
  return on_loop(*core_, record_, [&](NativeWindow native) {
    return core_->desktop->set_position(native, outer_position);
  });
}

Status Window::set_ignore_cursor_events(bool ignore) const {
  return on_loop(*core_, record_, [&](NativeWindow native) {
    return core_->desktop->set_ignore_cursor(native, ignore);
  });
}

Status Window::start_dragging() const {
  return on_loop(*core_, record_,
                 [&](NativeWindow native) { return core_->desktop->start_drag(native); });
}

Status Window::close() const {
  auto ran = core_->loop.run_sync([&] { core_->close_requested(record_->label); });
  if (!ran) return unexpected(std::move(ran).error());
  return {};
}

Status Window::destroy() const {
  auto ran = core_->loop.run_sync([&] { return core_->destroy_window(record_); });
  if (!ran) return unexpected(std::move(ran).error());
  return std::move(*ran);
}

}  // namespace qd::shell
