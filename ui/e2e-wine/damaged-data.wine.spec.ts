import { expect, test } from "@playwright/test";
import { mkdirSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { randomBytes } from "node:crypto";
import { notepadInFront, startWineDock, type WineDock } from "./wineDock";

// quorin-dock.exe under Wine starting on a config.json it cannot read: the file is kept aside in
// the data folder and the settings window names the kept file once, as Windows names it.
let dock: WineDock;
let leaveNotepad: (() => void) | undefined;
const run = `damaged-${randomBytes(4).toString("hex")}`;

test.beforeAll(async () => {
  const dataFolder = join(process.env.WINEPREFIX ?? "", "drive_c", "quorin-e2e", run, "quorin-dock");
  mkdirSync(dataFolder, { recursive: true });
  writeFileSync(join(dataFolder, "config.json"), '{ "theme": "neon", ');
  // The quick-paste shortcut held first, as the other files do: a shortcut the dock registers
  // itself from its window-less shortcut thread stays taken in Wine after the dock ends, and the
  // next file could not hold it.
  leaveNotepad = await notepadInFront();
  dock = await startWineDock(run);
});

test.afterAll(async () => {
  await dock?.stop();
  leaveNotepad?.();
});

test("a damaged config.json is named in the settings window once", async ({ page }) => {
  const kept = readdirSync(join(dock.appData, "quorin-dock")).filter((name) => name.startsWith("config.json.corrupt-"));
  expect(kept).toHaveLength(1);
  const keptPath = `C:\\quorin-e2e\\${run}\\quorin-dock\\${kept[0]}`;

  await page.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await expect(page.getByRole("alert")).toContainText(`O arquivo danificado foi guardado como ${keptPath}`);
  await page.reload();
  await expect(page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
  await expect(page.getByRole("alert")).toHaveCount(0);
});
