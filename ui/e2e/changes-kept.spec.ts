import { expect, test, type Page } from "@playwright/test";
import { randomBytes } from "node:crypto";
import { callCommand, DOCK, openDockWindow, simAction, startDock, type RunningDock } from "./dock";

// Every change the user makes is kept, and placed where the user made it, whatever the dock or
// another window stores meanwhile: against the real dock, with the pages' answers held back by
// request routing, over a library of a few megabytes of screenshots.

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

async function call<T = unknown>(command: string, args: object = {}): Promise<T> {
  const answer = await callCommand(dock, command, args);
  expect(answer.status, `${command}: ${JSON.stringify(answer.body)}`).toBe(200);
  return answer.body as T;
}

/**
 * Holds back the page's answers of `command` while holding: each call is answered by the dock at
 * once, as things stand when it is asked, but the page receives the answer only when released,
 * after whatever happened meanwhile.
 */
async function lateAnswers(page: Page, command: string) {
  let holding = false;
  const held: Promise<() => Promise<void>>[] = [];
  await page.route(`**/ipc/${command}`, (route) => {
    if (!holding) return route.continue();
    held.push(route.fetch().then((response) => () => route.fulfill({ response })));
  });
  return {
    hold: () => void (holding = true),
    /** Resolves once `count` answers are held. */
    held: (count: number) => expect.poll(() => held.length).toBeGreaterThanOrEqual(count),
    async release() {
      holding = false;
      for (const answer of held.splice(0)) await (await answer)();
    },
  };
}

const saveSent = (page: Page) => page.waitForRequest((request) => request.url().endsWith("/ipc/save_clipboard_library"));

