import { expect, test, type Locator, type Page } from "@playwright/test";
import { fillLibrary, widgetTile } from "./arrangements";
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
const atDoubleZoom = (size: { width: number; height: number }) => ({ width: size.width / 2, height: size.height / 2 });

/** Scrolled into view if need be, the element lies inside the window and nothing covers its centre. */
async function expectReachable(page: Page, element: Locator, what: string) {
  await element.evaluate((shown) => shown.scrollIntoView({ block: "nearest", inline: "nearest" }));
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
