import { expect, test, type Page } from "@playwright/test";
import { arrange, widgetTile } from "./arrangements";
import { callCommand, DOCK, DOCK_WINDOW, openDockWindow, picture, startDock, type RunningDock } from "./dock";
import { centreOf, expectInsideWindow } from "./geometry";

// The bar with nine applications and every widget, at every icon size and in a narrower window:
// its text is never drawn smaller than its own size, and what does not fit waits behind the
// overflow control at the bar's end, every item still reachable, by keyboard too.

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

/** Texts of the bar drawn smaller than their own size, or under `floor` px, with their sizes. */
function shrunkTexts(page: Page, floor: number) {
  return page.locator("[data-dock-bar]").evaluate((bar, floor) => {
    const found: string[] = [];
    const walker = document.createTreeWalker(bar, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement!;
      const text = node.textContent!.trim();
      if (!text || element.offsetHeight === 0 || element.closest(".sr-only")) continue;
      const own = parseFloat(getComputedStyle(element).fontSize);
      // offsetHeight is whole pixels: a tenth of leeway.
      const drawn = own * (element.getBoundingClientRect().height / element.offsetHeight);
      if (drawn < own * 0.9 || own < floor) found.push(`${text} ${drawn.toFixed(1)}px (own ${own}px)`);
    }
    return found;
  }, floor);
}

test("keeps the bar's text at its own size and every item within reach", async ({ page }) => {
  const heights: Record<number, number> = {};
  for (const [width, iconSize] of [
    [DOCK_WINDOW.width, 48],
    [960, 64],
    [960, 24],
  ]) {
    await arrange(dock, { iconSize, apps: 9 });
    await openDockWindow(page, dock);
    await page.setViewportSize({ width, height: DOCK_WINDOW.height });
    const what = `${width} px window, icon size ${iconSize}`;
    const bar = page.locator("[data-dock-bar]");
    await expectInsideWindow(page, bar, `the bar (${what})`);
    await picture(page, `bar-${width}-${iconSize}`);
    heights[iconSize] = (await bar.boundingBox())!.height;
    expect(await shrunkTexts(page, 7), `texts drawn small (${what})`).toEqual([]);

    const overflow = page.getByRole("button", { name: /^Mais \d+ itens da barra$/ });
    await overflow.focus();
    await page.keyboard.press("Enter");
    const panel = page.getByRole("group", { name: "Itens da barra que não couberam" });
    await expectInsideWindow(page, panel, `the overflow (${what})`);
    await picture(page, `bar-${width}-${iconSize}-overflow`);
    expect(await bar.locator("[data-bar-item]:visible").count(), `items on the bar and in its overflow (${what})`).toBe(19);
    await page.keyboard.press("Tab");
    expect(await panel.evaluate((box) => box.contains(document.activeElement)), "Tab enters the overflow").toBe(true);
    await page.keyboard.press("Escape");
    await expect(panel).toBeHidden();
    await expect(overflow).toBeFocused();
  }
  // "Mini" makes the bar itself lower, not only its icons.
  expect(heights[24], "the bar's height with 24 px icons").toBeLessThanOrEqual(heights[48] - 16);
});

test("opens one floating layer at a time; Escape and a press elsewhere close it", async ({ page }) => {
  await arrange(dock, { apps: 3 });
  await openDockWindow(page, dock);
  const calendar = page.getByText("Horário de Brasília");
  const forecast = page.getByText("Previsão 5 Dias");
  const clipboard = page.getByText("OCR & ;Atalhos Ativos");
  const menu = page.getByRole("menu");

  await (await widgetTile(page, "Clique para abrir o calendário")).click();
  await (await widgetTile(page, /^Clima em /)).click();
  await expect(forecast).toBeVisible();
  await expect(calendar).toBeHidden();
  await (await widgetTile(page, /^Clipboard Inteligente, OCR/)).click();
  await expect(clipboard).toBeVisible();
  await expect(forecast).toBeHidden();

  // The bar's menu over an open popover: the popover goes.
  const bar = (await page.locator("[data-dock-bar]").boundingBox())!;
  await page.mouse.click(bar.x + 6, bar.y + bar.height / 2, { button: "right" });
  await expect(menu).toBeVisible();
  await expect(clipboard).toBeHidden();
  await page.keyboard.press("Escape");
  await expect(menu).toBeHidden();

  // A running application's card gives way to its menu.
  const code = page.getByRole("button", { name: "VS Code", exact: true });
  await code.hover();
  const card = page.getByText("VS Code - Janela Ativa");
  await expect(card).toBeVisible();
  const pointer = await centreOf(code);
  await page.mouse.click(pointer.x, pointer.y, { button: "right" });
  await expect(menu).toBeVisible();
  await expect(card).toBeHidden();
  await picture(page, "menu-over-hovered-app");
  await page.keyboard.press("Escape");

  for (const close of [() => page.keyboard.press("Escape"), () => page.mouse.click(40, 40)]) {
    await (await widgetTile(page, "Clique para abrir o calendário")).click();
    await expect(calendar).toBeVisible();
    await close();
    await expect(calendar).toBeHidden();
  }
});

test("a focused application moves with Alt and the arrow keys, is saved and keeps the focus", async ({ page }) => {
  await arrange(dock, { apps: 3 });
  await openDockWindow(page, dock);
  const order = async () =>
    ((await callCommand(dock, "load_config")).body as { workspaces: { pinned_apps: { name: string }[] }[] }).workspaces[0].pinned_apps.map((app) => app.name);
  const code = page.getByRole("button", { name: "VS Code", exact: true });
  await code.focus();
  await page.keyboard.press("Alt+ArrowRight");
  await page.keyboard.press("Alt+ArrowRight");
  await expect.poll(order).toEqual(["Terminal", "Google Chrome", "VS Code"]);
  await expect(code).toBeFocused();
  await expect(page.getByText("VS Code movido para a posição 3 de 3")).toBeAttached();
});
