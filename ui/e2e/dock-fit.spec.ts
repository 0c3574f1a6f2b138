import { expect, test, type Locator, type Page, type Route } from "@playwright/test";
import { arrange, cardWith, fillLibrary, widgetTile } from "./arrangements";
import { callCommand, DOCK, DOCK_WINDOW, openDockWindow, picture, simAction, startDock, type RunningDock } from "./dock";
import { centreOf, drawnAt, expectInsideWindow } from "./geometry";

// The dock window at its real size with the largest content: every widget of the catalogue, many
// applications, a full clipboard library, every icon size, at both edges of the window. Whatever
// opens there stays inside the window, menus open beside the pointer, and the pictures of each
// state are kept with the test's artefacts.

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
  await fillLibrary(dock);
});
test.afterAll(async () => {
  await dock.stop();
});

const pinnedAppIds = async () => {
  const config = (await callCommand(dock, "load_config")).body as { workspaces: { pinned_apps: { id: string }[] }[] };
  return config.workspaces[0].pinned_apps.map((app) => app.id);
};

for (const edge of ["bottom", "top"] as const) {
  test.describe(`a bar at the ${edge} edge`, () => {
    test("stays whole inside the window with every widget, many applications and any icon size", async ({ page }) => {
      // Many views, each drawn, pictured and measured.
      test.slow();
      for (const [iconSize, apps] of [
        [20, 3],
        [48, 3],
        [64, 3],
        [64, 10],
      ]) {
        await arrange(dock, { edge, iconSize, apps });
        await openDockWindow(page, dock);
        const what = `icon size ${iconSize}, ${apps} applications`;
        await expectInsideWindow(page, page.locator("[data-dock-bar]"), `the bar (${what})`);
        for (const title of ["Alternar Ambientes (Workspaces)", "Ajustes do Quorin Dock", "Clique e segure para arrastar o Dock para outro local ou monitor"]) {
          await expectInsideWindow(page, page.getByTitle(title, { exact: true }), `${title} (${what})`);
        }
        await picture(page, `bar-${edge}-${iconSize}px-${apps}-apps`);
      }
    });

    test("opens every widget's card and every application's card inside the window", async ({ page }) => {
      // Many views, each drawn, pictured and measured.
      test.slow();
      const cards: [string, string | RegExp, string][] = [
        ["calendar", "Clique para abrir o calendário", "Horário de Brasília"],
        ["shelf", "Solte arquivos aqui para guardar temporariamente", "Prateleira de Arquivos"],
        ["weather", /^Clima em /, "Previsão 5 Dias"],
        ["ai-quotas", /^Cotas de IA: /, "Cotas de IA & Modelos"],
      ];
      for (const reversed of [false, true]) {
        await arrange(dock, { edge, iconSize: 64, reversed });
        await openDockWindow(page, dock);
        for (const [name, tileTitle, cardText] of cards) {
          const tile = await widgetTile(page, tileTitle);
          await tile.click();
          await expectInsideWindow(page, cardWith(page, cardText), `the ${name} card${reversed ? " (widgets reversed)" : ""}`);
          await picture(page, `card-${edge}-${name}${reversed ? "-reversed" : ""}`);
          await tile.click();
        }
        // The first application runs (its window card), the last does not (its name tooltip);
        // neither shows while the overflow is open over the bar.
        await page.keyboard.press("Escape");
        await page.getByRole("button", { name: "VS Code", exact: true }).hover();
        await expectInsideWindow(page, page.getByText("VS Code - Janela Ativa").locator(".."), "the running application's card");
        await page.getByRole("button", { name: "Google Chrome", exact: true }).hover();
        await expectInsideWindow(page, page.getByRole("tooltip"), "the application's name tooltip");
      }
    });

    test("keeps the clipboard popover and its clip menu inside the window with a full library", async ({ page }) => {
      await arrange(dock, { edge, iconSize: 64 });
      await openDockWindow(page, dock);
      await (await widgetTile(page, "Clipboard Inteligente, OCR & Inline Shortcuts (Ctrl+Alt+V p/ Quick Paste)")).click();
      const popover = page.locator('[data-dock-interactive="true"]');
      await expectInsideWindow(page, popover, "the clipboard popover");
      for (const control of [
        page.getByRole("heading", { name: "Clipboard Inteligente" }),
        page.getByTitle("Abrir Quick Paste Anywhere"),
        page.getByTitle("Limpar itens não fixados"),
        page.getByText("OCR & ;Atalhos Ativos"),
      ]) {
        await expectInsideWindow(page, control, `the popover's ${await control.textContent() || "clear button"}`);
      }
      await picture(page, `clipboard-popover-${edge}`);

      // The last row, scrolled into view at the list's far end, opens its menu beside the pointer.
      const row = popover.locator("li.group").last();
      await row.scrollIntoViewIfNeeded();
      const pointer = await centreOf(row);
      await page.mouse.click(pointer.x, pointer.y, { button: "right" });
      const menu = page.getByRole("menu");
      await expectInsideWindow(page, menu, "the clip menu");
      expect(await drawnAt(menu, pointer.x, pointer.y), "a clip menu item under the pointer").toBe(false);
      await expect(menu.getByRole("menuitem").first()).toBeFocused();
      await picture(page, `clip-menu-${edge}`);
    });

    test("opens menus beside the pointer, so a click right after the right-click changes nothing", async ({ page }) => {
      // Many views, each drawn, pictured and measured.
      test.slow();
      await arrange(dock, { edge, apps: 3 });
      await openDockWindow(page, dock);
      const before = await pinnedAppIds();
      const bar = (await page.locator("[data-dock-bar]").boundingBox())!;
      const targets: [string, () => Promise<{ x: number; y: number }>][] = [
        ["the first application", () => centreOf(page.getByRole("button", { name: "VS Code", exact: true }))],
        ["the last application", () => centreOf(page.getByRole("button", { name: "Google Chrome", exact: true }))],
        ["a widget", async () => centreOf(await widgetTile(page, /^Pomodoro: /))],
        ["the bar's own edge", async () => ({ x: Math.round(bar.x + 6), y: Math.round(bar.y + bar.height / 2) })],
      ];
      for (const [name, at] of targets) {
        const pointer = await at();
        await page.mouse.click(pointer.x, pointer.y, { button: "right" });
        const menu = page.getByRole("menu");
        await expectInsideWindow(page, menu, `the menu of ${name}`);
        expect(await drawnAt(menu, pointer.x, pointer.y), `an item of ${name}'s menu under the pointer`).toBe(false);
        await expect(menu.getByRole("menuitem").first()).toBeFocused();
        await picture(page, `menu-${edge}-${name.replaceAll(" ", "-").replaceAll("'", "")}`);
        await page.mouse.click(pointer.x, pointer.y);
        await expect(menu).toBeHidden();
        expect(await pinnedAppIds()).toEqual(before);
      }
    });
  });
}

