import { describe, expect, it } from "vitest";
import { matchesShortcut, type ShortcutKeyEvent } from "./matchesShortcut";

type Press = Partial<Omit<ShortcutKeyEvent, "getModifierState">> & { altGraph?: boolean };

function press({ altGraph = false, ...fields }: Press): ShortcutKeyEvent {
  return {
    key: "",
    code: "",
    ctrlKey: false,
    altKey: false,
    shiftKey: false,
    metaKey: false,
    getModifierState: (name: string) => name === "AltGraph" && altGraph,
    ...fields,
  };
}

const ctrlAlt = { ctrlKey: true, altKey: true };

describe("matchesShortcut", () => {
  it.each<[string, string | null | undefined, Press, boolean]>([
    ["letter by its text", "Ctrl+Alt+V", { ...ctrlAlt, key: "v", code: "KeyV" }, true],
    ["letter by its code on another layout", "Ctrl+Alt+V", { ...ctrlAlt, key: "√", code: "KeyV" }, true],
    ["parts trimmed and in any case", " ctrl + alt + v ", { ...ctrlAlt, key: "V" }, true],
    ["Control and Option are Ctrl and Alt", "Control+Option+V", { ...ctrlAlt, key: "v" }, true],
    ["an extra modifier held", "Ctrl+Alt+V", { ...ctrlAlt, shiftKey: true, key: "V" }, false],
    ["a wanted modifier missing", "Ctrl+Alt+V", { ctrlKey: true, key: "v" }, false],
    ["the Windows key is exact", "Win+V", { metaKey: true, key: "v" }, true],
    ["Meta and Cmd name the Windows key", "Cmd+Shift+K", { metaKey: true, shiftKey: true, key: "K" }, true],
    ["AltGr stands for Ctrl+Alt", "Ctrl+Alt+V", { altGraph: true, key: "v", code: "KeyV" }, true],
    ["AltGr alone is not Alt", "Alt+V", { altGraph: true, key: "v" }, false],
    ["Space by its code", "Ctrl+Alt+Space", { ...ctrlAlt, key: "Unidentified", code: "Space" }, true],
    ["Space by its text, Portuguese name", "Alt+Espaço", { altKey: true, key: " " }, true],
    ["Espaco without the cedilla", "Alt+ESPACO", { altKey: true, code: "Space" }, true],
    ["a digit by its code", "Ctrl+Shift+1", { ctrlKey: true, shiftKey: true, key: "!", code: "Digit1" }, true],
    ["a digit is not a numpad key", "Ctrl+1", { ctrlKey: true, key: "End", code: "Numpad1" }, false],
    ["a function key", "Ctrl+F5", { ctrlKey: true, key: "F5", code: "F5" }, true],
    ["Enter by its text", "Alt+Enter", { altKey: true, key: "Enter", code: "NumpadEnter" }, true],
    ["ESC is not Escape here", "Ctrl+Esc", { ctrlKey: true, key: "Escape", code: "Escape" }, false],
    ["Super is taken as the key", "Super+V", { metaKey: true, key: "v" }, false],
    ["modifiers only", "Ctrl+Alt", { ...ctrlAlt, key: "Alt" }, false],
    ["empty parts only", "+ + ", { key: "+" }, false],
    ["an empty text", "", { key: "v" }, false],
    ["no text", undefined, { key: "v" }, false],
    ["a key event without a key", "Ctrl+V", { ctrlKey: true, key: undefined as unknown as string, code: "KeyV" }, true],
  ])("%s", (_case, text, event, expected) => {
    expect(matchesShortcut(press(event), text)).toBe(expected);
  });
});
