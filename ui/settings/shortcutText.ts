// Turns a key press into the text of a global shortcut, such as "Ctrl+Shift+K".

export type CapturedKey =
  | { kind: "cancel" }
  /** Tab (or Shift+Tab) leaves the button: the capture ends and the focus moves on as usual. */
  | { kind: "leave" }
  | { kind: "ignore" }
  | { kind: "shortcut"; text: string };

const MODIFIER_KEYS = new Set(["Control", "Alt", "Shift", "Meta", "AltGraph"]);
const FUNCTION_KEY = /^F([1-9]|1[0-2])$/i;

type KeyPress = Pick<KeyboardEvent, "key" | "code" | "ctrlKey" | "altKey" | "shiftKey" | "metaKey" | "getModifierState">;

/** The main key, named by its physical place for letters and digits, so any layout gives the same text. */
function mainKey({ key, code }: KeyPress): string {
  if (code === "Space" || key === " ") return "Space";
  if (/^Key[A-Z]$/.test(code)) return code.slice(3);
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  if (FUNCTION_KEY.test(key) || key.length === 1) return key.toUpperCase();
  return key;
}

export function readCapturedKey(event: KeyPress): CapturedKey {
  if (event.key === "Escape") return { kind: "cancel" };
  if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) return { kind: "leave" };
  if (MODIFIER_KEYS.has(event.key)) return { kind: "ignore" };
  // AltGr reports itself as Ctrl and Alt together, as Windows registers it.
  const altGr = event.getModifierState("AltGraph");
  const modifiers: string[] = [];
  if (event.ctrlKey || altGr) modifiers.push("Ctrl");
  if (event.altKey || altGr) modifiers.push("Alt");
  if (event.shiftKey) modifiers.push("Shift");
  if (event.metaKey) modifiers.push("Win");
  const key = mainKey(event);
  // A global shortcut needs a modifier; the function keys alone are fine.
  if (modifiers.length === 0 && !FUNCTION_KEY.test(key)) modifiers.push("Ctrl", "Alt");
  return { kind: "shortcut", text: [...modifiers, key].join("+") };
}
