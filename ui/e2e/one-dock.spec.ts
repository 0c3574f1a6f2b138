import { expect, test } from "@playwright/test";
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { callCommand, DOCK, simAction, startDock } from "./dock";

// One dock per data folder: a later start hands over to the running dock and leaves; and a page
// whose dock has quit says so instead of carrying on with made-up answers.

interface SimWindow {
  title: string;
  visible: boolean;
}

test("a second start brings the running dock forward and exits with 0", async () => {
  const appData = mkdtempSync(join(tmpdir(), "quorin-one-dock-"));
  const dock = await startDock(DOCK, ["--sim-control"], { APPDATA: appData });
  try {
    const dockWindow = async () =>
      ((await simAction(dock, "list_windows")).body as SimWindow[]).find((w) => w.title === "Quorin Dock")!;
    // The bar shows once the dock has set up; the tray's toggle then hides it.
    await expect.poll(async () => (await dockWindow())?.visible).toBe(true);
    await simAction(dock, "tray_menu", { id: "show" });
    await expect.poll(async () => (await dockWindow()).visible).toBe(false);

    const second = spawn(DOCK, ["--headless", "--port", "0", "--sim-control"], {
      env: { ...process.env, APPDATA: appData, TMPDIR: join(appData, "tmp") },
      stdio: ["ignore", "pipe", "inherit"],
    });
    let said = "";
    second.stdout!.on("data", (chunk: Buffer) => (said += chunk.toString()));
    const code = await new Promise<number | null>((done) => second.on("exit", done));
    expect(code).toBe(0);
    expect(said).not.toContain("listening on");
    await expect.poll(async () => (await dockWindow()).visible).toBe(true);
    expect((await callCommand(dock, "get_workspaces")).status).toBe(200);
  } finally {
    await dock.stop();
    rmSync(appData, { recursive: true, force: true });
  }
});

test("a page whose dock has quit says so and saves nothing", async ({ page }) => {
  const appData = mkdtempSync(join(tmpdir(), "quorin-lost-dock-"));
  const dock = await startDock(DOCK, [], { APPDATA: appData });
  try {
    await page.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
    await expect(page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
    const configPath = join(appData, "quorin-dock", "config.json");
    const saved = readFileSync(configPath, "utf8");
    // The page's own notice; a save refused afterwards is also said where the settings say it.
    const notice = page.locator("[data-dock-lost]").and(page.getByRole("alert"));
    await expect(notice).toHaveCount(0);

    await dock.stop();
    await expect(notice).toBeVisible();
    await page.getByRole("button", { name: /Cyber Neon/ }).click();
    await expect(notice).toContainText("nenhuma alteração feita aqui será salva");
    expect(await page.evaluate(() => localStorage.getItem("quorin_dock_config"))).toBeNull();
    expect(readFileSync(configPath, "utf8")).toBe(saved);
  } finally {
    await dock.stop();
    rmSync(appData, { recursive: true, force: true });
  }
});
