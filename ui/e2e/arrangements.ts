// Dock configurations and clipboard libraries with the largest content, for the end-to-end tests
// of the interface's fit in its windows.
import { expect, type Page } from "@playwright/test";
import { callCommand, type RunningDock } from "./dock";

/** Every widget of the settings' catalogue, in the catalogue's order. */
export const CATALOGUE: [string, string][] = [
  ["terminal", "Mini Terminal"],
  ["clock", "Relógio & Calendário"],
  ["system-stats", "Monitor de Sistema"],
  ["media-player", "Tocando Agora"],
  ["pomodoro", "Pomodoro"],
  ["drop-zone", "Prateleira de Arquivos"],
  ["weather", "Clima ao Vivo"],
  ["github", "GitHub Contribuições"],
  ["clipboard", "Área de Transferência"],
  ["ai-quota", "Cotas de IA"],
];

const APPS: [string, string, string][] = [
  ["VS Code", "code.exe", "Code2"],
  ["Terminal", "wt.exe", "Terminal"],
  ["Google Chrome", "chrome.exe", "Globe"],
  ["Spotify", "spotify.exe", "Music"],
  ["Discord", "discord.exe", "MessageSquare"],
  ["Explorador", "explorer.exe", "Folder"],
  ["Figma", "figma.exe", "Layers"],
  ["Slack", "slack.exe", "MessageSquare"],
  ["Obsidian", "obsidian.exe", "Layers"],
  ["Postman", "postman.exe", "Globe"],
];

export interface Arrangement {
  edge?: "top" | "bottom";
  iconSize?: number;
  theme?: string;
  /** How many pinned applications the active workspace holds (the first is marked running). */
  apps?: number;
  /** The catalogue widgets in reverse order: the small tiles at the bar's right end. */
  reversed?: boolean;
}

/** Saves a configuration whose active workspace holds every catalogue widget. */
export async function arrange(dock: RunningDock, { edge = "bottom", iconSize = 48, theme = "glass", apps = 3, reversed = false }: Arrangement) {
  const loaded = await callCommand(dock, "load_config");
  expect(loaded.status).toBe(200);
  const config = loaded.body as { workspaces: Record<string, unknown>[] };
  const widgets = CATALOGUE.map(([type, title]) => ({ id: `widget-${type}`, widget_type: type, size: "tile", title }));
  const work = {
    ...config.workspaces[0],
    pinned_apps: APPS.slice(0, apps).map(([name, exec, icon], index) => ({
      id: `app-${index}`,
      name,
      exec_path: `C:\\Program Files\\${name}\\${exec}`,
      icon_name: icon,
      is_running: index === 0,
    })),
    widgets: reversed ? widgets.reverse() : widgets,
  };
  const saved = await callCommand(dock, "save_config", {
    config: { ...config, bar_position: edge, icon_size: iconSize, theme, workspaces: [work, ...config.workspaces.slice(1)] },
  });
  expect(saved.status).toBe(200);
}

const PREVIEW = `data:image/svg+xml;base64,${Buffer.from(
  `<svg xmlns="http://www.w3.org/2000/svg" width="320" height="120"><rect width="320" height="120" fill="#0b1020"/></svg>`,
).toString("base64")}`;

/** A library of 40 clips of every kind, long texts among them. */
export async function fillLibrary(dock: RunningDock) {
  const kinds = ["text", "code", "link", "color", "image"];
  const clips = Array.from({ length: 40 }, (_, n) => {
    const clip_type = kinds[n % kinds.length];
    const content = {
      text: `Nota ${n}: ${"um texto longo copiado de algum lugar ".repeat(4)}`,
      code: `docker compose -f infra/docker-compose.${n}.yml up --build --force-recreate`,
      link: `https://quorin.dev/docs/guia/${n}?origem=clipboard&secao=atalhos`,
      color: `#${(0x06b6d4 + n * 997).toString(16).slice(-6).padStart(6, "0")}`,
      image: `/mnt/c/Users/ana/AppData/Local/Temp/quorin-clips/clip-${n}.png`,
    }[clip_type]!;
    return {
      id: `clip-${n}`,
      content,
      clip_type,
      pinned: n < 3,
      timestamp: "14:32",
      shortcut: n % 7 === 0 ? `;atalho${n}` : null,
      ...(clip_type === "image"
        ? {
            image_preview: PREVIEW,
            windows_path: `C:\\Users\\ana\\AppData\\Local\\Temp\\quorin-clips\\clip-${n}.png`,
            wsl_path: content,
            dimensions: "1920x1080",
            ocr_text: "$ docker ps -a\nError: EACCES",
          }
        : {}),
    };
  });
  const saved = await callCommand(dock, "save_clipboard_library", { data: { clips, collections: [{ id: "col-1", name: "Comandos WSL & Dev", color: "#06B6D4" }] } });
  expect(saved.status).toBe(200);
}

/** A widget's tile, taken out of the bar's overflow when it waits there. */
export async function widgetTile(page: Page, title: string | RegExp) {
  const tile = page.getByTitle(title).first();
  if (!(await tile.isVisible())) await page.getByRole("button", { name: /^Mais \d+ itens da barra$/ }).click();
  return tile;
}

/** The card that holds `text`: the nearest box on a stacking layer of its own. */
export const cardWith = (page: Page, text: string) =>
  page.getByText(text, { exact: true }).locator("xpath=ancestor::div[contains(concat(' ', @class, ' '), ' z-50 ')][1]");
