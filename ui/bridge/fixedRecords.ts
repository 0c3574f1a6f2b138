// The fixed records that the bridge answers outside the shell (and after a failed command).
import { PROJECT_REPOSITORY_URL, UPDATE_PAGE_URL } from "./productSettings";
import type {
  AiQuota,
  ClipboardLibraryData,
  DockWidget,
  MediaTrackInfo,
  MonitorInfo,
  OpenWindowInfo,
  PinnedApp,
  UpdateCheckResult,
  Workspace,
  WslImageResult,
} from "./records";

const app = (id: string, name: string, exec_path: string, icon_name: string, is_running: boolean): PinnedApp => ({
  id,
  name,
  exec_path,
  icon_name,
  is_running,
});
const widget = (id: string, widget_type: string, size: string, title: string): DockWidget => ({
  id,
  widget_type,
  size,
  title,
});

export function builtInWorkspaces(): Workspace[] {
  return [
    {
      id: "work",
      name: "Trabalho",
      color: "#3b82f6",
      pinned_apps: [
        app("browser", "Navegador", "chrome.exe", "Globe", true),
        app("code", "VS Code", "code.exe", "Code2", true),
        app("terminal", "Terminal", "wt.exe", "Terminal", false),
      ],
      widgets: [
        widget("terminal-1", "terminal", "tile", "Mini Terminal"),
        widget("ai-1", "ai-quota", "wide", "Cotas de IA"),
        widget("clock-1", "clock", "tile", "Relógio"),
        widget("sys-1", "system-stats", "tile", "Atividade"),
        widget("github-1", "github", "wide", "GitHub"),
        widget("pomodoro-1", "pomodoro", "tile", "Pomodoro"),
      ],
    },
    {
      id: "personal",
      name: "Pessoal",
      color: "#10b981",
      pinned_apps: [
        app("browser", "Navegador", "chrome.exe", "Globe", false),
        app("music", "Spotify", "spotify.exe", "Music", true),
        app("chat", "Discord", "discord.exe", "MessageSquare", false),
      ],
      widgets: [
        widget("terminal-2", "terminal", "tile", "Mini Terminal"),
        widget("weather-1", "weather", "wide", "Clima"),
        widget("media-1", "media-player", "wide", "Tocando Agora"),
        widget("drop-1", "drop-zone", "tile", "Prateleira"),
      ],
    },
  ];
}

/** One AI-quota entry, its members in the record's order. */
export function aiQuota(
  id: string,
  name: string,
  used_requests: number,
  total_requests: number,
  used_percentage: number,
  resets_in: string,
  status: string,
  cost_estimate_usd: number,
  source: string,
): AiQuota {
  return { id, name, used_requests, total_requests, used_percentage, resets_in, status, cost_estimate_usd, source };
}

export function builtInAiQuotas(): AiQuota[] {
  return [
    aiQuota("claude", "Claude Code (WSL)", 38, 50, 76, "2h 45m", "warning", 4.2, "wsl"),
    aiQuota("cursor", "Cursor Pro", 485, 500, 97, "42m", "exceeded", 19.9, "windows"),
    aiQuota("openai", "OpenAI Codex", 120, 500, 24, "1d 12h", "ok", 1.85, "auto"),
    aiQuota("gemini", "Gemini 1.5 Pro", 14, 100, 14, "5h 10m", "ok", 0.45, "auto"),
  ];
}

export function builtInClipboardLibrary(): ClipboardLibraryData {
  return {
    clips: [
      {
        id: "clip-default-1",
        content: `Olá! Seja muito bem-vindo ao Quorin Dock. Acesse: ${PROJECT_REPOSITORY_URL}`,
        clip_type: "text",
        pinned: true,
        timestamp: "Fixo",
        shortcut: ";welcome",
        collection_id: "templates",
      },
      {
        id: "clip-default-2",
        content: "cmake --preset release && cmake --build --preset release",
        clip_type: "code",
        pinned: false,
        timestamp: "Recente",
        shortcut: ";build",
        collection_id: "wsl",
      },
      { id: "clip-default-3", content: "#06B6D4", clip_type: "color", pinned: false, timestamp: "Recente", shortcut: ";cyan" },
    ],
    collections: [
      { id: "wsl", name: "Comandos WSL & Dev", color: "#06B6D4" },
      { id: "templates", name: "Respostas & Templates", color: "#F59E0B" },
      { id: "prompts", name: "Prompts de IA", color: "#A855F7" },
    ],
  };
}

export function demoOpenWindows(): OpenWindowInfo[] {
  return [
    { id: 101, title: "Google Chrome", process_name: "chrome.exe", is_minimized: false },
    { id: 102, title: "Visual Studio Code", process_name: "code.exe", is_minimized: false },
  ];
}

export function demoMonitors(): MonitorInfo[] {
  return [{ index: 0, name: "Tela 1 (Principal)", width: 1920, height: 1080, is_current: true }];
}

export function demoMediaTrack(): MediaTrackInfo {
  return { title: "Lo-fi para Programar", artist: "Quorin Radio", is_playing: true, progress_percent: 45 };
}

export function upToDateCheck(): UpdateCheckResult {
  return {
    current_version: "0.1.0",
    latest_version: "0.1.0",
    has_update: false,
    release_notes: "Você está usando a versão mais recente.",
    page_url: UPDATE_PAGE_URL,
    auto_update_enabled: false,
  };
}

export function demoWslImage(): WslImageResult {
  return {
    windows_path: "C:\\Users\\Dastel\\AppData\\Local\\Temp\\quorin-clips\\clip-demo.png",
    wsl_path: "/mnt/c/Users/Dastel/AppData/Local/Temp/quorin-clips/clip-demo.png",
    data_url: "",
    dimensions: "1920x1080",
  };
}

export const DEMO_OCR_TEXT = [
  "Texto extraído via OCR (Simulação):",
  "docker ps -a",
  "Error: EACCES: permission denied, open '/var/run/docker.sock'",
].join("\n");
