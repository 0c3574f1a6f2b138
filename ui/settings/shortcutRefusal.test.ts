import { expect, it } from "vitest";
import { DEFAULT_SHORTCUTS } from "../bridge/defaultShortcuts";
import { combinationOf, refuseShortcut } from "./shortcutRefusal";

it.each<[string, string | undefined]>([
  ["Ctrl+Alt+V", "ctrl+alt+V"],
  [" alt + control + v ", "ctrl+alt+V"],
  ["Option+Cmd+espaço", "alt+win+SPACE"],
  ["Ctrl+A+B", "ctrl+B"], // the last key wins
  ["Ctrl+Foo+V", "ctrl+V"], // a piece that names nothing is ignored
  ["F9", "F9"],
  ["Win+;", "win+;"],
  ["Ctrl+Alt", undefined],
  ["Ctrl++", undefined],
  ["Ctrl+Alt+F13", undefined],
  ["Ctrl+ArrowUp", undefined],
  ["Ctrl+É", undefined],
  ["   ", undefined],
])("%s names %s", (text, combination) => {
  expect(combinationOf(text)).toBe(combination);
});

it.each<[string, keyof typeof DEFAULT_SHORTCUTS, string, string | undefined]>([
  ["a free combination", "toggle_dock", "Ctrl+Shift+K", undefined],
  ["its own combination again", "quick_paste", "Ctrl+Alt+V", undefined],
  [
    "another action's combination",
    "toggle_dock",
    "Ctrl+Alt+L",
    'Ctrl+Alt+L já é o atalho de "Biblioteca de Clipboard & OCR". O atalho anterior foi mantido.',
  ],
  [
    "another action's combination written otherwise",
    "settings",
    "Alt+Ctrl+V",
    'Alt+Ctrl+V já é o atalho de "Quick Paste Anywhere (Colagem Rápida & OCR)". O atalho anterior foi mantido.',
  ],
  [
    "the default of a row with no text",
    "quick_paste",
    "Ctrl+Alt+S",
    'Ctrl+Alt+S já é o atalho de "Ajustes do Quorin Dock". O atalho anterior foi mantido.',
  ],
  [
    "the palette's fixed Alt+Space",
    "toggle_dock",
    "Alt+Space",
    "Alt+Space é o atalho fixo da Command Palette (Spotlight). O atalho anterior foi mantido.",
  ],
  ["Alt+Space for the palette itself", "command_palette", "Alt+Space", undefined],
  ["a key the dock cannot register", "toggle_dock", "Ctrl+Alt+F13", "A tecla F13 não pode ser usada em atalhos globais. O atalho anterior foi mantido."],
  ["the plus key", "toggle_dock", "Ctrl+Alt++", "A tecla + não pode ser usada em atalhos globais. O atalho anterior foi mantido."],
])("%s", (_case, member, text, refusal) => {
  const shortcuts = { ...DEFAULT_SHORTCUTS, settings: "" };
  expect(refuseShortcut(member, text, shortcuts)).toBe(refusal);
});
