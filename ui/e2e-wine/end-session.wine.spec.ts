import { expect, test } from "@playwright/test";
import { spawn, spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { userInfo } from "node:os";
import { join } from "node:path";
import { callCommand } from "../e2e/dock";
import { startWineDock } from "./wineDock";

// Wine's end of the session (`wineboot --end-session`) leaves the session unfit for console
// programs started afterwards, so this file runs alone, in a Wine session of its own
// (QD_WINE_END_SESSION=1, as scripts/test.sh runs it).

const RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Log-off or shutdown is the tray's quit: the dock says why it quits and ends with 0, and a save
// that was running when the session ended leaves a whole file.
test("the end of the session quits the dock without tearing a save", async () => {
  // Wine's end of the session would start what the Run key names.
  spawnSync(process.env.WINELOADER!, ["reg", "delete", RUN_KEY, "/v", "QuorinDock", "/f"], { timeout: 60_000 });
  const dock = await startWineDock();
  const clips = Array.from({ length: 3000 }, (_, i) => ({
    id: `clip-${i}`,
    content: `Anotação ${i} de José Müller — ${"x".repeat(200)}`,
    clip_type: "text",
    pinned: false,
    timestamp: `${i} min atrás`,
  }));
  const library = (count: number) => ({ data: { clips: clips.slice(0, count), collections: [] } });
  expect((await callCommand(dock, "save_clipboard_library", library(10))).status).toBe(200);
  // Saves follow one another without a pause, so that one runs when the session ends.
  let saved = 0;
  const saves = (async () => {
    for (let count = 3000; ; count = count === 3000 ? 2999 : 3000) {
      if ((await callCommand(dock, "save_clipboard_library", library(count)).catch(() => null)) === null) return;
      saved++;
    }
  })();
  await expect.poll(() => saved).toBeGreaterThan(0);
  const ended = await new Promise<number | null>((done) =>
    spawn(process.env.WINELOADER!, ["wineboot", "--end-session"], { stdio: "ignore" }).on("exit", done),
  );
  expect(ended).toBe(0);
  expect(await dock.exited).toBe(0);
  await saves;
  const log = readFileSync(
    join(process.env.WINEPREFIX!, "drive_c", "users", userInfo().username, "AppData", "Local", "com.quorin.dock", "logs", "quorin-dock.log"),
    "utf8",
  );
  expect(log).toMatch(/the user's session ends \(log-off or shutdown\): the dock quits\r?\n.*Quorin Dock quits with exit code 0/);
  const written = JSON.parse(readFileSync(join(dock.appData, "quorin-dock", "clipboard_library.json"), "utf8"));
  expect([2999, 3000]).toContain(written.clips.length);
});
