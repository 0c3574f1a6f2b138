import { expect, test, type Page } from "@playwright/test";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { callCommand, DOCK, picture, simAction, startDock, type RunningDock } from "./dock";

// The settings window edits the configuration: inside the shell through the back end
// (config.json), outside it in the page's local storage.

let dock: RunningDock;
let appData: string;
test.beforeAll(async () => {
  appData = mkdtempSync(join(tmpdir(), "quorin-settings-"));
  dock = await startDock(DOCK, ["--sim-control"], { APPDATA: appData });
});
test.afterAll(async () => {
  await dock.stop();
  rmSync(appData, { recursive: true, force: true });
});

const TABS = ["Aparência", "Ambientes", "Widgets", "Atalhos", "Segurança", "Atualizações"];

/** Makes the changes the tests look for, through the panel as a user would. */
async function changeSettings(page: Page) {
  await page.getByRole("button", { name: /Cyber Neon/ }).click();
  await page.getByRole("button", { name: "Superior" }).click();
  await page.getByRole("tab", { name: "Ambientes" }).click();
  await page.getByRole("button", { name: /Pessoal/ }).click();
  await page.getByRole("tab", { name: "Widgets" }).click();
  await page.getByRole("button", { name: /Relógio & Calendário.*Adicionar/ }).click();
  await expect(page.getByRole("button", { name: /Relógio & Calendário.*Ativo/ })).toBeVisible();
  await page.getByRole("tab", { name: "Atalhos" }).click();
  await page.getByRole("button", { name: /^Atalho: Exibir/ }).click();
  await expect(page.getByRole("button", { name: /^Atalho: Exibir/ })).toHaveText("Pressione as teclas...");
  await page.keyboard.press("Control+Shift+KeyK");
  await expect(page.getByRole("button", { name: /^Atalho: Exibir/ })).toHaveText("Ctrl+Shift+K");
  await expect(page.getByText("Atalho global atualizado e registrado no Windows imediatamente!")).toBeVisible();
}

interface SavedConfig {
  theme: string;
  bar_position: string;
  shortcuts: Record<string, string>;
  workspaces: { id: string; widgets: { widget_type: string; title: string }[] }[];
  pause_in_fullscreen?: unknown;
}

function expectChanged(config: SavedConfig) {
  expect(config).toMatchObject({ theme: "neon", bar_position: "top" });
  expect(config.shortcuts.toggle_dock).toBe("Ctrl+Shift+K");
  const personal = config.workspaces.find((w) => w.id === "personal")!;
  expect(personal.widgets.at(-1)).toMatchObject({ widget_type: "clock", title: "Relógio & Calendário" });
}

test("outside the shell the settings page keeps its settings in local storage", async ({ page }) => {
  await page.setViewportSize({ width: 760, height: 560 });
  await page.goto(`${dock.origin}/index.html?view=settings`);
  expect(await page.evaluate(() => window.__QUORIN_SHELL__)).toBeUndefined();
  await expect(page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
  // The single fallback monitor is listed.
  await expect(page.getByRole("button", { name: /Tela 1 \(Principal\)/ })).toBeVisible();

  // One picture per tab, kept with the test's artefacts.
  for (const tab of TABS) {
    await page.getByRole("tab", { name: tab }).click();
    await picture(page, `settings-${tab}`);
  }
  await page.getByRole("tab", { name: "Aparência" }).click();
  await changeSettings(page);

  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("quorin_dock_config") ?? "null"));
  expectChanged(stored);
  expect("pause_in_fullscreen" in stored).toBe(false);

  await page.reload();
  await expect(page.getByRole("button", { name: /Cyber Neon/ })).toHaveAttribute("aria-pressed", "true");
  await expect(page.getByRole("button", { name: "Superior" })).toHaveAttribute("aria-pressed", "true");
});

async function simDockWindowTop(): Promise<number> {
  const windows = (await simAction(dock, "list_windows")).body as { title: string; shell_window: boolean; rect: { top: number } }[];
  return windows.find((w) => w.shell_window && w.title === "Quorin Dock")!.rect.top;
}

