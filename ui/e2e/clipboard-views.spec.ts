import { expect, test, type Page } from "@playwright/test";
import { rmSync } from "node:fs";
import { callCommand, DOCK, picture, simAction, startDock, type RunningDock } from "./dock";
import { buildTestPage, openTestPage } from "./testPage";

// The clipboard views against the real back end on the simulated desktop: the library window,
// and the widget and quick-paste overlay, which the dock window hosts, on a test page of its own.

const BUILD_COMMAND = "cmake --preset release && cmake --build --preset release";
// A screenshot clip with recognised text and a secret join clips like the built-in ones.
const PREVIEW = `data:image/svg+xml;base64,${Buffer.from(
  `<svg xmlns="http://www.w3.org/2000/svg" width="320" height="120"><rect width="320" height="120" fill="#0b1020"/>` +
    `<text x="12" y="40" fill="#22d3ee" font-family="monospace" font-size="16">$ docker ps -a</text>` +
    `<text x="12" y="70" fill="#fb7185" font-family="monospace" font-size="14">Error: EACCES</text></svg>`,
).toString("base64")}`;
const clip = (id: string, content: string, clip_type: string, extra: object = {}) => ({
  id,
  content,
  clip_type,
  pinned: false,
  timestamp: "14:32",
  ...extra,
});
const LIBRARY = {
  clips: [
    clip("w", "Olá! Seja muito bem-vindo ao Quorin Dock.", "text", { pinned: true, shortcut: ";welcome", timestamp: "Fixo" }),
    clip("b", BUILD_COMMAND, "code", { shortcut: ";build" }),
    clip("s", "/mnt/c/Users/ana/AppData/Local/Temp/quorin-clips/clip-5.png", "image", {
      image_preview: PREVIEW,
      windows_path: "C:\\Users\\ana\\AppData\\Local\\Temp\\quorin-clips\\clip-5.png",
      wsl_path: "/mnt/c/Users/ana/AppData/Local/Temp/quorin-clips/clip-5.png",
      dimensions: "1920x1080",
      ocr_text: "$ docker ps -a\nError: EACCES",
    }),
    clip("k", "ghp_A1b2C3d4E5f6G7h8I9j0K1l2", "text", { is_sensitive: true }),
    clip("c", "#06B6D4", "color"),
    clip("l", "https://quorin.dev/docs", "link"),
  ],
  collections: [],
};

interface SimWindow {
  hwnd: number;
  title: string;
  visible: boolean;
  shell_window: boolean;
  typed_text: string;
}

async function ipc(dock: RunningDock, command: string, args: object = {}) {
  expect((await callCommand(dock, command, args)).status).toBe(200);
}

const timeline = (page: Page) => page.getByRole("listbox", { name: "Timeline" }).getByRole("option");

