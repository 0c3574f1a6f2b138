import { expect, test } from "@playwright/test";
import { mkdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import { assetPath, callCommand, DOCK, simAction, startDock, type RunningDock } from "./dock";

// The clipboard watcher reads the clipboard, then waits this long before the next read.
const WATCHER_PERIOD_MS = 700;

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

interface Library {
  clips: Array<{ content: string; clip_type: string; timestamp: string; is_sensitive: boolean | null }>;
  collections: unknown[];
}

test("a text copied on the desktop is filed and reaches the pages within two watcher periods", async ({ page }) => {
  await page.goto(`${dock.origin}/index.html?view=clipboard-library#window=clipboard-library&token=${dock.token}`);
  await expect(page.locator("[data-view]")).toHaveAttribute("data-view", "clipboard-library");
  await page.evaluate(async (module) => {
    const { listen } = await import(module);
    const seen: Array<{ at: number; payload: unknown }> = [];
    (window as unknown as { __updates: typeof seen }).__updates = seen;
    await listen("clipboard-library-updated", (e: { payload: unknown }) =>
      seen.push({ at: performance.now(), payload: e.payload }),
    );
  }, assetPath("event"));

  const copied = "Reunião às 9h05 — sala três";
  const copiedAt = await page.evaluate(() => performance.now());
  expect((await simAction(dock, "set_clipboard_text", { text: `  ${copied}\n` })).status).toBe(200);

  await page.waitForFunction(() => (window as unknown as { __updates: unknown[] }).__updates.length > 0);
  const [update] = await page.evaluate(
    () => (window as unknown as { __updates: Array<{ at: number; payload: unknown }> }).__updates,
  );
  expect(update.at - copiedAt).toBeLessThan(2 * WATCHER_PERIOD_MS);

  // The library, and the revision it was stored at as one more member.
  const { revision, ...announced } = update.payload as Library & { revision: number };
  expect(revision).toEqual(expect.any(Number));
  const clip = announced.clips.find((c) => c.content === copied);
  expect(clip).toMatchObject({ clip_type: "text", timestamp: "Agora", is_sensitive: false });
  const stored = JSON.parse(
    readFileSync(join(dock.appData, "quorin-dock", "clipboard_library.json"), "utf8"),
  ) as Library;
  expect(stored).toEqual(announced);
});

// A copied text that the library does not take is said in the library window, as a failure, and
// the file stays as it was. A library past its limit is refused this way too; here the file's
// place is taken by a folder, which needs no library of 128 MB.
test("a copied text the library does not take is said in the library window", async ({ page }) => {
  const file = join(dock.appData, "quorin-dock", "clipboard_library.json");
  rmSync(file, { force: true });
  mkdirSync(join(file, "blocker"), { recursive: true });
  const listening = page.waitForResponse(
    (response) =>
      decodeURIComponent(response.url()).endsWith("/ipc/plugin:event|listen") &&
      (response.request().postData() ?? "").includes('"clipboard-capture-refused"'),
  );
  await page.goto(`${dock.origin}/index.html?view=clipboard-library#window=clipboard-library&token=${dock.token}`);
  await listening;

  expect((await simAction(dock, "set_clipboard_text", { text: "não coube na biblioteca" })).status).toBe(200);
  await expect(page.getByRole("alert")).toHaveText(/^Falha ao salvar biblioteca de clipboard: /);
  expect(statSync(join(file, "blocker")).isDirectory()).toBe(true);
});

// A password manager marks a copy for clipboard monitors and the clipboard history not to keep
// it; the simulated clipboard carries the marks. The dock's read for the pages answers no text
// for such a copy, and a copy that only asks to be in the history is read as any other.
test("a copy its program marked not to be kept is read as no text", async () => {
  const rows = [
    { marks: { exclude_from_monitor_processing: true }, read: false },
    { marks: { can_include_in_clipboard_history: 0 }, read: false },
    { marks: { can_include_in_clipboard_history: 1 }, read: true },
  ];
  for (const [index, { marks, read }] of rows.entries()) {
    const text = `s3nh@ çã ${index}`;
    expect((await simAction(dock, "set_clipboard_text", { text, ...marks })).status).toBe(200);
    expect((await simAction(dock, "get_clipboard_text")).body).toBe(text);
    expect((await callCommand(dock, "read_system_clipboard_text")).body, JSON.stringify(marks)).toBe(read ? text : null);
  }
});
