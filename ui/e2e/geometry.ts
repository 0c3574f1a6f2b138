// Geometry checks of the end-to-end tests: what lies outside the window, and what lies under a point.
import { expect, type Locator, type Page } from "@playwright/test";

/** Fails unless the whole box of `element` lies inside the page's viewport. */
export async function expectInsideWindow(page: Page, element: Locator, what: string) {
  const box = await element.boundingBox();
  expect(box, `${what} is drawn`).not.toBeNull();
  const view = page.viewportSize()!;
  const outside: string[] = [];
  // Half a pixel for rounding of fractional positions.
  if (box!.x < -0.5) outside.push(`left edge at ${box!.x}`);
  if (box!.y < -0.5) outside.push(`top edge at ${box!.y}`);
  if (box!.x + box!.width > view.width + 0.5) outside.push(`right edge at ${box!.x + box!.width}`);
  if (box!.y + box!.height > view.height + 0.5) outside.push(`bottom edge at ${box!.y + box!.height}`);
  expect(outside, `${what} inside the ${view.width} × ${view.height} window`).toEqual([]);
}

/** Whether the element drawn at the point belongs to `element`. */
export function drawnAt(element: Locator, x: number, y: number): Promise<boolean> {
  return element.evaluate((box, [px, py]) => box.contains(document.elementFromPoint(px, py)), [x, y] as const);
}

/** The centre of an element, in page pixels. */
export async function centreOf(element: Locator): Promise<{ x: number; y: number }> {
  const box = (await element.boundingBox())!;
  return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
}
