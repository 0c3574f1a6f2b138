import { expect, test } from "@playwright/test";
import { assetPath, callCommand, DOCK, simAction, startDock, type RunningDock } from "./dock";

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

interface DesktopWindow {
  hwnd: number;
  typed_text: string;
}

/** A window of another program, in front of the desktop. */
async function editorInFront(title: string): Promise<number> {
  const added = await simAction(dock, "add_window", { title });
  expect(added.status).toBe(200);
  const { hwnd } = added.body as { hwnd: number };
  expect((await simAction(dock, "set_foreground", { hwnd })).status).toBe(200);
  return hwnd;
}

async function typedText(hwnd: number): Promise<string | undefined> {
  const windows = (await simAction(dock, "list_windows")).body as DesktopWindow[];
  return windows.find((w) => w.hwnd === hwnd)?.typed_text;
}

/**
 * The stored clipboard library, through its command. Commands are served once the setup routine
 * has run, so the shortcut thread and its keyboard hook are in place after this answers.
 */
async function clipboardLibrary() {
  const { status, body } = await callCommand(dock, "load_clipboard_library");
  expect(status).toBe(200);
  return body as { clips: Array<{ content: string; shortcut: string | null }> };
}

test("a snippet trigger typed in another program is replaced there by the clip's text", async () => {
  const welcome = (await clipboardLibrary()).clips.find((c) => c.shortcut === ";welcome")!.content;

  const editor = await editorInFront("Bloco de Notas");
  expect((await simAction(dock, "type", { text: "Oi ;welcome{Space}" })).status).toBe(200);
  await expect.poll(() => typedText(editor)).toBe(`Oi ${welcome}`);
  const log = (await simAction(dock, "log")).body as { pasted_texts: string[] };
  expect(log.pasted_texts).toEqual([welcome]);
});

test("text typed right after a trigger, in one burst, follows the snippet", async () => {
  const welcome = (await clipboardLibrary()).clips.find((c) => c.shortcut === ";welcome")!.content;

  const editor = await editorInFront("Editor");
  expect((await simAction(dock, "type", { text: "Oi ;welcome fim" })).status).toBe(200);
  await expect.poll(() => typedText(editor)).toBe(`Oi ${welcome}fim`);
});

test("the quick-paste shortcut pressed in another program reaches the dock page", async ({ page }) => {
  await page.goto(`${dock.origin}/index.html#window=main&token=${dock.token}`);
  await expect(page.locator("[data-view]")).toHaveAttribute("data-view", "main");
  await page.evaluate(async (module) => {
    const { listen } = await import(module);
    const seen: unknown[] = [];
    (window as unknown as { __hotkeys: unknown[] }).__hotkeys = seen;
    await listen("global-hotkey", (e: { payload: unknown }) => seen.push(e.payload));
  }, assetPath("event"));

  await clipboardLibrary();
  await editorInFront("Planilha");
  expect((await simAction(dock, "type", { text: "{Ctrl+Alt+V}" })).status).toBe(200);
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { __hotkeys: unknown[] }).__hotkeys))
    .toEqual(["quick-paste"]);
});
