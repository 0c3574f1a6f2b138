import { expect, test, type Page } from "@playwright/test";
import { assetPath, E2E_HOST, startDock, type RunningDock } from "./dock";

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(E2E_HOST);
});
test.afterAll(async () => {
  await dock.stop();
});

async function openWindow(page: Page, label: string) {
  await page.goto(`${dock.origin}/index.html#window=${label}&token=${dock.token}`);
  await expect(page.locator("[data-view]")).toBeAttached();
}

test("a command round trip through the page-side core module", async ({ page }) => {
  await openWindow(page, "main");
  const core = assetPath("core");
  const results = await page.evaluate(async (module) => {
    const { invoke, currentWindowLabel } = await import(module);
    const settle = (p: Promise<unknown>) => p.then((value) => ({ value }), (error) => ({ error }));
    return {
      label: currentWindowLabel(),
      echo: await settle(invoke("echo", { texto: "olá", n: 7, lista: [1, null] })),
      fail: await settle(invoke("fail", { message: "Falha ao salvar: disco cheio" })),
      unknown: await settle(invoke("load_config")),
    };
  }, core);
  expect(results.label).toBe("main");
  expect(results.echo).toEqual({ value: { texto: "olá", n: 7, lista: [1, null] } });
  expect(results.fail).toEqual({ error: "Falha ao salvar: disco cheio" });
  expect(results.unknown).toEqual({ error: "Command load_config not found" });
});

test("an event reaches a listener until it stops listening", async ({ page }) => {
  await openWindow(page, "settings");
  const modules = { core: assetPath("core"), event: assetPath("event") };
  const received = await page.evaluate(async ({ core, event }) => {
    const { invoke } = await import(core);
    const { listen } = await import(event);
    const seen: unknown[] = [];
    let arrived: () => void = () => {};
    const unlisten = await listen("settings-opened", (e: { event: string; payload: unknown }) => {
      seen.push(e);
      arrived();
    });
    const first = new Promise<void>((done) => (arrived = done));
    await invoke("emit", { event: "settings-opened", text: "primeiro" });
    await first;
    unlisten();
    await new Promise((done) => setTimeout(done, 100));
    await invoke("emit", { event: "settings-opened", text: "depois" });
    await new Promise((done) => setTimeout(done, 200));
    return seen;
  }, modules);
  expect(received).toEqual([{ event: "settings-opened", payload: "primeiro" }]);
});

test("a window with another label cannot listen", async ({ page }) => {
  await openWindow(page, "intruder");
  const error = await page.evaluate(async (event) => {
    const { listen } = await import(event);
    return listen("config-updated", () => {}).then(
      () => "listening",
      (e: unknown) => e,
    );
  }, assetPath("event"));
  expect(error).toBe("Command plugin:event|listen not allowed by ACL");
});

test("malformed arguments are answered with the reader's error and run nothing", async () => {
  const response = await fetch(`${dock.origin}/ipc/emit`, {
    method: "POST",
    headers: { Authorization: `Bearer ${dock.token}`, "Content-Type": "application/json" },
    body: '{"event": "settings-opened",',
  });
  expect(response.status).toBe(400);
  expect(await response.json()).toMatch(/^invalid arguments for command `emit`: .* at line 1 column \d+$/);
});