test.describe("the clipboard library", () => {
  const NOTES = ["Nota 1", "Nota 2", "Nota 3", "Nota 4", "Nota 5"];
  // Previews of some 600 KB each: a reload of the library takes a while.
  const preview = () => `data:image/png;base64,${randomBytes(450_000).toString("base64")}`;
  const library = () => ({
    clips: [
      ...NOTES.map((content, n) => ({ id: `nota-${n + 1}`, content, clip_type: "text", pinned: false, timestamp: "09:0" + n })),
      ...Array.from({ length: 6 }, (_, n) => ({
        id: `print-${n}`,
        content: `/mnt/c/Users/joão/Imagens/print-${n}.png`,
        clip_type: "image",
        pinned: false,
        timestamp: "08:00",
        image_preview: preview(),
        windows_path: `C:\\Users\\joão\\Imagens\\print-${n}.png`,
        wsl_path: `/mnt/c/Users/joão/Imagens/print-${n}.png`,
        dimensions: "560x540",
      })),
    ],
    collections: [],
  });

  interface Stored {
    clips: { content: string; pinned: boolean }[];
  }
  const stored = () => call<Stored>("load_clipboard_library");
  const storedContents = async () => (await stored()).clips.map((clip) => clip.content);
  const storedPinned = async () => (await stored()).clips.filter((clip) => clip.pinned).map((clip) => clip.content);
  const cards = (page: Page) => page.getByRole("listbox", { name: "Timeline" }).getByRole("option");
  const card = (page: Page, text: string) => cards(page).filter({ hasText: text });
  const pin = (page: Page, text: string) => card(page, text).getByTitle("Fixar / Desafixar").click();

  async function openLibrary(page: Page) {
    await call("save_clipboard_library", { data: library() });
    await page.setViewportSize({ width: 1020, height: 640 });
    const listening = page.waitForResponse(
      (response) =>
        decodeURIComponent(response.url()).endsWith("/ipc/plugin:event|listen") &&
        (response.request().postData() ?? "").includes('"clipboard-library-updated"'),
    );
    await page.goto(`${dock.origin}/index.html#window=clipboard-library&token=${dock.token}`);
    await listening;
    await expect(cards(page)).toHaveCount(11);
    return lateAnswers(page, "load_clipboard_library");
  }

  test("an edit ended while the reload after a copy is under way keeps the edit and the copy", async ({ page }) => {
    const loads = await openLibrary(page);
    await card(page, "Nota 2").click();
    const content = page.getByLabel("Conteúdo do Clip");
    await content.click();
    await content.press("End");
    await content.pressSequentially(" revisada");

    loads.hold();
    await simAction(dock, "set_clipboard_text", { text: "Copiado durante a edição" });
    await loads.held(1);
    const saved = saveSent(page);
    await content.press("Tab");
    await saved;
    await loads.release();

    await expect.poll(storedContents).toEqual(expect.arrayContaining(["Nota 2 revisada", "Copiado durante a edição"]));
    await expect(card(page, "Copiado durante a edição")).toHaveCount(1);
    await expect(card(page, "Nota 2 revisada")).toHaveCount(1);
  });

  test("five pins, four made while the first is saved and a copy's reload answers late, are all kept", async ({ page }) => {
    const loads = await openLibrary(page);
    loads.hold();
    const saved = saveSent(page);
    await pin(page, NOTES[0]);
    await saved;
    await simAction(dock, "set_clipboard_text", { text: "Copiado entre os pinos" });
    await loads.held(1);
    for (const note of NOTES.slice(1)) await pin(page, note);
    await loads.release();

    await expect.poll(storedPinned).toEqual(NOTES);
    expect(await storedContents()).toContain("Copiado entre os pinos");
    // Pinned clips lead the timeline, in the order they were pinned.
    await expect(cards(page).first()).toContainText(NOTES[0]);
    await expect(cards(page).nth(4)).toContainText(NOTES[4]);
    await expect(card(page, "Copiado entre os pinos")).toHaveCount(1);
  });

  test("delete, pin and Desfazer, with a copy filed between them, keep the pin and put the clip back", async ({ page }) => {
    const loads = await openLibrary(page);
    loads.hold();
    await card(page, "Nota 3").getByTitle("Excluir item").click();
    await expect(page.getByRole("status")).toContainText("Item removido da biblioteca");
    await simAction(dock, "set_clipboard_text", { text: "Copiado antes do desfazer" });
    await loads.held(1);
    await pin(page, "Nota 1");
    await page.getByRole("button", { name: "Desfazer" }).click();
    await loads.release();

    await expect.poll(storedPinned).toEqual(["Nota 1"]);
    expect(await storedContents()).toEqual(expect.arrayContaining(["Nota 3", "Copiado antes do desfazer"]));
    await expect(card(page, "Nota 3")).toHaveCount(1);
    await expect(cards(page).first()).toContainText("Nota 1");
  });

  test("pin, pin and delete while a load asked before them answers after them keep all three", async ({ page }) => {
    const loads = await openLibrary(page);
    loads.hold();
    // Bringing the window forward reloads the library: its answer comes back late.
    await call("open_clipboard_library_window");
    await loads.held(1);
    for (const [change, done] of [
      [() => pin(page, "Nota 1"), () => expect.poll(storedPinned).toEqual(["Nota 1"])],
      [() => pin(page, "Nota 2"), () => expect.poll(storedPinned).toEqual(["Nota 1", "Nota 2"])],
      [() => card(page, "Nota 3").getByTitle("Excluir item").click(), () => expect.poll(storedContents).not.toContain("Nota 3")],
    ] as const) {
      await change();
      await done();
    }
    await loads.release();

    // The late answer changed nothing shown, and the next change keeps all three.
    await expect(cards(page)).toHaveCount(10);
    await expect(cards(page).nth(1)).toContainText("Nota 2");
    await pin(page, "Nota 4");
    await expect.poll(storedPinned).toEqual(["Nota 1", "Nota 2", "Nota 4"]);
    expect(await storedContents()).not.toContain("Nota 3");
  });
});

