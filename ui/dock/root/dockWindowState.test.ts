import { describe, expect, it } from "vitest";
import { dockWindowReducer, INITIAL_DOCK_WINDOW_STATE, type DockWindowAction, type DockWindowState } from "./dockWindowState";

const state = (changes: Partial<DockWindowState>): DockWindowState => ({ ...INITIAL_DOCK_WINDOW_STATE, ...changes });

describe("dockWindowReducer", () => {
  it.each<[string, Partial<DockWindowState>, DockWindowAction, Partial<DockWindowState>]>([
    ["quick paste from anywhere replaces the palette", { paletteOpen: true }, { type: "summon-quick-paste" }, { dockRevealed: true, quickPasteOpen: true }],
    ["quick paste from anywhere keeps it open", { quickPasteOpen: true, dockRevealed: true }, { type: "summon-quick-paste" }, { dockRevealed: true, quickPasteOpen: true }],
    ["the palette from anywhere opens", { quickPasteOpen: true }, { type: "summon-palette" }, { dockRevealed: true, paletteOpen: true }],
    ["the palette from anywhere closes when open", { paletteOpen: true }, { type: "summon-palette" }, { dockRevealed: true }],
    ["quick paste in the window flips", { quickPasteOpen: true, dockRevealed: true }, { type: "toggle-quick-paste" }, { dockRevealed: true }],
    ["the palette in the window replaces quick paste", { quickPasteOpen: true }, { type: "toggle-palette" }, { paletteOpen: true }],
    ["toggle-dock flips the reveal", { dockRevealed: true }, { type: "toggle-dock" }, {}],
    ["closing one overlay leaves the others", { paletteOpen: true, settingsOverlayOpen: true }, { type: "close", overlay: "palette" }, { settingsOverlayOpen: true }],
  ])("%s", (_case, before, action, after) => {
    expect(dockWindowReducer(state(before), action)).toEqual(state(after));
  });
});
