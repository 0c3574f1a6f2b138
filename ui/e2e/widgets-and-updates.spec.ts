import { expect, test, type Page } from "@playwright/test";
import { DOCK, invoke, PRODUCT, simAction, startDock, type RunningDock } from "./dock";

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

interface SimLog {
  broadcasts: Array<{ hwnd: number; thread_id: number; message: number; wparam: number; lparam: number }>;
  registry_writes: Array<{ operation: string; key: string; name: string; data: string }>;
  web_requests: string[];
}
const simLog = async () => (await simAction(dock, "log")).body as SimLog;

async function openDock(page: Page) {
  await page.goto(`${dock.origin}/index.html#window=main&token=${dock.token}`);
  await expect(page.locator("[data-view]")).toHaveAttribute("data-view", "main");
}

test("the contribution graph of an account is nine groups of four levels", async ({ page }) => {
  await openDock(page);
  const calendar = `https://${PRODUCT.CONTRIBUTIONS_HOST}/v4/octo-cat?y=last`;
  const days = [1, 2, 3, 4, 1].map((level, i) => ({ date: `2026-01-0${i + 1}`, count: level, level }));
  await simAction(dock, "http", {
    url: calendar,
    status: 200,
    body: JSON.stringify({ total: { lastYear: 321 }, contributions: days }),
  });

  const answer = await invoke(page, "get_github_contributions", { username: "@octo-cat" });

  const zeros = [0, 0, 0, 0];
  expect(answer).toEqual({
    value: {
      total_contributions: 321,
      weeks: [[1, 2, 3, 4], [1, 0, 0, 0], zeros, zeros, zeros, zeros, zeros, zeros, zeros],
      username: "octo-cat",
    },
  });
  expect((await simLog()).web_requests).toContain(calendar);
});

test("a media key from the widget is broadcast to every window", async ({ page }) => {
  await openDock(page);
  expect(await invoke(page, "send_media_command", { command: "next" })).toEqual({ value: null });
  expect(await invoke(page, "send_media_command", { command: "stop" })).toEqual({
    error: "Comando de mídia desconhecido",
  });
  // WM_APPCOMMAND to HWND_BROADCAST with the next-track command in the high word.
  expect((await simLog()).broadcasts).toEqual([
    expect.objectContaining({ hwnd: 0xffff, message: 0x319, wparam: 0, lparam: 0xb0000 }),
  ]);
});

test("switching the start at log-on adds and then deletes the Run value", async ({ page }) => {
  await openDock(page);
  expect(await invoke(page, "set_autostart", { enable: true })).toEqual({ value: null });
  expect(await invoke(page, "set_autostart", { enable: false })).toEqual({ value: null });

  const writes = (await simLog()).registry_writes.filter((w) => w.name === "QuorinDock");
  const runKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  expect(writes).toEqual([
    { operation: "add", key: runKey, name: "QuorinDock", data: expect.stringMatching(/^".*quorin-dock"$/) },
    expect.objectContaining({ operation: "delete", key: runKey, name: "QuorinDock" }),
  ]);
});

test("an update manifest of another schema is refused with its message", async ({ page }) => {
  await openDock(page);
  await simAction(dock, "http", {
    url: `${PRODUCT.UPDATE_PAGE_URL}latest.json`,
    status: 200,
    body: JSON.stringify({ schema: 2, app: "quorin-dock", version: "9.0.0", assets: [] }),
  });
  expect(await invoke(page, "check_for_updates")).toEqual({
    error: "Arquivo de versão com schema 2 não suportado; ignorado.",
  });
});