test.describe("the configuration", () => {
  interface App {
    id: string;
    name: string;
    exec_path: string;
    icon_name: string;
    is_running: boolean;
  }
  interface Config {
    theme: string;
    workspaces: { id: string; pinned_apps: App[] }[];
  }
  const app = (id: string, name: string, exe: string): App => ({ id, name, exec_path: `C:\\Program Files\\${name}\\${exe}`, icon_name: "Layers", is_running: false });
  const APPS = [app("browser", "Navegador", "chrome.exe"), app("code", "VS Code", "code.exe"), app("terminal", "Terminal", "wt.exe")];

  /** Saves the configuration as another window would, with the first workspace's apps edited. */
  async function saveApps(edit: (apps: App[]) => App[], theme = "glass") {
    const config = await call<Config>("load_config");
    const [first, ...others] = config.workspaces;
    await call("save_config", { config: { ...config, theme, workspaces: [{ ...first, pinned_apps: edit(first.pinned_apps) }, ...others] } });
  }
  const storedConfig = () => call<Config>("load_config");
  const storedApps = async () => (await storedConfig()).workspaces[0].pinned_apps.map((stored) => stored.name);
  const storedAppIds = async () => (await storedConfig()).workspaces[0].pinned_apps.map((stored) => stored.id);

  test("the settings window and the bar changing it at once both keep their change", async ({ browser }) => {
    await saveApps(() => APPS);
    const context = await browser.newContext();
    const bar = await context.newPage();
    await openDockWindow(bar, dock);
    const settings = await context.newPage();
    await settings.setViewportSize({ width: 760, height: 560 });
    await settings.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
    await expect(settings.getByRole("button", { name: /Cyber Neon/ })).toBeVisible();

    // The bar reads the configuration for its change, then the settings window saves theirs
    // before the bar's save goes out.
    const barLoads = await lateAnswers(bar, "load_config");
    barLoads.hold();
    await bar.getByRole("button", { name: "VS Code", exact: true }).click({ button: "right" });
    await bar.getByRole("menuitem", { name: "Remover deste ambiente" }).click();
    await barLoads.held(1);
    await settings.getByRole("button", { name: /Cyber Neon/ }).click();
    await expect.poll(async () => (await storedConfig()).theme).toBe("neon");
    await barLoads.release();

    await expect.poll(storedApps).toEqual(["Navegador", "Terminal"]);
    expect((await storedConfig()).theme).toBe("neon");
    await expect(settings.getByRole("button", { name: /Cyber Neon/ })).toHaveAttribute("aria-pressed", "true");
    await expect(bar.getByRole("button", { name: "VS Code", exact: true })).toHaveCount(0);
    await context.close();
  });

  const barApps = (page: Page) =>
    page.locator("[data-bar-item^='app:']").evaluateAll((items) => items.map((item) => item.getAttribute("data-bar-item")!.slice(4)));

  for (const { other, change, after } of [
    { other: "removed Navegador", change: (apps: App[]) => apps.filter((stored) => stored.id !== "browser"), after: ["code", "terminal"] },
    {
      other: "added an app first",
      change: (apps: App[]) => [app("notes", "Notas", "notas.exe"), ...apps],
      after: ["notes", "code", "terminal", "browser"],
    },
  ]) {
    test(`dragging Navegador to the end after another window ${other} moves only Navegador`, async ({ page }) => {
      await saveApps(() => APPS);
      await openDockWindow(page, dock);
      const loads = await lateAnswers(page, "load_config");
      loads.hold();
      // The bar hears of the other window's change, but its reload answers late.
      await saveApps(change);
      await loads.held(1);
      // Dropped onto the last app; the drop needs a second move over it to be dispatched.
      const terminal = page.getByRole("button", { name: "Terminal", exact: true });
      await page.getByRole("button", { name: "Navegador", exact: true }).hover();
      await page.mouse.down();
      await terminal.hover();
      await terminal.hover({ position: { x: 8, y: 8 } });
      await page.mouse.up();
      await loads.held(2);
      await loads.release();

      await expect.poll(storedAppIds).toEqual(after);
      await expect.poll(() => barApps(page)).toEqual(after);
    });
  }
});
