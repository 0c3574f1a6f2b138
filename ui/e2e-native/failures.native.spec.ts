import { expect, test } from "@playwright/test";
import { helper } from "../e2e-wine/wineDock";
import { startNativeDock, type NativeDock } from "./nativeDock";

// The native front when the runtime fails: each test starts its own dock with the runtime double
// told what to refuse, and ends it through the tray.
const QUIT = "1005";

async function quit(dock: NativeDock) {
  expect(helper("post-command", "QuorinDockTray", QUIT).status).toBe(0);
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

test("a web view or page that fails is asked for once more, and comes back after its renderer or the browser exits", async () => {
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

    await dock.double.failRenderer(first);
    await expect(first.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
    expect(first.documents.filter((address) => address.startsWith("https://quorin.localhost/"))).toHaveLength(2);

    dock.double.failBrowser();
    await expect.poll(() => bar() !== undefined && bar() !== first).toBe(true);
    await expect(bar()!.page.locator("[data-view]")).toHaveAttribute("data-view", "main");
    expect(first.closed).toBe(true);
    await expect.poll(() => dock.double.shown().map((view) => view.id)).toEqual([bar()!.id]);
    expect(dock.double.faults).toEqual([]);
    await quit(dock);
  } finally {
    await dock.stop();
  }
});
