import { expect, test, type Locator, type Page } from "@playwright/test";
import { arrange, cardWith, fillLibrary, widgetTile } from "./arrangements";
import { DOCK, DOCK_WINDOW, openDockWindow, picture, simAction, startDock, type RunningDock } from "./dock";
import { centreOf, drawnAt, expectInsideWindow } from "./geometry";

// The windows at 200 % zoom: a page then lays out in half the window's pixels, each drawn twice
// as large. With a full library, what the user needs lies inside the window or scrolls into it,
// drawn on top (not under another part), and no control overlaps another.

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
  await fillLibrary(dock);
});
test.afterAll(async () => {
  await dock.stop();
});
test.use({ deviceScaleFactor: 2 });

const LIBRARY_WINDOW = { width: 1020, height: 640 };
const SETTINGS_WINDOW = { width: 760, height: 560 };
const atDoubleZoom = (size: { width: number; height: number }) => ({ width: size.width / 2, height: size.height / 2 });

/**
 * Scrolled into view if need be, by the boxes the user can scroll (not the page itself, nor a box
 * that only clips), the element lies inside the window and nothing covers its centre.
 */
async function expectReachable(page: Page, element: Locator, what: string) {
  const scrolledForTheTestOnly = await element.evaluate((shown) => {
    shown.scrollIntoView({ block: "nearest", inline: "nearest" });
    const scrolls = (overflow: string) => overflow === "auto" || overflow === "scroll";
    const found: string[] = [];
    for (let box = shown.parentElement; box; box = box.parentElement) {
      const { overflowX, overflowY } = getComputedStyle(box);
      if ((box.scrollTop !== 0 && !scrolls(overflowY)) || (box.scrollLeft !== 0 && !scrolls(overflowX))) found.push(box.tagName.toLowerCase());
    }
    return found;
  });
  expect(scrolledForTheTestOnly, `${what}: boxes the user cannot scroll, scrolled to show it`).toEqual([]);
  await expectInsideWindow(page, element, what);
  const centre = await centreOf(element);
  expect(await drawnAt(element, centre.x, centre.y), `${what} is drawn on top at its centre`).toBe(true);
}

/** The pairs of the elements whose boxes overlap. */
async function overlaps(parts: [string, Locator][]) {
  const boxes = await Promise.all(parts.map(async ([name, part]) => [name, (await part.boundingBox())!] as const));
  const found: string[] = [];
  for (const [i, [a, boxA]] of boxes.entries()) {
    for (const [b, boxB] of boxes.slice(i + 1)) {
      const apart = boxA.x + boxA.width <= boxB.x + 0.5 || boxB.x + boxB.width <= boxA.x + 0.5 || boxA.y + boxA.height <= boxB.y + 0.5 || boxB.y + boxB.height <= boxA.y + 0.5;
      if (!apart) found.push(`${a} × ${b}`);
    }
  }
  return found;
}

test("the library: the header's parts stand apart, and the timeline and the inspector scroll into reach", async ({ page }) => {
  await page.setViewportSize(atDoubleZoom(LIBRARY_WINDOW));
  await page.goto(`${dock.origin}/index.html#window=clipboard-library&token=${dock.token}`);
  const timeline = page.getByRole("listbox", { name: "Timeline" });
  await expect(timeline.getByRole("option").first()).toBeVisible();
  await picture(page, "library-200");

  const header = page.locator("header");
  const parts: [string, Locator][] = [
    ["the title", header.getByRole("heading")],
    ["the description", header.locator("p")],
    ["+ Capturar Print", header.getByRole("button", { name: /Capturar Print/ })],
    ["Novo Snippet", header.getByRole("button", { name: /Novo Snippet/ })],
  ];
  expect(await overlaps(parts), "overlapping parts of the header").toEqual([]);
  for (const [name, part] of parts) await expectInsideWindow(page, part, name);

  await expectReachable(page, page.getByPlaceholder(/^Buscar por texto/), "the timeline's search field");
  await expectReachable(page, timeline.getByRole("option").last(), "the timeline's last clip");
  await expectReachable(page, page.getByRole("textbox", { name: "Conteúdo do Clip" }), "the inspector's content");
  await expectReachable(page, page.getByRole("combobox", { name: "Coleção" }), "the inspector's collection");
  await picture(page, "library-200-inspector");
});

