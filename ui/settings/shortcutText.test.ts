import { expect, it } from "vitest";
import { readCapturedKey } from "./shortcutText";

interface Press {
  key: string;
  code?: string;
  ctrl?: boolean;
  alt?: boolean;
  shift?: boolean;
  meta?: boolean;
  altGraph?: boolean;
}

function press({ key, code = "", ctrl = false, alt = false, shift = false, meta = false, altGraph = false }: Press) {
  return new KeyboardEvent("keydown", { key, code, ctrlKey: ctrl, altKey: alt, shiftKey: shift, metaKey: meta, modifierAltGraph: altGraph });
}

it.each<[string, Press, string]>([
  ["Ctrl, Shift and K", { key: "K", code: "KeyK", ctrl: true, shift: true }, "Ctrl+Shift+K"],
  ["K alone", { key: "k", code: "KeyK" }, "Ctrl+Alt+K"],
  ["F9 alone", { key: "F9", code: "F9" }, "F9"],
  ["the Windows key and Space", { key: " ", code: "Space", meta: true }, "Win+Space"],
  ["Alt and 1 of the digit row", { key: "1", code: "Digit1", alt: true }, "Alt+1"],
  ["Enter alone", { key: "Enter", code: "Enter" }, "Ctrl+Alt+Enter"],
  ["AltGr and Q", { key: "@", code: "KeyQ", altGraph: true }, "Ctrl+Alt+Q"],
  ["Ctrl, Alt and Space", { key: " ", code: "Space", ctrl: true, alt: true }, "Ctrl+Alt+Space"],
  ["A on an AZERTY layout (the Q key's place)", { key: "a", code: "KeyQ", ctrl: true }, "Ctrl+Q"],
  ["Shift and 1 of the digit row", { key: "!", code: "Digit1", shift: true }, "Shift+1"],
  ["F13 alone", { key: "F13", code: "F13" }, "Ctrl+Alt+F13"],
  ["an arrow with Ctrl", { key: "ArrowUp", code: "ArrowUp", ctrl: true }, "Ctrl+ArrowUp"],
  ["a key whose value is one character", { key: "é", code: "Quote", ctrl: true }, "Ctrl+É"],
])("%s records %s", (_keys, keys, text) => {
  expect(readCapturedKey(press(keys))).toEqual({ kind: "shortcut", text });
});

it.each(["Control", "Alt", "Shift", "Meta", "AltGraph"])("%s alone keeps the capture running", (key) => {
  expect(readCapturedKey(press({ key, ctrl: key === "Control" }))).toEqual({ kind: "ignore" });
});

it("Escape ends the capture", () => {
  expect(readCapturedKey(press({ key: "Escape", code: "Escape", ctrl: true }))).toEqual({ kind: "cancel" });
});

it.each<[string, Press, string]>([
  ["Tab", { key: "Tab", code: "Tab" }, "leave"],
  ["Shift+Tab", { key: "Tab", code: "Tab", shift: true }, "leave"],
  ["Ctrl+Tab", { key: "Tab", code: "Tab", ctrl: true }, "shortcut"],
])("%s while capturing: %s", (_keys, keys, kind) => {
  expect(readCapturedKey(press(keys)).kind).toBe(kind);
});
