import { expect, test, type Page } from "@playwright/test";
import { assetPath, collect, seen } from "../e2e/dock";
import { helper, notepadInFront, xdotool } from "../e2e-wine/wineDock";
import { startNativeDock, type NativeDock } from "./nativeDock";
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

function call(page: Page, command: string, args: Record<string, unknown> = {}) {
  return page.evaluate(
    async ({ module, command, args }) => {
      const { invoke } = await import(module);
      return invoke(command, args).then(
        (value: unknown) => ({ value }),
        (error: unknown) => ({ error: String(error) }),
      );
    },
    { module: assetPath("core"), command, args },
  );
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

test("commands cross chrome.webview with the rights of the view that sent them", async () => {
  const bar = await viewOf("", "main");
  const config = (await call(bar.page, "load_config")) as { value?: { bar_position?: string } };
  expect(config.value?.bar_position).toBe("bottom");
  expect(await call(bar.page, "plugin:window|title")).toEqual({ value: "Quorin Dock" });
  expect(await call(bar.page, "no_such_command")).toMatchObject({ error: expect.stringContaining("no_such_command") });
});

test("the tray's items show the settings and library windows; closing hides them", async () => {
  expect(helper("post-command", "QuorinDockTray", TRAY.settings).status).toBe(0);
  const settings = await viewOf("?view=settings", "settings");
  await expect(settings.page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
  await expect.poll(() => dock.double.shown().includes(settings)).toBe(true);
  // The settings page calls as the settings window, whatever it may claim.
  expect(await call(settings.page, "plugin:window|title")).toEqual({ value: "Ajustes do Quorin Dock" });

  expect(helper("post-command", "QuorinDockTray", TRAY.library).status).toBe(0);
  const library = await viewOf("?view=clipboard-library", "clipboard-library");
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

test("a link opens in the default browser through the shell, and nothing else opens", async () => {
  const bar = await viewOf("", "main");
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

// Last: it ends the dock.
test("the tray's quit ends the process with exit code 0 and leaves no web view object alive", async () => {
  expect(helper("post-command", "QuorinDockTray", TRAY.quit).status).toBe(0);
  expect(await dock.exited).toBe(0);
  expect(dock.report()).toBe("exited\n");
  expect(dock.double.faults).toEqual([]);
});
