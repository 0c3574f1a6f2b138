import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { collect, invoke, seen } from "../e2e/dock";
import { firstLine, helper, notepadInFront, startHelper, windowsPath, xdotool } from "../e2e-wine/wineDock";
import { controlOnScreen, firstControlOnScreen, pointerLocation, startNativeDock, windowInfo, WS_EX_LAYERED, WS_EX_NOREDIRECTIONBITMAP, WS_EX_TRANSPARENT, type NativeDock } from "./nativeDock";
import type { DoubleView } from "./runtimeDouble";

// quorin-dock.exe under Wine as a user starts it, its native front hosting each window's page in
// a web view of the runtime double. The tests run in this order on one dock.
test.describe.configure({ mode: "serial" });

// The tray menu's WM_COMMAND ids (src/shell/fronts/webview2/tray_menu.h).
const TRAY = { library: "1003", settings: "1004", quit: "1005" };

let dock: NativeDock;
let leaveNotepad: (() => void) | undefined;

test.beforeAll(async () => {
  leaveNotepad = await notepadInFront();
  dock = await startNativeDock();
});

test.afterAll(async () => {
  await dock?.stop();
  leaveNotepad?.();
});

/** The view showing a page of the dock, once its interface has drawn its view. */
async function viewOf(query: string, view: string): Promise<DoubleView> {
  let found: DoubleView | undefined;
  await expect.poll(() => (found = dock.double.viewAt("/index.html", query)) !== undefined).toBe(true);
  await expect(found!.page.locator("[data-view]")).toHaveAttribute("data-view", view);
  return found!;
}

test("the bar loads from the private origin, shown, under a policy chromium enforces", async () => {
  const bar = await viewOf("", "main");
  expect(dock.double.faults).toEqual([]);
  await expect.poll(() => dock.double.shown().map((view) => view.id)).toEqual([bar.id]);
  const [left, top, right, bottom] = bar.bounds!;
  expect([right - left, bottom - top]).toEqual([1360, 480]);
  expect(bar.settings).toMatchObject({ AreDevToolsEnabled: false, AreDefaultContextMenusEnabled: false });
  // An inline script the policy does not name is refused, and the double sees the violation.
  const ran = await bar.page.evaluate(() => {
    const script = document.createElement("script");
    script.textContent = "window.__injected = true";
    document.head.append(script);
    return (window as unknown as { __injected?: boolean }).__injected === true;
  });
  expect(ran).toBe(false);
  await expect.poll(() => dock.double.faults.some((fault) => fault.includes("security policy"))).toBe(true);
  dock.double.faults.length = 0;
});

function ignoresTheCursor(hwnd: number): boolean {
  return (windowInfo(hwnd).exStyle & WS_EX_TRANSPARENT) !== 0;
}

test("the bar composes its page as a visual of a layered window; click-through switches only WS_EX_TRANSPARENT", async () => {
  const bar = await viewOf("", "main");
  expect(bar.hosting).toBe("visual");
  await expect.poll(() => bar.rootVisual).toBe(true);
  // The visual is the root of the window's topmost composition target, committed.
  await expect.poll(() => dock.compositionReport()).toContain(`target ${bar.parent} topmost 1 root 1\n`);
  const composed = WS_EX_LAYERED | WS_EX_NOREDIRECTIONBITMAP;
  expect(windowInfo(bar.parent).exStyle & composed).toBe(composed);
  // The cursor rests: once the page has sent its first decision, it asks only when that decision
  // changes, and stays silent. The window ends as the page left it (under Wine the keys go to the
  // window under the pointer).
  await expect.poll(() => bar.commands.includes("set_ignore_cursor_events")).toBe(true);
  const before = ignoresTheCursor(bar.parent);
  for (const ignore of [!before, before, !before, before]) {
    expect(await invoke(bar.page, "set_ignore_cursor_events", { ignore })).toEqual({ value: null });
    const { exStyle } = windowInfo(bar.parent);
    expect(exStyle & (composed | WS_EX_TRANSPARENT)).toBe(composed | (ignore ? WS_EX_TRANSPARENT : 0));
  }
});

/**
 * Puts the pointer back where it was and, when that is off the bar, waits for the page to let
 * clicks through there again, so that the next test starts from the page's own decision.
 */
async function putPointerBack(bar: DoubleView, origin: { x: number; y: number }, pointer: { x: string; y: string }) {
  xdotool("mousemove", pointer.x, pointer.y);
  const [left, top, right, bottom] = bar.bounds!;
  const [x, y] = [Number(pointer.x) - origin.x, Number(pointer.y) - origin.y];
  if (x < 0 || y < 0 || x >= right - left || y >= bottom - top) await expect.poll(() => ignoresTheCursor(bar.parent)).toBe(true);
}

