import { expect, test } from "@playwright/test";
import { firstLine, helper, startHelper, xdotool } from "../e2e-wine/wineDock";
import { firstControlOnScreen, pointerLocation, startNativeDock, windowInfo, WS_EX_LAYERED, WS_EX_NOREDIRECTIONBITMAP, WS_EX_TRANSPARENT, type NativeDock } from "./nativeDock";
import type { DoubleView } from "./runtimeDouble";

// The native front when the runtime fails: each test starts its own dock with the runtime double
// told what to refuse, and ends it through the tray.
const SETTINGS = "1004";
const QUIT = "1005";

// The set-up makes the tray's window once the front has started, after the windows have asked for
// their web views: a command goes to the tray once that window exists.
const postToTray = (id: string) => expect.poll(() => helper("post-command", "QuorinDockTray", id).status).toBe(0);

async function quit(dock: NativeDock) {
  await postToTray(QUIT);
  expect(await dock.exited).toBe(0);
  expect(dock.report()).toBe("exited\n");
}

test("a runtime that cannot make its environment leaves the windows to the browser front", async () => {
  const dock = await startNativeDock("environment=0x80004005");
  try {
    // The browser front serves the pages instead.
    await expect.poll(() => dock.output()).toMatch(/listening on http:\/\/127\.0\.0\.1:\d+/);
    expect(dock.double.views.size).toBe(0);
    await quit(dock);
  } finally {
    await dock.stop();
  }
});