test("the settings window saves to config.json and the dock window reloads", async ({ browser }) => {
  const probe = await callCommand(dock, "load_config");
  test.skip(probe.status !== 200, `the configuration commands are not in this build: ${probe.body}`);

  const context = await browser.newContext({ viewport: { width: 760, height: 560 } });
  const dockPage = await context.newPage();
  await dockPage.goto(`${dock.origin}/index.html#window=main&token=${dock.token}`);
  await expect(dockPage.getByText("Carregando Quorin Dock...")).toBeHidden();

  const settings = await context.newPage();
  await settings.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await expect(settings.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
  for (const tab of TABS) {
    await settings.getByRole("tab", { name: tab }).click();
    await picture(settings, `settings-window-${tab}`);
  }
  await settings.getByRole("tab", { name: "Aparência" }).click();

  const bottomTop = await simDockWindowTop();
  const dockReloaded = dockPage.waitForRequest((request) => request.url().endsWith("/ipc/load_config"));
  await changeSettings(settings);
  await dockReloaded;

  // The panel sends one save per change, one after the other: wait for the last to reach the file.
  const readConfig = () =>
    JSON.parse(readFileSync(join(appData, "quorin-dock", "config.json"), "utf8")) as SavedConfig;
  await expect.poll(() => readConfig().shortcuts.toggle_dock).toBe("Ctrl+Shift+K");
  const config = readConfig();
  expectChanged(config);
  // Saves from the interface do not carry the two members it does not edit.
  expect(config.pause_in_fullscreen).toBeNull();
  // The dock window moved to the top edge.
  expect(await simDockWindowTop()).toBeLessThan(bottomTop);
  // Nothing went to the page's local storage: every command answered.
  expect(await settings.evaluate(() => localStorage.getItem("quorin_dock_config"))).toBeNull();
  await context.close();
});

test("a combination that another action holds is refused in the settings window, and the old one stays", async ({ page }) => {
  await page.setViewportSize({ width: 760, height: 560 });
  await page.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await page.getByRole("tab", { name: "Atalhos" }).click();
  const settingsRow = page.getByRole("button", { name: /^Atalho: Ajustes do Quorin Dock/ });
  await expect(settingsRow).toHaveText("Ctrl+Alt+S");

  await settingsRow.click();
  await page.keyboard.press("Control+Alt+KeyL");
  await expect(page.getByRole("alert")).toHaveText(
    'Ctrl+Alt+L já é o atalho de "Biblioteca de Clipboard & OCR". O atalho anterior foi mantido.',
  );
  await expect(page.getByRole("alert")).toBeInViewport();
  await expect(settingsRow).toHaveText("Ctrl+Alt+S");
  await expect(page.getByText("Atalho global atualizado e registrado no Windows imediatamente!")).toBeHidden();
  const stored = (await callCommand(dock, "load_config")).body as SavedConfig;
  expect(stored.shortcuts?.settings ?? "Ctrl+Alt+S").toBe("Ctrl+Alt+S");
});

test("a theme chosen in the settings window keeps an app the bar removed, and the panel learns it", async ({ browser }) => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 640 } });
  const settings = await context.newPage();
  await settings.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await settings.getByRole("tab", { name: "Ambientes" }).click();
  const work = settings.getByRole("button", { name: /Trabalho/ });
  const apps = Number((await work.textContent())!.match(/(\d+) apps fixados/)![1]);

  const dockPage = await context.newPage();
  await dockPage.goto(`${dock.origin}/index.html#window=main&token=${dock.token}`);
  await expect(dockPage.getByText("Carregando Quorin Dock...")).toBeHidden();
  await dockPage.getByRole("button", { name: "VS Code" }).click({ button: "right" });
  await dockPage.getByRole("menuitem", { name: "Remover deste ambiente" }).click();
  const pinned = async () => {
    const config = (await callCommand(dock, "load_config")).body as { theme: string; workspaces: { id: string; pinned_apps: { name: string }[] }[] };
    return { theme: config.theme, work: config.workspaces.find((w) => w.id === "work")!.pinned_apps.map((app) => app.name) };
  };
  await expect.poll(async () => (await pinned()).work).not.toContain("VS Code");
  // The settings window learns it from config-updated, on the tab it was on.
  await expect(work).toContainText(`${apps - 1} apps fixados`);

  await settings.getByRole("tab", { name: "Aparência" }).click();
  await settings.getByRole("button", { name: /Escuro Fosco/ }).click();
  await expect.poll(async () => (await pinned()).theme).toBe("dark");
  expect((await pinned()).work).not.toContain("VS Code");
  await context.close();
});
