import { expect, test, type Page } from "@playwright/test";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { callCommand, collect, seen } from "../e2e/dock";
import { helper, notepadInFront, startWineDock, xdotool, type WineDock } from "./wineDock";

// quorin-dock.exe under Wine, with Wine's Notepad as the application in front: its commands,
// its data files inside the prefix, the Windows clipboard, a typed snippet and a global shortcut
// pressed in Notepad. The tests run in this order on one dock.
test.describe.configure({ mode: "serial" });

let leaveNotepad: (() => void) | undefined;
let dock: WineDock;

test.beforeAll(async () => {
  leaveNotepad = await notepadInFront();
  dock = await startWineDock();
});

test.afterAll(async () => {
  await dock?.stop();
  leaveNotepad?.();
});

async function openDockWindow(page: Page) {
  await page.goto(`${dock.origin}/index.html#window=main&token=${dock.token}`);
  await expect(page.locator("[data-view]")).toHaveAttribute("data-view", "main");
}

function readDataFile(name: string) {
  return JSON.parse(readFileSync(join(dock.appData, "quorin-dock", name), "utf8"));
}

test("commands answer", async () => {
  const config = await callCommand(dock, "load_config");
  expect(config.status).toBe(200);
  expect(config.body).toMatchObject({ bar_position: "bottom" });
  const unknown = await callCommand(dock, "no_such_command");
  expect(unknown.status).toBe(400);
  expect(unknown.body).toContain("no_such_command");
});

test("a setting saved in the settings window lands in config.json inside the prefix", async ({ page }) => {
  await page.setViewportSize({ width: 760, height: 560 });
  await page.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await expect(page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
  await page.getByRole("button", { name: /Cyber Neon/ }).click();
  await expect.poll(() => readDataFile("config.json").theme).toBe("neon");
});

test("a text copied on the Windows clipboard is filed in the library and announced", async ({ page }) => {
  await openDockWindow(page);
  await collect(page, "clipboard-library-updated");
  const text = `Copiado no Windows ✓ ${Date.now()}`;
  expect(helper("set-clipboard", text).status).toBe(0);

  // Pinned clips and snippets stay ahead of a new clip.
  const filed = (library?: { clips: { content: string }[] }) =>
    library?.clips.some((clip) => clip.content === text) ?? false;
  await expect
    .poll(async () => filed(((await seen(page, "clipboard-library-updated")) as { clips: { content: string }[] }[]).at(-1)))
    .toBe(true);
  expect(filed(readDataFile("clipboard_library.json"))).toBe(true);
  // Read in the dock's own process: no PowerShell was started to read it.
  expect(dock.doubleLog()).not.toContain("[Console]::OutputEncoding = [System.Text.UTF8Encoding]");
});

// A password manager puts registered formats beside a password so that clipboard monitors and
// Windows' clipboard history keep no trace of it; the dock files none of these copies, and its
// read for the pages answers no text while one is on the clipboard. The log says that each went
// by, without the text.
test("a copy marked by its program not to be kept is neither filed nor read", async () => {
  const marks = [
    ["ExcludeClipboardContentFromMonitorProcessing", "0"],
    ["CanIncludeInClipboardHistory", "0"],
    ["ExcludeClipboardContentFromMonitorProcessing", "0", "CanIncludeInClipboardHistory", "0", "Clipboard Viewer Ignore", "0"],
  ];
  const leftOut = "a copy marked by its program not to be kept was left out of the library";
  const passwords: string[] = [];
  for (const [index, formats] of marks.entries()) {
    const password = `s3nh@-çã-${index}-${Date.now()}`;
    passwords.push(password);
    expect(helper("set-clipboard", password, ...formats).status, formats.join(" ")).toBe(0);
    await expect.poll(() => dock.log().split(leftOut).length - 1, { message: formats.join(" ") }).toBe(index + 1);
    expect((await callCommand(dock, "read_system_clipboard_text")).body).toBeNull();
  }
  const filed = JSON.stringify(readDataFile("clipboard_library.json"));
  for (const password of passwords) {
    expect(filed).not.toContain(password);
    expect(dock.log()).not.toContain(password);
  }
});

test("a snippet trigger typed in Notepad is replaced there by the clip's text", async () => {
  const library = (await callCommand(dock, "load_clipboard_library")).body as {
    clips: { content: string; shortcut: string | null }[];
  };
  const welcome = library.clips.find((clip) => clip.shortcut === ";welcome")!.content;
  expect(helper("foreground", "Notepad").status).toBe(0);
  xdotool("type", "--delay", "60", ";welcome ");
  await expect.poll(() => helper("window-text", "Notepad").output).toBe(welcome);
});

test("keys typed in one burst right after a trigger follow the snippet in Notepad", async () => {
  const library = (await callCommand(dock, "load_clipboard_library")).body as {
    clips: { content: string; shortcut: string | null }[];
  };
  const snippet = (trigger: string) => library.clips.find((clip) => clip.shortcut === trigger)!.content;
  // One xdotool run each, with no delay between keys.
  const bursts: [string[], string][] = [
    [["type", "--delay", "0", "Oi ;welcome fim"], `Oi ${snippet(";welcome")}fim`],
    [["type", "--delay", "0", ";welcome ;build ok"], `${snippet(";welcome")}${snippet(";build")}ok`],
    [["key", "--delay", "0", ..."semicolon c y a n space BackSpace BackSpace F F".split(" ")], "#06B6FF"],
  ];
  expect(helper("foreground", "Notepad").status).toBe(0);
  for (const [keys, text] of bursts) {
    expect(helper("set-window-text", "Notepad", "").status).toBe(0);
    xdotool(...keys);
    await expect.poll(() => helper("window-text", "Notepad").output, { message: keys.join(" ") }).toBe(text);
  }
});

test("the quick-paste shortcut pressed in Notepad reaches the dock window's page", async ({ page }) => {
  await openDockWindow(page);
  await collect(page, "global-hotkey");
  expect(helper("foreground", "Notepad").status).toBe(0);
  xdotool("key", "ctrl+alt+v");
  await expect.poll(() => seen(page, "global-hotkey")).toEqual(["quick-paste"]);
});

// Last: it ends the dock. WM_COMMAND 1005 is what choosing "Sair do Quorin Dock" in the tray's
// menu sends to the tray window.
test("the tray's quit ends the process with exit code 0", async () => {
  await expect.poll(() => helper("post-command", "QuorinDockTray", "1005").status).toBe(0);
  expect(await dock.exited).toBe(0);
});