test.describe("the clipboard-library window", () => {
  let dock: RunningDock;
  test.beforeAll(async () => {
    dock = await startDock(DOCK, ["--sim-control"]);
  });
  test.afterAll(async () => {
    await dock.stop();
  });

  /** Opens the library window's page; resolves once it listens to the library's changes. */
  async function openLibraryWindow(page: Page) {
    await page.setViewportSize({ width: 1020, height: 640 });
    const listening = page.waitForResponse(
      (response) =>
        decodeURIComponent(response.url()).endsWith("/ipc/plugin:event|listen") &&
        (response.request().postData() ?? "").includes('"clipboard-library-updated"'),
    );
    await page.goto(`${dock.origin}/index.html#window=clipboard-library&token=${dock.token}`);
    await expect(page.locator("[data-view]")).toHaveAttribute("data-view", "clipboard-library");
    await listening;
  }

  test("lists the default clips, and a text copied on the desktop appears once the back end has filed it", async ({ page }) => {
    await openLibraryWindow(page);
    await expect(timeline(page)).toHaveCount(3);
    await expect(timeline(page).nth(0)).toContainText(";welcome");
    await expect(timeline(page).nth(1)).toContainText(";build");
    await expect(timeline(page).nth(2)).toContainText("#06B6D4");
    await expect(page.getByRole("button", { name: /^Comandos WSL & Dev/ })).toBeVisible();
    await picture(page, "library-window");

    const filed = page.waitForRequest((request) => request.url().endsWith("/ipc/load_clipboard_library"));
    expect((await simAction(dock, "set_clipboard_text", { text: "  Reunião às 15h na sala Atlas\n" })).status).toBe(200);
    await filed;
    await expect(timeline(page)).toHaveCount(4);
    await expect(timeline(page).nth(3)).toContainText("Reunião às 15h na sala Atlas");
    await expect(page.getByText("4 itens salvos")).toBeVisible();
  });

  test("pasting a clip from the window types it into the application that was in front", async ({ page }) => {
    const added = await simAction(dock, "add_window", {
      title: "Bloco de Notas",
      visible: true,
      rect: { left: 40, top: 40, right: 640, bottom: 440 },
    });
    const { hwnd } = added.body as { hwnd: number };
    await simAction(dock, "set_foreground", { hwnd });
    // The dock notes the application in front whenever it lists the open windows, as its bar does.
    await ipc(dock, "list_open_windows");

    await openLibraryWindow(page);
    await timeline(page).filter({ hasText: ";welcome" }).click();
    const welcome = await page.getByLabel("Conteúdo do Clip").inputValue();
    expect(welcome).toMatch(/^Olá! Seja muito bem-vindo ao Quorin Dock\. Acesse: /);
    await page.getByRole("button", { name: "Colar no App" }).click();
    await expect(page.getByRole("status")).toHaveText("✓ Enviado para colagem!");

    await expect
      .poll(async () => ((await simAction(dock, "log")).body as { pasted_texts: string[] }).pasted_texts)
      .toContain(welcome);
    const windows = (await simAction(dock, "list_windows")).body as SimWindow[];
    expect(windows.find((w) => w.hwnd === hwnd)!.typed_text).toBe(welcome);
    // The library window stands aside for the paste.
    const library = windows.find((w) => w.shell_window && w.title.startsWith("Biblioteca de Clipboard"))!;
    expect(library.visible).toBe(false);
  });

  test("a new snippet with a trigger that another clip has is refused next to its field", async ({ page }) => {
    await openLibraryWindow(page);
    await expect(timeline(page).filter({ hasText: ";welcome" })).toHaveCount(1);
    await page.getByRole("button", { name: /Novo Snippet/ }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByPlaceholder(";welcome").fill(";Welcome");
    await dialog.getByPlaceholder(/^Digite o texto completo/).fill("Outra saudação");
    await dialog.getByRole("button", { name: "Salvar Snippet" }).click();

    await expect(dialog.getByRole("alert")).toHaveText(
      /^O gatilho ;Welcome já é usado pelo clip "Olá! Seja muito bem-vindo[^"]*…"\. Escolha outro gatilho\.$/,
    );
    await expect(dialog.getByPlaceholder(";welcome")).toBeFocused();
    const stored = (await callCommand(dock, "load_clipboard_library")).body as { clips: { content: string }[] };
    expect(stored.clips.some((clip) => clip.content === "Outra saudação")).toBe(false);
  });

  test("an edit in the inspector stays with its clip while a copy arrives and is listed first", async ({ page }) => {
    await openLibraryWindow(page);
    // Waits until the page lists the copy: a page whose first load already held it loads nothing more.
    const copy = async (text: string) => {
      expect((await simAction(dock, "set_clipboard_text", { text })).status).toBe(200);
      await expect(timeline(page).filter({ hasText: text })).toHaveCount(1);
    };
    await copy("https://quorin.dev/notas");
    await page.getByRole("button", { name: /^Links & URLs/ }).click();
    await expect(timeline(page)).toHaveCount(1);
    // No clip is clicked: the inspector shows the first listed one, and typing into it edits it.
    const content = page.getByLabel("Conteúdo do Clip");
    await expect(content).toHaveValue("https://quorin.dev/notas");
    await content.click();
    await content.press("End");
    await content.pressSequentially("/hoje");

    await copy("https://quorin.dev/outra");
    await expect(timeline(page)).toHaveCount(2);
    await expect(timeline(page).nth(0)).toContainText("https://quorin.dev/outra");
    await expect(content).toHaveValue("https://quorin.dev/notas/hoje");
    await content.pressSequentially("/revisadas");
    await content.press("Tab");

    const library = async () =>
      ((await callCommand(dock, "load_clipboard_library")).body as { clips: { content: string }[] }).clips.map((clip) => clip.content);
    await expect.poll(library).toContain("https://quorin.dev/notas/hoje/revisadas");
    expect(await library()).toContain("https://quorin.dev/outra");
    await expect(timeline(page).nth(1)).toHaveAttribute("aria-selected", "true");
  });
});

test.describe("the dock window's clipboard views", () => {
  let dock: RunningDock;
  let builtPage: string;
  test.beforeAll(async () => {
    [dock, builtPage] = await Promise.all([startDock(DOCK, ["--sim-control"]), buildTestPage()]);
    await ipc(dock, "save_clipboard_library", { data: LIBRARY });
  });
  test.afterAll(async () => {
    await dock.stop();
    rmSync(builtPage, { recursive: true, force: true });
  });
  test.beforeEach(async ({ page, context }) => {
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await page.setViewportSize({ width: 900, height: 640 });
    await openTestPage(page, dock, builtPage, "clipboard");
    await page.getByTitle(/^Clipboard Inteligente, OCR/).click();
  });

  test("the widget's popover lists the library, masks the secret and copies by number", async ({ page }) => {
    const popover = page.locator("[data-dock-interactive=true]");
    await expect(popover.getByRole("listitem")).toHaveCount(LIBRARY.clips.length);
    await expect(popover).toContainText("•".repeat(20));
    await expect(popover).not.toContainText("ghp_");
    await picture(page, "widget-popover");
    await page.keyboard.press("2");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(BUILD_COMMAND);

    await popover.getByRole("button", { name: "Imagens & OCR" }).click();
    await popover.getByRole("button", { name: "Ver OCR" }).click();
    await expect(popover).toContainText("🔍 Texto Extraído (OCR):");
    await popover.getByRole("listitem").first().click({ button: "right" });
    await expect(page.getByRole("menu")).toContainText("Opções do Clip");
    await picture(page, "widget-popover-image");
  });

  test("the quick-paste overlay opened from the widget pastes a typed trigger into the application in front", async ({ page }) => {
    const added = await simAction(dock, "add_window", { title: "Terminal", visible: true, rect: { left: 0, top: 0, right: 800, bottom: 500 } });
    const { hwnd } = added.body as { hwnd: number };
    await simAction(dock, "set_foreground", { hwnd });
    await ipc(dock, "list_open_windows");

    await page.getByRole("button", { name: "Quick Paste", exact: true }).click();
    const search = page.getByPlaceholder(/^Quick Paste:/);
    await expect(search).toBeFocused();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await expect(page.getByRole("option", { selected: true })).toContainText("clip-5.png");
    await expect(page.getByRole("img", { name: "Preview" })).toBeVisible();
    await picture(page, "quick-paste-overlay");

    await search.pressSequentially(";BUILD ");
    await expect(search).toBeHidden();
    const windows = async () => (await simAction(dock, "list_windows")).body as SimWindow[];
    await expect.poll(async () => (await windows()).find((w) => w.hwnd === hwnd)!.typed_text).toBe(BUILD_COMMAND);
  });
});