test("pressing the bar's drag handle starts a window drag, and the page hears the button released as the drag takes the capture", async () => {
  const bar = await viewOf("", "main");
  const origin = windowInfo(bar.parent);
  const pointer = pointerLocation();
  const handle = await controlOnScreen(bar.page.locator('[title^="Clique e segure para arrastar"]'), origin);
  let pressed = false;
  try {
    xdotool("mousemove", String(handle.x), String(handle.y));
    await expect.poll(() => ignoresTheCursor(bar.parent)).toBe(false);
    const [heard, asked] = [bar.mouse.length, bar.commands.length];
    xdotool("mousedown", "1");
    pressed = true;
    // The page asks for the window drag; the move loop takes the capture, and with it the release.
    await expect.poll(() => bar.commands.slice(asked)).toContain("start_drag_window");
    await expect.poll(() => bar.mouse.slice(heard).filter((kind) => kind === 513 || kind === 514)).toEqual([513, 514]);
  } finally {
    if (pressed) xdotool("mouseup", "1");
    // A move loop that starts after the release would take the pointer's next move for a drag.
    xdotool("key", "Escape");
    await putPointerBack(bar, origin, pointer);
  }
});

// With visual hosting the page has no window of its own: OLE drags reach it only through the drop
// target the host registers on the bar's window, which hands them on to the web view.
test("a file dragged from another program onto the bar's shelf reaches its page through the host's drop target", async () => {
  const bar = await viewOf("", "main");
  const origin = windowInfo(bar.parent);
  const pointer = pointerLocation();
  const name = "relatório de março.txt";
  const file = join(dock.appData, name);
  writeFileSync(file, "olá");
  // The shelf is on the bar of the "Pessoal" workspace.
  const workspace = (title: string) => bar.page.locator(`button[title^="${title} (Ctrl+Alt+"]`).dispatchEvent("click");
  await workspace("Pessoal");
  try {
    const shelf = bar.page.locator('button[title^="Solte arquivos"]');
    const at = await controlOnScreen(shelf, origin);
    xdotool("mousemove", String(at.x), String(at.y));
    await expect.poll(() => ignoresTheCursor(bar.parent)).toBe(false);
    // Another program drags the file from where the pointer is and drops it once the window
    // there takes it.
    const drag = startHelper("drag-file", windowsPath(file));
    let said = "";
    drag.stdout!.on("data", (chunk: Buffer) => (said += chunk.toString()));
    const code = await new Promise<number | null>((done) => drag.on("exit", done));
    expect({ code, said, drags: bar.drags }).toMatchObject({ code: 0, said: "dropped 1\n" });
    await expect.poll(() => [bar.drags[0], bar.drags.at(-1)]).toEqual(["enter", "drop"]);
    // The page's own drop handler took the file, its name and its bytes.
    const kept = bar.page.locator('button[title^="1 arquivo(s) na prateleira"]');
    await expect(kept).toBeVisible();
    await kept.dispatchEvent("click");
    await expect(bar.page.getByText(name)).toBeVisible();
    await expect(bar.page.getByText("4 B", { exact: true })).toBeVisible();
    await kept.dispatchEvent("click");
  } finally {
    await workspace("Trabalho");
    await putPointerBack(bar, origin, pointer);
  }
});

test("a pinned app dragged onto the next one changes places: the page's own drag runs through OLE and the host's drop target", async () => {
  const bar = await viewOf("", "main");
  const origin = windowInfo(bar.parent);
  const pointer = pointerLocation();
  const apps = bar.page.locator('[data-bar-item^="app:"]');
  const order = () => apps.evaluateAll((items) => items.map((item) => item.getAttribute("data-bar-item")));
  const before = await order();
  expect(before.length).toBeGreaterThan(1);
  const from = await controlOnScreen(apps.nth(0).locator("button"), origin);
  const to = await controlOnScreen(apps.nth(1).locator("button"), origin);
  const moveTo = (x: number, y: number) => xdotool("mousemove", String(Math.round(x)), String(Math.round(y)));
  let pressed = false;
  try {
    moveTo(from.x, from.y);
    await expect.poll(() => ignoresTheCursor(bar.parent)).toBe(false);
    xdotool("mousedown", "1");
    pressed = true;
    // A few small steps start the page's drag, which the double runs as an OLE drag.
    for (let step = 1; step <= 4; step += 1) moveTo(from.x + ((to.x - from.x) * step) / 8, from.y);
    await expect.poll(() => bar.drags).toContain("page-start");
    for (let step = 5; step <= 8; step += 1) moveTo(from.x + ((to.x - from.x) * step) / 8, to.y);
    await expect.poll(() => bar.drags.at(-1)).toBe("over");
    xdotool("mouseup", "1");
    pressed = false;
    await expect.poll(order).toEqual([before[1], before[0], ...before.slice(2)]);
    await expect.poll(() => bar.drags.slice(-2)).toEqual(["drop", "page-end"]);
  } finally {
    if (pressed) xdotool("mouseup", "1");
    await putPointerBack(bar, origin, pointer);
  }
});

