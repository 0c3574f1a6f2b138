import { expect, test } from "@playwright/test";
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { DOCK, picture, startDock, type RunningDock } from "./dock";

// Data files that the dock cannot read are kept aside at its start, and each window that shows
// that data says so once, naming the kept file.

let dock: RunningDock;
let appData: string;
test.beforeAll(async () => {
  appData = join(mkdtempSync(join(tmpdir(), "quorin-damaged-")), "José Müller");
  const dataFolder = join(appData, "quorin-dock");
  mkdirSync(dataFolder, { recursive: true });
  writeFileSync(join(dataFolder, "config.json"), '{ "theme": "neon", ');
  writeFileSync(join(dataFolder, "clipboard_library.json"), "[[], ");
  dock = await startDock(DOCK, [], { APPDATA: appData });
});
test.afterAll(async () => {
  await dock.stop();
  rmSync(join(appData, ".."), { recursive: true, force: true });
});

for (const { file, view, label, text } of [
  { file: "config.json", view: "settings", label: "settings", text: "Não foi possível ler as configurações salvas." },
  {
    file: "clipboard_library.json",
    view: "clipboard-library",
    label: "clipboard-library",
    text: "Não foi possível ler a biblioteca de clipboard salva.",
  },
]) {
  test(`a damaged ${file} is named in the ${label} window once`, async ({ page }) => {
    const kept = readdirSync(join(appData, "quorin-dock")).filter((name) => name.startsWith(`${file}.corrupt-`));
    expect(kept).toHaveLength(1);
    const keptPath = join(appData, "quorin-dock", kept[0]);

    await page.goto(`${dock.origin}/index.html?view=${view}#window=${label}&token=${dock.token}`);
    const notice = page.getByRole("alert").filter({ hasText: text });
    await expect(notice).toContainText(`O arquivo danificado foi guardado como ${keptPath}`);
    await picture(page, `damaged-${label}`);
    await page.getByRole("button", { name: "Fechar aviso" }).click();
    await expect(notice).toHaveCount(0);

    // Said once: the window opened again shows its data without the notice.
    await page.reload();
    await expect(page.getByRole("heading").first()).toBeVisible();
    await expect(page.getByRole("alert")).toHaveCount(0);
  });
}
