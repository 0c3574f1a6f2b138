import { expect, test } from "@playwright/test";
import { DOCK, DOCK_WINDOW as VIEWPORT, invoke, openDockWindow, picture, simAction, startDock, type RunningDock } from "./dock";

// The dock window's view in the shell: the bar over the simulated desktop, its menus and the
// command palette. The pictures are kept with the test's artefacts.

const PALETTE_PLACEHOLDER = "Digite para buscar apps, comandos ou faça contas (ex: 120 * 4)...";


test.describe("in the dock", () => {
  let dock: RunningDock;
  test.beforeAll(async () => {
    dock = await startDock(DOCK, ["--sim-control"]);
  });
  test.afterAll(async () => {
    await dock.stop();
  });

  test("a pinned application whose window is open shows it, and a click brings that window forward", async ({ page }) => {
    const shell = await simAction(dock, "add_window", { title: "Windows PowerShell", visible: true });
    const { hwnd } = shell.body as { hwnd: number };
    await simAction(dock, "add_window", { title: "Bloco de Notas", visible: true });
    await openDockWindow(page, dock);

    const terminal = page.getByRole("button", { name: "Terminal", exact: true });
    await terminal.hover();
    await expect(page.getByText("Windows PowerShell")).toBeVisible();
    await picture(page, "bar-bottom-running-app");

    await terminal.click();
    const frontWindow = async () => {
      const windows = (await simAction(dock, "list_windows")).body as { hwnd: number; shell_window: boolean }[];
      return windows.find((window) => !window.shell_window)?.hwnd;
    };
    await expect.poll(frontWindow).toBe(hwnd);
    const log = (await simAction(dock, "log")).body as { launches: { command_line: string }[] };
    expect(log.launches.map((launch) => launch.command_line).join("\n")).not.toContain("wt.exe");
  });

  test("Ctrl+Alt+P in the window opens the palette, which computes and closes on Escape", async ({ page }) => {
    await openDockWindow(page, dock);
    await page.keyboard.press("Control+Alt+KeyP");
    const field = page.getByPlaceholder(PALETTE_PLACEHOLDER);
    await expect(field).toBeFocused();
    await picture(page, "palette");
    await field.pressSequentially("120 * 4");
    await expect(page.getByRole("option").first()).toContainText("= 480");
    await picture(page, "palette-calculation");
    await page.keyboard.press("Escape");
    await expect(field).toBeHidden();
  });

  test("the command-palette shortcut pressed in another program opens and closes the palette", async ({ page }) => {
    await openDockWindow(page, dock);
    const editor = await simAction(dock, "add_window", { title: "Planilha", visible: true });
    expect((await simAction(dock, "set_foreground", editor.body as object)).status).toBe(200);
    const field = page.getByPlaceholder(PALETTE_PLACEHOLDER);
    expect((await simAction(dock, "type", { text: "{Ctrl+Alt+P}" })).status).toBe(200);
    await expect(field).toBeFocused();
    // A second press within the shortcut thread's debounce (320 ms) would count as the same one.
    await page.waitForTimeout(400);
    expect((await simAction(dock, "type", { text: "{Ctrl+Alt+P}" })).status).toBe(200);
    await expect(field).toBeHidden();
  });

  test("the tray's quick paste opens the quick paste over the dock window", async ({ page }) => {
    await openDockWindow(page, dock);
    expect((await simAction(dock, "tray_menu", { id: "quick-paste" })).status).toBe(200);
    const search = page.getByPlaceholder(/^Quick Paste: busque texto/);
    await expect(search).toBeFocused();
    await page.keyboard.press("Escape");
    await expect(search).toBeHidden();
  });

  test("right-clicks open the application's menu and the bar's", async ({ page }) => {
    await openDockWindow(page, dock);
    await page.getByRole("button", { name: "VS Code", exact: true }).click({ button: "right" });
    await expect(page.getByRole("menuitem")).toHaveText(["Abrir aplicativo", "📋Copiar caminho", "Desafixar da barra", "Remover deste ambiente"]);
    await picture(page, "context-menu-app");
    await page.getByTitle("Alternar Ambientes (Workspaces)").click({ button: "right" });
    await expect(page.getByRole("menuitem")).toHaveText(["Adicionar Aplicativo (.exe)...", "Ajustes do Dock...", "Gerenciar Ambientes..."]);
    await picture(page, "context-menu-bar");
    await page.keyboard.press("Escape");
    await expect(page.getByRole("menu")).toBeHidden();
  });

  test("a saved top position moves the bar to the window's top edge", async ({ page }) => {
    await openDockWindow(page, dock);
    const config = (await invoke(page, "load_config")) as { value: Record<string, unknown> };
    expect(await invoke(page, "save_config", { config: { ...config.value, bar_position: "top", theme: "neon" } })).toEqual({ value: null });
    const panel = page.getByTitle("Alternar Ambientes (Workspaces)");
    await expect.poll(async () => (await panel.boundingBox())?.y ?? VIEWPORT.height).toBeLessThan(40);
    // Marked running without a window of its own: its card opens below a top bar.
    await page.getByRole("button", { name: "VS Code", exact: true }).hover();
    await expect(page.getByText("VS Code - Janela Ativa")).toBeVisible();
    await picture(page, "bar-top-neon");
  });
});

test("in a plain browser the settings open over the dock's page", async ({ page }) => {
  const dock = await startDock(DOCK);
  try {
    await page.setViewportSize(VIEWPORT);
    await page.goto(`${dock.origin}/index.html`);
    await page.getByTitle("Ajustes do Quorin Dock").click();
    await expect(page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
    await page.getByRole("button", { name: "Fechar" }).click();
    await expect(page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeHidden();
  } finally {
    await dock.stop();
  }
});