test("a click on a control of the bar reaches its page; a click where the bar paints nothing reaches the window beneath", async () => {
  const bar = await viewOf("", "main");
  const origin = windowInfo(bar.parent);
  const [left, top, right, bottom] = bar.bounds!;
  // A window of another program under the whole bar (the bar stays on top).
  const beneath = startHelper("click-target", String(origin.x), String(origin.y), String(right - left), String(bottom - top), String(bar.parent));
  const clicksBeneath: string[] = [];
  const pointer = pointerLocation();
  try {
    expect(await firstLine(beneath)).toBe("ready");
    beneath.stdout!.on("data", (chunk: Buffer) => clicksBeneath.push(...chunk.toString().split("\n").filter((line) => line.startsWith("click"))));
    // The page notes what its controls receive and lets nothing act on it.
    await bar.page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { __qdClicks: string[] }).__qdClicks = seen;
      for (const type of ["pointerdown", "mousedown", "mouseup", "click"]) {
        document.addEventListener(type, (event) => {
          if (type === "click") seen.push((event.target as Element).closest("button")?.outerHTML.slice(0, 80) ?? "none");
          event.stopPropagation();
          event.preventDefault();
        }, true);
      }
    });
    const at = await firstControlOnScreen(bar.page, origin);
    xdotool("mousemove", String(at.x), String(at.y));
    // The page's poll of the cursor takes the clicks back over its control.
    await expect.poll(() => ignoresTheCursor(bar.parent)).toBe(false);
    xdotool("click", "1");
    // Should the click not reach the page, the failure says whether the host passed the press on to
    // the web view and whether the window beneath took it.
    const clicksOnPage = () => bar.page.evaluate(() => (window as unknown as { __qdClicks: string[] }).__qdClicks.length);
    const click = async () => ({ page: await clicksOnPage(), pressedOnBar: bar.mouse.includes(513), beneath: clicksBeneath });
    await expect.poll(click).toEqual({ page: 1, pressedOnBar: true, beneath: [] });
    expect(bar.mouse).toEqual(expect.arrayContaining([512, 513, 514]));

    // A point of the bar, on the screen, where the page draws nothing.
    const empty = await bar.page.evaluate((first) => {
      for (let y = first.y; y < innerHeight; y += 8) {
        for (let x = first.x; x < innerWidth; x += 8) {
          const element = document.elementFromPoint(x, y);
          if (!element || element === document.documentElement || element === document.body || element.id === "root") return { x, y };
        }
      }
      return null;
    }, { x: Math.max(2, 2 - origin.x), y: Math.max(2, 2 - origin.y) });
    expect(empty).not.toBeNull();
    const through = { x: origin.x + empty!.x, y: origin.y + empty!.y };
    xdotool("mousemove", String(through.x), String(through.y));
    await expect.poll(() => ignoresTheCursor(bar.parent)).toBe(true);
    const pressed = bar.mouse.filter((kind) => kind === 513).length;
    xdotool("click", "1");
    await expect.poll(() => clicksBeneath).toEqual([`click ${through.x} ${through.y}`]);
    expect(bar.mouse.filter((kind) => kind === 513).length).toBe(pressed);
  } finally {
    beneath.kill();
    // Under Wine the keys go to the window under the pointer: it goes back where it was.
    xdotool("mousemove", pointer.x, pointer.y);
  }
});

test("commands cross chrome.webview with the rights of the view that sent them", async () => {
  const bar = await viewOf("", "main");
  const config = (await invoke(bar.page, "load_config")) as { value?: { bar_position?: string } };
  expect(config.value?.bar_position).toBe("bottom");
  expect(await invoke(bar.page, "plugin:window|title")).toEqual({ value: "Quorin Dock" });
  expect(await invoke(bar.page, "no_such_command")).toMatchObject({ error: expect.stringContaining("no_such_command") });
});

