import { expect, test, type Browser, type Page } from "@playwright/test";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { assetPath, DOCK, invoke, simAction, startDock, type RunningDock } from "./dock";

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

async function openWindow(browser: Browser, label: string, page = "/index.html"): Promise<Page> {
  const tab = await browser.newPage();
  await tab.goto(`${dock.origin}${page}#window=${label}&token=${dock.token}`);
  await expect(tab.locator("[data-view]")).toHaveAttribute("data-view", label);
  return tab;
}

/** Starts recording the event in the page (window.__events). */
async function record(tab: Page, event: string) {
  await tab.evaluate(
    async ({ module, event }) => {
      const { listen } = await import(module);
      const seen: unknown[] = [];
      (window as unknown as { __events: unknown[] }).__events = seen;
      await listen(event, (e: { payload: unknown }) => seen.push(e.payload));
    },
    { module: assetPath("event"), event },
  );
}

const recorded = (tab: Page) => tab.evaluate(() => (window as unknown as { __events: unknown[] }).__events);

test("a configuration saved from a page is stored pretty and reaches every page", async ({ browser }) => {
  const windows = [
    await openWindow(browser, "main"),
    await openWindow(browser, "settings", "/index.html?view=settings"),
    await openWindow(browser, "clipboard-library", "/index.html?view=clipboard-library"),
  ];
  for (const tab of windows) await record(tab, "config-updated");

  // What the settings page sends: ten of the twelve members.
  const sent = {
    theme: "neon",
    auto_hide: false,
    bar_position: "top",
    icon_size: 52,
    autostart: true,
    github_username: "octocat",
    weather_city: "Curitiba",
    pomodoro_minutes: 30,
    shortcuts: {
      quick_paste: "Ctrl+Shift+V",
      clipboard_library: "Ctrl+Alt+L",
      command_palette: "Ctrl+Alt+P",
      settings: "Ctrl+Alt+S",
      toggle_dock: "Ctrl+Alt+Space",
    },
    workspaces: [
      {
        id: "work",
        name: "Trabalho",
        color: "#3b82f6",
        pinned_apps: [{ id: "code", name: "VS Code", exec_path: "code.exe", icon_name: "Code2", is_running: true }],
        widgets: [],
      },
    ],
  };
  const { shortcuts, workspaces, ...plain } = sent;
  const stored = { ...plain, pause_in_fullscreen: null, auto_update_on_restart: null, shortcuts, workspaces };

  expect(await invoke(windows[1], "save_config", { config: sent })).toEqual({ value: null });

  // The event and the load carry the stored configuration's revision as one more member.
  const withRevision = { ...stored, revision: expect.any(Number) };
  for (const tab of windows) await expect.poll(() => recorded(tab)).toEqual([withRevision]);
  const file = readFileSync(join(dock.appData, "quorin-dock", "config.json"), "utf8");
  expect(file).toBe(JSON.stringify(stored, null, 2));
  expect(await invoke(windows[0], "load_config")).toEqual({ value: (await recorded(windows[0]))[0] });
});

test("a window added to the desktop is listed and closed by the commands", async ({ browser }) => {
  const tab = await openWindow(browser, "main");
  const added = await simAction(dock, "add_window", {
    title: "Bloco de Notas",
    visible: true,
    rect: { left: 10, top: 20, right: 610, bottom: 420 },
  });
  const { hwnd } = added.body as { hwnd: number };

  const listed = (await invoke(tab, "list_open_windows")) as { value: Array<Record<string, unknown>> };
  expect(listed.value).toContainEqual({
    id: hwnd,
    title: "Bloco de Notas",
    process_name: expect.stringMatching(/^pid:\d+$/),
    is_minimized: false,
  });
  // The dock bar itself is never listed.
  expect(listed.value.map((w) => w.title)).not.toContain("Quorin Dock");

  expect(await invoke(tab, "close_window", { hwnd })).toEqual({ value: null });
  const after = (await invoke(tab, "list_open_windows")) as { value: Array<{ id: number }> };
  expect(after.value.map((w) => w.id)).not.toContain(hwnd);
  const desktop = (await simAction(dock, "list_windows")).body as Array<{ hwnd: number }>;
  expect(desktop.map((w) => w.hwnd)).not.toContain(hwnd);

  expect(await invoke(tab, "close_window", { hwnd })).toEqual({
    error: expect.stringMatching(/^Falha ao fechar janela: /),
  });
});

test("the tray's quit ends the dock with exit code 0", async () => {
  const quitting = await startDock(DOCK, ["--sim-control"]);
  try {
    // The answer to the call that chose quit reaches its caller whole before the dock ends.
    expect(await simAction(quitting, "tray_menu", { id: "quit" })).toEqual({ status: 200, body: null });
    expect(await quitting.exited).toBe(0);
  } finally {
    await quitting.stop();
  }
});
