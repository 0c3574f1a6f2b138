// The widgets the dock bar draws after the pinned applications, one per widget of the workspace.
export { ClockWidget } from "./clock/ClockWidget";
export { SystemStatsWidget } from "./system/SystemStatsWidget";
export { MediaPlayerWidget } from "./media/MediaPlayerWidget";
export { PomodoroWidget } from "./pomodoro/PomodoroWidget";
export { DropZoneWidget } from "./shelf/DropZoneWidget";
export { WeatherWidget } from "./weather/WeatherWidget";
export { GitHubContributionsWidget } from "./contributions/GitHubContributionsWidget";
export { MiniTerminalWidget } from "./terminal/MiniTerminalWidget";
export { AiQuotaWidget } from "./quotas/AiQuotaWidget";