test("the tray's items show the settings and library windows; closing hides them", async () => {
  expect(helper("post-command", "QuorinDockTray", TRAY.settings).status).toBe(0);
  const settings = await viewOf("?view=settings", "settings");
  expect(settings.hosting).toBe("windowed"); // framed windows keep the runtime's child window
  await expect(settings.page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
  await expect.poll(() => dock.double.shown().includes(settings)).toBe(true);
  // The settings page calls as the settings window, whatever it may claim.
  expect(await invoke(settings.page, "plugin:window|title")).toEqual({ value: "Ajustes do Quorin Dock" });
  // Minimised, its web view is not visible (the page may rest); the tray brings it back.
  expect(helper("minimize", String(settings.parent)).status).toBe(0);
  await expect.poll(() => dock.double.shown().includes(settings)).toBe(false);
  expect(helper("post-command", "QuorinDockTray", TRAY.settings).status).toBe(0);
  await expect.poll(() => dock.double.shown().includes(settings)).toBe(true);

  expect(helper("post-command", "QuorinDockTray", TRAY.library).status).toBe(0);
  const library = await viewOf("?view=clipboard-library", "clipboard-library");
  expect(library.hosting).toBe("windowed");
  await expect.poll(() => dock.double.shown().includes(library)).toBe(true);

  // The user closes the window in front (the library, which the tray focused).
  xdotool("key", "alt+F4");
  await expect.poll(() => dock.double.shown().includes(library)).toBe(false);
  expect(library.closed).toBe(false);
  expect(dock.double.faults).toEqual([]);
});

test("the quick-paste shortcut pressed in Notepad reaches the bar's page", async () => {
  const bar = await viewOf("", "main");
  await collect(bar.page, "global-hotkey");
  expect(helper("foreground", "Notepad").status).toBe(0);
  xdotool("key", "ctrl+alt+v");
  await expect.poll(() => seen(bar.page, "global-hotkey")).toEqual(["quick-paste"]);
});

test("a link opens in the default browser through the shell; nothing else opens, downloads, or gets a permission", async () => {
  const bar = await viewOf("", "main");
  expect(bar.settings).toMatchObject({ IsBuiltInErrorPageEnabled: false, IsGeneralAutofillEnabled: false, IsPasswordAutosaveEnabled: false });
  expect(await bar.page.evaluate(() => Notification.requestPermission())).toBe("denied");
  expect(bar.permissions).toEqual(["denied"]);
  await bar.page.evaluate(() => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob(["dados"]));
    link.download = "relatório.txt";
    link.click();
  });
  await expect.poll(() => bar.downloads).toEqual(["cancelled"]);
  await bar.page.evaluate(() => {
    window.open("https://github.com/quorin/dock", "_blank", "noopener");
    window.open("file:///C:/Windows/win.ini", "_blank");
  });
  await expect.poll(() => dock.browsed()).toEqual(["https://github.com/quorin/dock"]);
  expect(bar.newWindows.every((opened) => opened.handled)).toBe(true);
  // A navigation away from the application is cancelled: the bar stays.
  await bar.page.evaluate(() => (location.href = "https://example.com/"));
  await expect.poll(() => bar.cancelled).toContain("https://example.com/");
  await expect(bar.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
});

test("a program the dock starts gets the environment without what the dock set up for its web views", async () => {
  const bar = await viewOf("", "main");
  const folder = join(dock.appData, "programa de ação");
  mkdirSync(folder, { recursive: true });
  // The program writes its whole environment, then moves it in place whole.
  writeFileSync(join(folder, "ambiente.cmd"), '@set > "%~dp0ambiente.tmp"\r\n@move /y "%~dp0ambiente.tmp" "%~dp0ambiente.txt" > nul\r\n');
  const written = join(folder, "ambiente.txt");
  expect(await invoke(bar.page, "launch_app", { path: windowsPath(join(folder, "ambiente.cmd")) })).toEqual({
    value: expect.stringContaining("Aplicativo iniciado"),
  });
  await expect.poll(() => existsSync(written)).toBe(true);
  const environment = readFileSync(written, "latin1");
  expect(environment).toMatch(/^SystemRoot=/im);
  expect(environment).not.toMatch(/WEBVIEW2_DEFAULT_BACKGROUND_COLOR/i);
});

// Last: it ends the dock.
test("the tray's quit ends the process with exit code 0 and leaves no web view object alive", async () => {
  expect(helper("post-command", "QuorinDockTray", TRAY.quit).status).toBe(0);
  expect(await dock.exited).toBe(0);
  expect(dock.report()).toBe("exited\n");
  expect(dock.compositionReport()).toBe("exited\n");
  expect(dock.double.faults).toEqual([]);
});
