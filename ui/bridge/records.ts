// The records that cross the command bridge, with the member names of their JSON forms.

export interface ShortcutConfig {
  quick_paste: string;
  clipboard_library: string;
  command_palette: string;
  settings: string;
  toggle_dock: string;
}

export interface PinnedApp {
  id: string;
  name: string;
  exec_path: string;
  icon_name: string;
  is_running: boolean;
}

export interface DockWidget {
  id: string;
  widget_type: string;
  size: string;
  title: string;
}

export interface Workspace {
  id: string;
  name: string;
  color: string;
  pinned_apps: PinnedApp[];
  widgets: DockWidget[];
}

/** The configuration. Members the back end keeps optional may be absent or null. */
export interface AppConfig {
  theme: string;
  auto_hide: boolean;
  bar_position: string;
  icon_size?: number | null;
  autostart?: boolean | null;
  github_username?: string | null;
  weather_city?: string | null;
  pomodoro_minutes?: number | null;
  pause_in_fullscreen?: boolean | null;
  auto_update_on_restart?: boolean | null;
  shortcuts?: Partial<ShortcutConfig> | null;
  workspaces: Workspace[];
}

export interface MonitorInfo {
  index: number;
  name: string;
  width: number;
  height: number;
  is_current: boolean;
}

export interface OpenWindowInfo {
  id: number;
  title: string;
  process_name: string;
  is_minimized: boolean;
}

export interface SystemMetrics {
  cpu_usage: number;
  memory_used_mb: number;
  memory_total_mb: number;
  memory_percentage: number;
}

export interface UpdateCheckResult {
  current_version: string;
  latest_version: string;
  has_update: boolean;
  release_notes: string;
  download_url?: string | null;
  asset_name?: string | null;
  published_at?: string | null;
  page_url: string;
  auto_update_enabled: boolean;
}

export interface MediaTrackInfo {
  title: string;
  artist: string;
  is_playing: boolean;
  progress_percent: number;
}

export interface AiQuota {
  id: string;
  name: string;
  used_requests: number;
  total_requests: number;
  used_percentage: number;
  resets_in: string;
  status: string;
  cost_estimate_usd?: number | null;
  source: string;
}

export interface WslImageResult {
  windows_path: string;
  wsl_path: string;
  data_url: string;
  dimensions: string;
}

export interface ContributionsSummary {
  total_contributions: number;
  weeks: number[][];
  username: string;
}

export interface ClipItem {
  id: string;
  content: string;
  clip_type: string;
  pinned: boolean;
  timestamp: string;
  is_sensitive?: boolean | null;
  image_preview?: string | null;
  windows_path?: string | null;
  wsl_path?: string | null;
  dimensions?: string | null;
  ocr_text?: string | null;
  shortcut?: string | null;
  collection_id?: string | null;
}

export interface ClipCollection {
  id: string;
  name: string;
  color: string;
}

export interface ClipboardLibraryData {
  clips: ClipItem[];
  collections: ClipCollection[];
}
