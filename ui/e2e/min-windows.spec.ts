import { expect, test, type Page } from "@playwright/test";
import { fillLibrary } from "./arrangements";
import { DOCK, picture, startDock, type RunningDock } from "./dock";

// The settings window at 680 × 480 and the library at 840 × 520, their smallest sizes, with a
// full library: nothing spills out of its box, no heading stands one word per line, no word of a
// clip is cut across two lines, placeholders fit their fields, and Tab past the last control
// comes back to a visible control.

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
  await fillLibrary(dock);
});
test.afterAll(async () => {
  await dock.stop();
});

async function openWindow(page: Page, view: string, size: { width: number; height: number }) {
  await page.setViewportSize(size);
  await page.goto("about:blank");
  await page.goto(`${dock.origin}/index.html#window=${view}&token=${dock.token}`);
  await expect(page.locator("[data-view]")).toHaveAttribute("data-view", view);
}

/** What is wrong with the layout as drawn now, one line per fault. */
function layoutFaults(page: Page) {
  return page.evaluate(() => {
    const faults: string[] = [];
    const describe = (element: Element) => `${element.tagName.toLowerCase()} "${(element.textContent ?? "").trim().slice(0, 40)}"`;
    for (const element of document.querySelectorAll<HTMLElement>("body *")) {
      if (element.offsetParent === null && getComputedStyle(element).position !== "fixed") continue;
      const style = getComputedStyle(element);
      // Content wider than its box, drawn past its edge.
      if (style.overflowX === "visible" && element.scrollWidth > element.clientWidth + 1 && element.clientWidth > 0) {
        faults.push(`${describe(element)} spills ${element.scrollWidth - element.clientWidth}px out of its box`);
      }
      // A short text of several words standing one word per line.
      const own = Array.from(element.childNodes).filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.textContent).join(" ");
      const words = own.trim().split(/\s+/).filter((word) => /\p{L}/u.test(word)).length;
      if (words >= 2 && words <= 6 && element.children.length <= 1) {
        const inner = element.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
        const lines = Math.round(inner / (parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.2));
        if (lines >= words) faults.push(`${describe(element)} stands one word per line`);
      }
      // A placeholder longer than its field.
      if ((element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement) && element.placeholder && element.offsetWidth > 0) {
        const context = document.createElement("canvas").getContext("2d")!;
        const shown = getComputedStyle(element, "::placeholder");
        context.font = `${shown.fontWeight} ${shown.fontSize} ${shown.fontFamily}`;
        const room = element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        const widest = Math.max(...element.placeholder.split("\n").map((line) => context.measureText(line).width));
        if (element instanceof HTMLInputElement && widest > room + 1) faults.push(`placeholder "${element.placeholder}" needs ${Math.round(widest)}px in ${Math.round(room)}px`);
      }
    }
    return faults;
  });
}

/** Letter runs of the clips' texts split across two lines. */
function brokenWords(page: Page, texts: string) {
  return page.locator(texts).evaluateAll((elements) => {
    const broken: string[] = [];
    for (const element of elements) {
      const node = element.firstChild;
      if (!node || node.nodeType !== Node.TEXT_NODE) continue;
      for (const match of node.textContent!.matchAll(/\p{L}+/gu)) {
        const range = document.createRange();
        range.setStart(node, match.index!);
        range.setEnd(node, match.index! + match[0].length);
        const tops = new Set(Array.from(range.getClientRects()).map((rect) => Math.round(rect.top)));
        if (tops.size > 1) broken.push(match[0]);
      }
    }
    return broken;
  });
}

/** Tab past the last control lands on a control that is drawn. */
async function expectTabComesRound(page: Page) {
  const stops = new Set<string>();
  for (let n = 0; n < 80; n++) {
    await page.keyboard.press("Tab");
    const focused = await page.evaluate(() => {
      const active = document.activeElement as HTMLElement | null;
      if (!active || active === document.body) return null;
      const box = active.getBoundingClientRect();
      return { shown: box.width > 0 && getComputedStyle(active).opacity !== "0", name: active.outerHTML.slice(0, 80) };
    });
    expect(focused, `the focus after ${n + 1} Tab presses`).not.toBeNull();
    expect(focused!.shown, `${focused!.name} is drawn`).toBe(true);
    if (stops.has(focused!.name) && n > 10) return;
    stops.add(focused!.name);
  }
}

test("the settings window holds its layout at 680 × 480", async ({ page }) => {
  await openWindow(page, "settings", { width: 680, height: 480 });
  for (const tab of ["Aparência", "Ambientes", "Widgets", "Atalhos", "Segurança", "Atualizações"]) {
    await page.getByRole("tab", { name: tab }).click();
    await picture(page, `settings-${tab}`);
    expect(await layoutFaults(page), `the ${tab} tab`).toEqual([]);
  }
  await page.getByRole("tab", { name: "Aparência" }).click();
  await expectTabComesRound(page);
});

test("the library window holds its layout at 840 × 520", async ({ page }) => {
  await openWindow(page, "clipboard-library", { width: 840, height: 520 });
  await expect(page.getByRole("listbox", { name: "Timeline" }).getByRole("option").first()).toBeVisible();
  await page.getByRole("button", { name: "+ Criar" }).click();
  await expect(page.getByPlaceholder("Nome da pasta...")).toBeFocused();
  await page.getByRole("listbox", { name: "Timeline" }).getByRole("option").nth(2).click();
  await picture(page, "library");
  expect(await layoutFaults(page), "the library").toEqual([]);
  expect(await brokenWords(page, '[role="option"] p'), "words cut across lines in the clips").toEqual([]);
  await expectTabComesRound(page);
});
