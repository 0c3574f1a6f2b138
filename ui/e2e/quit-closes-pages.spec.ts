import { expect, test } from "@playwright/test";
import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { DOCK, listening, simAction, type RunningDock } from "./dock";

// A dock that opens its own pages (not headless) asks each of them to close when it quits, so
// that no page stays behind with its "dock ended" banner. Here there is no display, so the dock
// opens nothing itself and the pages are opened by the test, as by a user from the address.
test("quitting closes the pages the browser lets close; the others say the dock has ended", async ({ context }) => {
  const token = randomBytes(16).toString("hex");
  const appData = mkdtempSync(join(tmpdir(), "quorin-quit-"));
  mkdirSync(join(appData, "tmp"));
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    QUORIN_SHELL_TOKEN: token,
    APPDATA: appData,
    TMPDIR: join(appData, "tmp"),
  };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const child = spawn(DOCK, ["--port", "0", "--sim-control"], { env, stdio: ["ignore", "pipe", "inherit"] });
  const { origin, exited, end } = await listening(child, DOCK);
  const dock: RunningDock = { origin, token, appData, exited, stop: end };
  try {
    const address = (label: string, view: string) => `${origin}/index.html?view=${view}#window=${label}&token=${token}`;
    // Resolves once the page of that window has opened its event stream.
    const streamOpened = (label: string) =>
      context.waitForEvent("request", (request) => request.url().includes(`/events?`) && request.url().includes(`window=${label}`));
    // A page opened by a script, as the dock's own browser windows are: a script may close it.
    const opener = await context.newPage();
    const [closable] = await Promise.all([
      context.waitForEvent("page"),
      streamOpened("settings"),
      opener.evaluate((url) => void window.open(url, "_blank"), address("settings", "settings")),
    ]);
    // A tab the user went on browsing in: with history behind the page, the browser refuses a
    // script's close.
    const kept = await context.newPage();
    await kept.goto(`${origin}/index.html?view=settings`);
    await Promise.all([streamOpened("clipboard-library"), kept.goto(address("clipboard-library", "clipboard-library"))]);

    for (const page of [closable, kept]) await expect(page.getByRole("heading").first()).toBeVisible();

    const closed = closable.waitForEvent("close");
    expect(await simAction(dock, "tray_menu", { id: "quit" })).toEqual({ status: 200, body: null });
    await closed;
    expect(await exited).toBe(0);
    await expect(kept.getByText(/O Quorin Dock foi encerrado/).first()).toBeVisible();
    expect(kept.isClosed()).toBe(false);
  } finally {
    await end();
    rmSync(appData, { recursive: true, force: true });
  }
});