test("a web view or page that fails is asked for once more, and comes back after its renderer exits or hangs or the browser exits", async () => {
  const dock = await startNativeDock("controller=0x80004005:1", 1);
  try {
    const bar = () => dock.double.viewAt("/index.html", "");
    await expect.poll(() => bar() !== undefined).toBe(true);
    const first = bar()!;
    await expect(first.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
    expect(first.failed).toHaveLength(1);
    // A default background that is never white, not even before the host set its own.
    expect(first.startBackground).toBe(0);
    expect(first.settings).toMatchObject({
      AreBrowserAcceleratorKeysEnabled: false,
      IsPinchZoomEnabled: false,
      IsSwipeNavigationEnabled: false,
      IsZoomControlEnabled: false,
    });

    const pages = () => first.documents.filter((address) => address.startsWith("https://quorin.localhost/"));
    await dock.double.failRenderer(first, "exits");
    await expect(first.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
    expect(pages()).toHaveLength(2);
    // A renderer that stays hung: the reports repeat, reloads do not cure it, and after a few
    // the web view is made anew; no more reloads once it is.
    await dock.double.failRenderer(first, "hangs");
    await expect.poll(() => bar() !== undefined && bar() !== first).toBe(true);
    const second = bar()!;
    await expect(second.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
    expect(first.closed).toBe(true);
    expect(pages()).toHaveLength(2);
    expect(dock.log()).toMatch(/stopped answering again; its web view is made anew/);

    // A browser that ends normally is no failure; one that fails is; both bring the views back.
    for (const normal of [true, false]) {
      const before = bar()!;
      dock.double.failBrowser({ normal });
      await expect.poll(() => bar() !== undefined && bar() !== before).toBe(true);
      await expect(bar()!.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
      expect(before.closed).toBe(true);
      await expect.poll(() => dock.double.shown().map((view) => view.id)).toEqual([bar()!.id]);
    }
    expect(dock.log()).toMatch(/browser process ended; the open web views are made again[^]*browser process failed; the web views are made again/);
    expect(dock.double.faults).toEqual([]);
    await quit(dock);
  } finally {
    await dock.stop();
  }
});

test("a window whose web view cannot be made even the second time is not shown empty, and showing it asks again", async () => {
  // The settings and library windows (hidden at start) each ask twice and are refused twice.
  const dock = await startNativeDock("controller=0x80004005:4");
  try {
    await expect.poll(() => dock.log().match(/cannot be created: .*stays hidden/g)?.length ?? 0).toBe(2);
    expect(dock.double.viewAt("/index.html", "?view=settings")).toBeUndefined();
    await postToTray(SETTINGS);
    await expect.poll(() => dock.double.viewAt("/index.html", "?view=settings") !== undefined).toBe(true);
    const settings = dock.double.viewAt("/index.html", "?view=settings")!;
    await expect(settings.page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
    await expect.poll(() => dock.double.shown().includes(settings)).toBe(true);
    // The window had the focus before its web view came: the web view gets it.
    await expect.poll(() => settings.focused).toBeGreaterThan(0);
    expect(dock.double.faults).toEqual([]);
    await quit(dock);
  } finally {
    await dock.stop();
  }
});

// Where the bar cannot be a visual, its web view is a child window, layered only while clicking through.
const noVisual: [string, string, boolean][] = [
  ["DirectComposition makes no device (Wine's own dcomp.dll)", "", false],
  ["the runtime makes no composition controller", "composition-controller=0x80004005", true],
];
for (const [why, failures, composition] of noVisual) {
  test(`where ${why} the bar's web view is a child window, layered only while clicking through`, async () => {
    const dock = await startNativeDock(failures, 0, composition);
    try {
      const bar = () => dock.double.viewAt("/index.html", "");
      await expect.poll(() => bar() !== undefined).toBe(true);
      await expect(bar()!.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
      expect(bar()!.hosting).toBe("windowed");
      expect(bar()!.rootVisual).toBe(false);
      const hwnd = bar()!.parent;
      // A layered parent would paint the child's transparent pixels white.
      const styled = (ex: number) => ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOREDIRECTIONBITMAP);
      // The page lets clicks through away from its controls and takes them over one.
      const through = WS_EX_NOREDIRECTIONBITMAP | WS_EX_LAYERED | WS_EX_TRANSPARENT;
      const pointer = pointerLocation();
      const control = await firstControlOnScreen(bar()!.page, windowInfo(hwnd));
      try {
        xdotool("mousemove", String(control.x), String(control.y));
        await expect.poll(() => styled(windowInfo(hwnd).exStyle)).toBe(WS_EX_NOREDIRECTIONBITMAP);
        xdotool("mousemove", "0", "0");
        await expect.poll(() => styled(windowInfo(hwnd).exStyle)).toBe(through);
      } finally {
        xdotool("mousemove", pointer.x, pointer.y);
      }
      expect(dock.double.faults).toEqual([]);
      await quit(dock);
    } finally {
      await dock.stop();
    }
  });
}

// While the bar has no live page nobody decides where its clicks go: it lets them through. The
// rows run in order on one dock (the runtime is one without BrowserProcessExited, which says the
// browser's end through each web view's ProcessFailed), with the pointer resting on a control of
// the bar and a window of another program beneath the whole bar; the page comes back slowly.
const wall: { moment: string; fail: (dock: NativeDock, bar: DoubleView) => Promise<void>; comesBack: boolean }[] = [
  { moment: "its renderer exits", fail: (dock, bar) => dock.double.failRenderer(bar, "exits"), comesBack: true },
  { moment: "its renderer hangs", fail: (dock, bar) => dock.double.failRenderer(bar, "hangs"), comesBack: true },
  {
    moment: "the browser process exits and a new environment is refused",
    fail: async (dock) => dock.double.failBrowser({ refuseEnvironment: 0x80004005 }),
    comesBack: false,
  },
];
test("the bar is never an invisible wall: with the pointer on a control, when the page goes a click reaches the window beneath", async () => {
  const dock = await startNativeDock("browser-exited-event=0x80004002");
  const pointer = pointerLocation();
  let beneath: ReturnType<typeof startHelper> | undefined;
  try {
    const bar = () => dock.double.viewAt("/index.html", "");
    await expect.poll(() => bar() !== undefined).toBe(true);
    await expect(bar()!.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
    const hwnd = bar()!.parent;
    const origin = windowInfo(hwnd);
    const [left, top, right, bottom] = bar()!.bounds!;
    beneath = startHelper("click-target", String(origin.x), String(origin.y), String(right - left), String(bottom - top), String(hwnd));
    expect(await firstLine(beneath)).toBe("ready");
    const clicksBeneath: string[] = [];
    beneath.stdout!.on("data", (chunk: Buffer) => clicksBeneath.push(...chunk.toString().split("\n").filter((line) => line.startsWith("click"))));
    const at = await firstControlOnScreen(bar()!.page, origin);
    xdotool("mousemove", String(at.x), String(at.y));
    const ignoresTheCursor = () => (windowInfo(hwnd).exStyle & WS_EX_TRANSPARENT) !== 0;

    for (const { moment, fail, comesBack } of wall) {
      await test.step(moment, async () => {
        const before = bar()!;
        await expect(before.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
        // The page takes the clicks over its control.
        await expect.poll(ignoresTheCursor).toBe(false);
        const release = dock.double.holdLoads();
        try {
          await fail(dock, before);
          await expect.poll(ignoresTheCursor).toBe(true);
          const clicked = clicksBeneath.length;
          xdotool("click", "1");
          await expect.poll(() => clicksBeneath.slice(clicked)).toEqual([`click ${at.x} ${at.y}`]);
        } finally {
          release();
        }
        if (comesBack) {
          // Back, the page takes its own decision again.
          await expect.poll(() => bar() !== undefined && bar()!.documents.length > 0).toBe(true);
          await expect(bar()!.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
          await expect.poll(ignoresTheCursor).toBe(false);
        } else {
          // Given up: the windows are hidden, the log says why, and the tray still answers.
          await expect.poll(() => dock.log()).toMatch(/web view of main cannot be brought back \(the WebView2 environment cannot be made again/);
          await expect.poll(() => helper("visible-windows", "Quorin Dock").output.trim()).toBe("0");
          expect(ignoresTheCursor()).toBe(true);
        }
      });
    }
    expect(dock.double.faults).toEqual([]);
    await quit(dock);
  } finally {
    beneath?.kill();
    xdotool("mousemove", pointer.x, pointer.y);
    await dock.stop();
  }
});