test("removing an application from the workspace can be undone from its toast", async ({ page }) => {
  await arrange(dock, { apps: 3 });
  await openDockWindow(page, dock);
  const before = await pinnedAppIds();
  await page.getByRole("button", { name: "Terminal", exact: true }).click({ button: "right" });
  await page.getByRole("menuitem", { name: "Remover deste ambiente" }).click();
  const toast = page.getByRole("status");
  await expect(toast).toContainText("Terminal removido deste ambiente");
  await expectInsideWindow(page, toast, "the removal's toast");
  await expect.poll(pinnedAppIds).toEqual(before.filter((id) => id !== "app-1"));
  await picture(page, "removal-toast");
  await toast.getByRole("button", { name: "Desfazer" }).click();
  await expect(toast).toBeHidden();
  await expect(page.getByRole("button", { name: "Terminal", exact: true })).toBeVisible();
  await expect.poll(pinnedAppIds).toEqual(before);
});

test("the command palette and the quick paste fit the window and keep the focus inside", async ({ page }) => {
  await arrange(dock, { apps: 10 });
  await openDockWindow(page, dock);

  const settings = page.getByTitle("Ajustes do Quorin Dock");
  await settings.focus();
  await page.keyboard.press("Control+Alt+KeyP");
  const palette = page.getByRole("dialog", { name: "Quorin Quick Command" });
  await expectInsideWindow(page, palette, "the command palette with ten applications");
  await expectInsideWindow(page, palette.getByText("Quorin Quick Command"), "the palette's footer");
  await picture(page, "palette-ten-apps");
  await expectFocusStaysIn(page, palette);
  await page.keyboard.press("Escape");
  await expect(palette).toBeHidden();
  await expect(settings).toBeFocused();

  expect((await simAction(dock, "tray_menu", { id: "quick-paste" })).status).toBe(200);
  const quickPaste = page.getByRole("dialog", { name: "Quick Paste" });
  await expect(quickPaste.getByRole("textbox")).toBeFocused();
  await expectInsideWindow(page, quickPaste, "the quick paste");
  await picture(page, "quick-paste");
  await expectFocusStaysIn(page, quickPaste);
  await page.keyboard.press("Escape");
  await expect(quickPaste).toBeHidden();
});

/** Tab and Shift+Tab, many times over, never take the focus out of the dialog. */
async function expectFocusStaysIn(page: Page, dialog: Locator) {
  for (const key of [...Array(8).fill("Tab"), ...Array(5).fill("Shift+Tab")]) {
    await page.keyboard.press(key);
    expect(await dialog.evaluate((box) => box.contains(document.activeElement)), `the focus after ${key}`).toBe(true);
  }
}

test("a first load that gets no answer says so after a few seconds and loads once the answer comes", async ({ page }) => {
  const held: Route[] = [];
  let answering = false;
  await page.route("**/ipc/load_config", (route) => (answering ? route.continue() : void held.push(route)));
  await page.setViewportSize(DOCK_WINDOW);
  await page.goto(`${dock.origin}/index.html#window=main&token=${dock.token}`);
  await expect(page.getByText("Carregando Quorin Dock...")).toBeVisible();
  await expect(page.getByRole("alert")).toContainText("o Quorin Dock não respondeu", { timeout: 8000 });
  await picture(page, "first-load-without-answer");
  answering = true;
  for (const route of held.splice(0)) await route.continue();
  await expect(page.getByTitle("Ajustes do Quorin Dock")).toBeVisible();
  await expect(page.getByRole("alert")).toBeHidden();
});
