import { describe, expect, it } from "vitest";
import { fitCard, placeMenu, WINDOW_MARGIN } from "./placement";

const VIEW = { width: 1360, height: 480 };
const MENU = { width: 180, height: 162 };

/** Whether the point lies inside the box placed at `at` with the menu's size. */
const covers = (at: { left: number; top: number }, x: number, y: number) =>
  x >= at.left && x <= at.left + MENU.width && y >= at.top && y <= at.top + MENU.height;

describe("placeMenu", () => {
  it.each([
    ["a bottom bar: above the pointer", { x: 300, y: 440 }, { left: 300, top: 440 - 4 - 162 }],
    ["a top bar: below the pointer", { x: 300, y: 40 }, { left: 300, top: 44 }],
    ["at the right edge: moved left", { x: 1350, y: 440 }, { left: 1360 - 8 - 180, top: 274 }],
    ["at the left edge: kept off it", { x: 2, y: 440 }, { left: 8, top: 274 }],
  ])("%s", (_case, pointer, place) => {
    const at = placeMenu(pointer, MENU, VIEW);
    expect(at).toEqual(place);
    expect(covers(at, pointer.x, pointer.y)).toBe(false);
  });

  it("goes beside the pointer when it fits neither above nor below, and stays in the window", () => {
    const short = { width: 800, height: 200 };
    for (const pointer of [
      { x: 300, y: 100 },
      { x: 790, y: 100 },
    ]) {
      const at = placeMenu(pointer, MENU, short);
      expect(covers(at, pointer.x, pointer.y)).toBe(false);
      expect(at.left).toBeGreaterThanOrEqual(WINDOW_MARGIN);
      expect(at.left + MENU.width).toBeLessThanOrEqual(short.width - WINDOW_MARGIN);
      expect(at.top).toBeGreaterThanOrEqual(WINDOW_MARGIN);
      expect(at.top + MENU.height).toBeLessThanOrEqual(short.height - WINDOW_MARGIN);
    }
  });
});

describe("fitCard", () => {
  it.each([
    ["inside: unchanged", { left: 100, right: 356, top: 100, bottom: 400 }, false, { shiftX: 0, slide: 0, maxHeight: 392 }],
    ["past the right edge", { left: 1200, right: 1456, top: 100, bottom: 400 }, false, { shiftX: -104, slide: 0, maxHeight: 392 }],
    ["past the left edge", { left: -60, right: 196, top: 100, bottom: 400 }, false, { shiftX: 68, slide: 0, maxHeight: 392 }],
    ["below a top bar", { left: 100, right: 356, top: 90, bottom: 560 }, true, { shiftX: 0, slide: 0, maxHeight: 382 }],
    ["above a bottom bar whose top is cut", { left: 100, right: 356, top: -60, bottom: 400 }, false, { shiftX: 0, slide: 0, maxHeight: 392 }],
  ])("%s", (_case, card, growsDown, fit) => {
    expect(fitCard(card, VIEW, growsDown)).toEqual(fit);
  });

  // A short window (a large zoom), where a card from the bar's overflow opens some 100 px off the bar.
  const SHORT = { width: 680, height: 240 };
  it.each([
    ["above a bottom bar: slides down as far as its content needs", { left: 100, right: 356, top: -60, bottom: 60 }, false, 162, { slide: 68, maxHeight: 120 }],
    ["above a bottom bar: no nearer to the bar than the margin", { left: 100, right: 356, top: -200, bottom: 60 }, false, 162, { slide: 94, maxHeight: 146 }],
    ["below a top bar: slides up as far as its content needs", { left: 100, right: 356, top: 180, bottom: 300 }, true, 78, { slide: 68, maxHeight: 120 }],
    ["below a top bar: no nearer to the bar than the margin", { left: 100, right: 356, top: 180, bottom: 440 }, true, 78, { slide: 94, maxHeight: 146 }],
    ["already at the bar (a tile on it): stays", { left: 100, right: 356, top: -200, bottom: 156 }, false, 162, { slide: 0, maxHeight: 148 }],
    ["showing half its content: stays, off its tile", { left: 100, right: 356, top: -40, bottom: 60 }, false, 162, { slide: 0, maxHeight: 52 }],
  ])("%s", (_case, card, growsDown, barEdge, fit) => {
    expect(fitCard(card, SHORT, growsDown, barEdge)).toEqual({ shiftX: 0, ...fit });
  });
});