test("the dock window: the quick paste keeps its search field and paste button, the calendar its footer", async ({ page }) => {
  await openDockWindow(page, dock);
  await page.setViewportSize(atDoubleZoom(DOCK_WINDOW));

  await (await widgetTile(page, "Clique para abrir o calendário")).click();
  const footer = page.getByText("Horário de Brasília").locator("..");
  await expectInsideWindow(page, footer, "the calendar's footer");
  const centre = await centreOf(footer);
  expect(await drawnAt(footer, centre.x, centre.y), "the calendar's footer is drawn on top").toBe(true);
  const card = footer.locator("..");
  const [cardBox, footerBox] = [(await card.boundingBox())!, (await footer.boundingBox())!];
  expect(footerBox.y + footerBox.height, "the footer's bottom within its card").toBeLessThanOrEqual(cardBox.y + cardBox.height + 0.5);
  await picture(page, "calendar-200");
  await page.keyboard.press("Escape");

  expect((await simAction(dock, "tray_menu", { id: "quick-paste" })).status).toBe(200);
  const quickPaste = page.getByRole("dialog", { name: "Quick Paste" });
  await expect(quickPaste.getByRole("textbox")).toBeFocused();
  await expectInsideWindow(page, quickPaste, "the quick paste");
  await expectInsideWindow(page, quickPaste.getByRole("textbox"), "the quick paste's search field");
  const paste = quickPaste.getByRole("button", { name: "Colar no Aplicativo Ativo" });
  await expectInsideWindow(page, paste, "Colar no Aplicativo Ativo");
  const pasteCentre = await centreOf(paste);
  expect(await drawnAt(paste, pasteCentre.x, pasteCentre.y), "Colar no Aplicativo Ativo is drawn on top").toBe(true);
  await picture(page, "quick-paste-200");
});

const CLIPBOARD_TILE = "Clipboard Inteligente, OCR & Inline Shortcuts (Ctrl+Alt+V p/ Quick Paste)";
/** The widgets that open a card and wait in the bar's overflow at 200 %: tile, text of the card. */
const OVERFLOW_CARDS: [string, RegExp, string][] = [
  ["shelf", /^Solte arquivos aqui/, "Prateleira de Arquivos"],
  ["weather", /^Clima em /, "Previsão 5 Dias"],
  ["AI quotas", /^Cotas de IA: /, "Cotas de IA & Modelos"],
];
/** Room the cards keep from the window's edge and from the bar. */
const MARGIN = 8;

