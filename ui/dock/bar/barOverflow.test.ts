import { describe, expect, it } from "vitest";
import { itemsOnBar } from "./barOverflow";

// Three 48 px applications and two widgets (48 and 210 px) beside 300 px of fixed parts:
// everything takes 300 + 160 + 21 + 266 = 747 px.
const WIDTHS = { apps: [48, 48, 48], widgets: [48, 210] };

describe("itemsOnBar", () => {
  it.each<[string, number, number, number]>([
    ["all items when they fit", 747, 48, 5],
    ["fewer, from the end, with room for the overflow control", 746, 48, 4],
    ["only applications when no widget fits beside the control", 300 + 160 + 54, 48, 3],
    ["no widget with icons under 32 px, however wide the window", 2000, 24, 3],
    ["nothing when not even one application fits", 300 + 48 + 54 - 1, 48, 0],
  ])("%s", (_, room, iconSize, shown) => {
    expect(itemsOnBar(WIDTHS, 300, room, 44, iconSize)).toBe(shown);
  });
});
