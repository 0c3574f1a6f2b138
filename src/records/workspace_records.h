#pragma once
// Workspaces: a named, coloured set of pinned applications and widgets shown on the bar. The back
// end stores, hands back and passes these records on; it never interprets their contents.

#include <string>
#include <tuple>
#include <vector>

#include "records/record.h"

namespace qd::records {

struct PinnedApp {
  std::string id;           // unique within its workspace by convention only
  std::string name;         // display name
  std::string exec_path;    // program file name or full path started by launch_app
  std::string icon_name;    // "Globe", "Code2", "Terminal", ...; unknown names draw as "Layers"
  bool is_running = false;  // a stored flag, not a live state
  friend bool operator==(const PinnedApp&, const PinnedApp&) = default;
};

struct DockWidget {
  std::string id;
  std::string widget_type;  // "clock", "system-stats", "media-player", ...
  std::string size;         // "tile" or "wide"
  std::string title;
  friend bool operator==(const DockWidget&, const DockWidget&) = default;
};

struct Workspace {
  std::string id;
  std::string name;
  std::string color;  // "#" and six hexadecimal digits
  std::vector<PinnedApp> pinned_apps;
  std::vector<DockWidget> widgets;
  friend bool operator==(const Workspace&, const Workspace&) = default;
};

template <>
struct Record<PinnedApp> {
  static constexpr std::string_view name = "PinnedApp";
  static constexpr unsigned operations = op::kWrite | op::kRead;
  static constexpr auto members = std::tuple{
      member<&PinnedApp::id>("id"),
      member<&PinnedApp::name>("name"),
      member<&PinnedApp::exec_path>("exec_path"),
      member<&PinnedApp::icon_name>("icon_name"),
      member<&PinnedApp::is_running>("is_running"),
  };
};

template <>
struct Record<DockWidget> {
  static constexpr std::string_view name = "DockWidget";
  static constexpr unsigned operations = op::kWrite | op::kRead;
  static constexpr auto members = std::tuple{
      member<&DockWidget::id>("id"),
      member<&DockWidget::widget_type>("widget_type"),
      member<&DockWidget::size>("size"),
      member<&DockWidget::title>("title"),
  };
};

template <>
struct Record<Workspace> {
  static constexpr std::string_view name = "Workspace";
  static constexpr unsigned operations = op::kWrite | op::kRead;
  static constexpr auto members = std::tuple{
      member<&Workspace::id>("id"),           member<&Workspace::name>("name"),
      member<&Workspace::color>("color"),     member<&Workspace::pinned_apps>("pinned_apps"),
      member<&Workspace::widgets>("widgets"),
  };
};

}  // namespace qd::records
