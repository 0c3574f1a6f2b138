#pragma once
// The shell's windows as native Win32 windows with the styles of their definitions (Windows
// only). They live on the window thread, which pumps their messages; creating, destroying,
// click-through and dragging run there, and the rest (show, hide, focus, place, read, monitors,
// cursor) are the platform desktop's own calls, which Windows carries across threads.

#include <memory>
#include <optional>

#include "manifest/rgba_image.h"
#include "shell/fronts/webview2/ui_thread.h"
#include "shell/platform_desktop.h"

namespace qd::shell::webview2 {

class Win32Desktop : public PlatformDesktop {
 public:
  // `icon`: the windows' icon (the application's default window icon), if any.
  Win32Desktop(std::shared_ptr<UiThread> ui, const std::optional<manifest::RgbaImage>& icon);
  ~Win32Desktop() override;

  Expected<NativeWindow> create_window(const NativeWindowSpec& spec) override;
  Status destroy_window(NativeWindow window) override;
  Status set_ignore_cursor(NativeWindow window, bool ignore) override;
  Status start_drag(NativeWindow window) override;

 private:
  std::shared_ptr<UiThread> ui_;
  void* icon_ = nullptr;  // HICON
};

}  // namespace qd::shell::webview2
