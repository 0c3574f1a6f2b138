import type { ComponentType } from "react";
import type { DockWidget } from "../../bridge/records";
import { ClipboardWidget } from "../../clipboard";
import {
  AiQuotaWidget,
  ClockWidget,
  DropZoneWidget,
  GitHubContributionsWidget,
  MediaPlayerWidget,
  MiniTerminalWidget,
  PomodoroWidget,
  SystemStatsWidget,
  WeatherWidget,
} from "../widgets";

/** The view of each widget type; "pet" is the terminal's other name. Other types draw nothing. */
const WIDGET_VIEWS: Readonly<Record<string, ComponentType>> = {
  clock: ClockWidget,
  "system-stats": SystemStatsWidget,
  "media-player": MediaPlayerWidget,
  pomodoro: PomodoroWidget,
  "drop-zone": DropZoneWidget,
  weather: WeatherWidget,
  github: GitHubContributionsWidget,
  terminal: MiniTerminalWidget,
  pet: MiniTerminalWidget,
  "ai-quota": AiQuotaWidget,
  clipboard: ClipboardWidget,
};

export const hasWidgetView = (widget: DockWidget) => Object.hasOwn(WIDGET_VIEWS, widget.widget_type);

export function DockWidgetView({ widget }: { widget: DockWidget }) {
  const View = hasWidgetView(widget) ? WIDGET_VIEWS[widget.widget_type] : undefined;
  return View ? <View /> : null;
}
