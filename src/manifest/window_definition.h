#pragma once
// How one window of the application looks and behaves when it is created. Sizes and positions
// are logical pixels.

#include <optional>
#include <string>
#include <vector>

namespace qd::manifest {

enum class Theme { kLight, kDark };

struct WindowDefinition {
  std::string label;
  std::string url;  // page of the application's own assets, with an optional query
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<double> x, y;
  bool create = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool decorations = true;
  bool shadow = true;
  bool resizable = true;
  bool center = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool drag_drop_enabled = true;
  bool content_protected = false;
  bool visible_on_all_workspaces = false;
  std::optional<std::vector<std::string>> window_effects;
  std::optional<Theme> theme;  // none: follow the system
};

// The three windows of the application, in the order main, settings, clipboard-library.
std::vector<WindowDefinition> application_windows();

}  // namespace qd::manifest
