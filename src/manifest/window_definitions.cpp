#include "manifest/window_definition.h"

namespace qd::manifest {

std::vector<WindowDefinition> application_windows() {
  // The dock bar: a borderless, shadowless, transparent, fixed-size window above the others
  // with no taskbar button.
  WindowDefinition dock;
  dock.label = "main";
  dock.url = "index.html";
  dock.title = "Quorin Dock";
  dock.width = 1360;
  dock.height = 480;
  dock.visible = true;
  dock.transparent = true;
  dock.decorations = false;
  dock.shadow = false;
  dock.resizable = false;
  dock.center = false;
  dock.always_on_top = true;
  dock.skip_taskbar = true;

  // The two secondary windows: framed, resizable, centred, hidden until opened.
  WindowDefinition settings;
  settings.label = "settings";
  settings.url = "index.html?view=settings";
  settings.title = "Ajustes do Quorin Dock";
  settings.width = 760;
  settings.height = 560;
  settings.min_width = 680;
  settings.min_height = 480;
  settings.visible = false;
  settings.center = true;
  settings.always_on_top = true;

  WindowDefinition library;
  library.label = "clipboard-library";
  library.url = "index.html?view=clipboard-library";
  library.title = "Biblioteca de Clipboard & OCR \u2014 Quorin Dock";
  library.width = 1020;
  library.height = 640;
  library.min_width = 840;
  library.min_height = 520;
  library.visible = false;
  library.center = true;
  library.always_on_top = true;

  return {dock, settings, library};
}

}  // namespace qd::manifest