for (const edge of ["bottom", "top"] as const) {
  test.describe(`the dock window with every widget, its bar at the ${edge} edge`, () => {
    test.beforeEach(async ({ page }) => {
      await arrange(dock, { edge });
      await openDockWindow(page, dock);
      await page.setViewportSize(atDoubleZoom(DOCK_WINDOW));
    });

    test("the clipboard popover shows its clips, scrolling, and its footer inside itself, off the bar", async ({ page }) => {
      await (await widgetTile(page, CLIPBOARD_TILE)).click();
      const popover = page.locator('[data-dock-interactive="true"]');
      const bar = page.locator("[data-dock-bar]");
      await expectInsideWindow(page, popover, "the clipboard popover");
      expect(await overlaps([["the popover", popover], ["the bar", bar]]), "the popover over the bar").toEqual([]);

      const footer = popover.locator("footer");
      const [popoverBox, footerBox] = [(await popover.boundingBox())!, (await footer.boundingBox())!];
      expect(footerBox.y, "the footer's top within the popover").toBeGreaterThanOrEqual(popoverBox.y - 0.5);
      expect(footerBox.y + footerBox.height, "the footer's bottom within the popover").toBeLessThanOrEqual(popoverBox.y + popoverBox.height + 0.5);
      const centre = await centreOf(footer);
      expect(await drawnAt(footer, centre.x, centre.y), "the footer is drawn on top").toBe(true);
      await picture(page, `clipboard-popover-200-${edge}`);

      const clips = popover.locator("li.group");
      await expectReachable(page, clips.first(), "the first clip");
      await expectReachable(page, clips.last(), "the last clip");
      await picture(page, `clipboard-popover-200-${edge}-scrolled`);
    });

    test("a card opened from the overflow takes its content's height, as far as the room between the window's edge and the bar", async ({ page }) => {
      const bar = page.locator("[data-dock-bar]");
      const barBox = (await bar.boundingBox())!;
      const room = edge === "bottom" ? barBox.y - 2 * MARGIN : page.viewportSize()!.height - (barBox.y + barBox.height) - 2 * MARGIN;
      await page.getByRole("button", { name: /^Mais \d+ itens da barra$/ }).click();
      const overflow = page.getByRole("group", { name: "Itens da barra que não couberam" });
      for (const [name, title, text] of OVERFLOW_CARDS) {
        await overflow.getByTitle(title).click();
        const card = cardWith(page, text);
        await expectInsideWindow(page, card, `the ${name} card`);
        const { height, content } = await card.evaluate((box: HTMLElement) => ({ height: box.offsetHeight, content: box.scrollHeight + box.offsetHeight - box.clientHeight }));
        expect(height, `the ${name} card's height (its content needs ${content} px, the room is ${room} px)`).toBeGreaterThanOrEqual(Math.min(content, room) - 1);
        expect(await overlaps([[`the ${name} card`, card], ["the bar", bar]]), `the ${name} card over the bar`).toEqual([]);
        await picture(page, `overflow-card-200-${edge}-${name.replaceAll(" ", "-")}`);
        await page.keyboard.press("Escape");
        await expect(card).toBeHidden();
      }
    });
  });
}

test("Escape in the calendar or the AI-quota card closes it and gives the focus back to its tile", async ({ page }) => {
  await arrange(dock, {});
  await openDockWindow(page, dock);
  await page.setViewportSize(atDoubleZoom(DOCK_WINDOW));
  const cards: [string, string | RegExp, string][] = [
    ["calendar", "Clique para abrir o calendário", "Mês anterior"],
    ["AI quotas", /^Cotas de IA: /, "Fechar"],
  ];
  for (const [name, title, control] of cards) {
    const tile = await widgetTile(page, title);
    await tile.focus();
    await page.keyboard.press("Enter");
    const inside = page.getByRole("button", { name: control, exact: true });
    await inside.focus();
    await page.keyboard.press("Escape");
    await expect(inside, `the ${name} card closed`).toBeHidden();
    await expect(tile, `the ${name} tile has the focus`).toBeFocused();
  }
});

test("the settings window: every tab, switch and button scrolls into reach, and no tab needs scrolling sideways", async ({ page }) => {
  await page.setViewportSize(atDoubleZoom(SETTINGS_WINDOW));
  await page.goto(`${dock.origin}/index.html#window=settings&token=${dock.token}`);
  await expectReachable(page, page.getByRole("button", { name: "Fechar" }), "Fechar");
  for (const name of ["Aparência", "Ambientes", "Widgets", "Atalhos", "Segurança", "Atualizações"]) {
    const tab = page.getByRole("tab", { name });
    await expectReachable(page, tab, `the tab ${name}`);
    await tab.click();
    const panel = page.getByRole("tabpanel");
    const sideways = await panel.evaluate((box) => box.scrollWidth - box.clientWidth);
    expect(sideways, `the tab ${name}: its content's width past the window's`).toBeLessThanOrEqual(0);
    const controls = panel.locator("button, a[href], input");
    for (let index = 0; index < (await controls.count()); index++) {
      const control = controls.nth(index);
      const label = (await control.getAttribute("aria-label")) ?? (await control.textContent()) ?? "";
      await expectReachable(page, control, `"${label.trim().slice(0, 40)}" in the tab ${name}`);
    }
    await picture(page, `settings-200-${name}`);
  }
});
