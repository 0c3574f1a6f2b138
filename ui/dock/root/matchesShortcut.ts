// Tests one key press against a shortcut text such as "Ctrl+Alt+V", as the dock window reads the
// configured shortcuts.

export type ShortcutKeyEvent = Pick<
  KeyboardEvent,
  "key" | "code" | "ctrlKey" | "altKey" | "shiftKey" | "metaKey" | "getModifierState"
>;

const CTRL_WORDS = ["CTRL", "CONTROL"];
const ALT_WORDS = ["ALT", "OPTION"];
const SHIFT_WORDS = ["SHIFT"];
const META_WORDS = ["WIN", "META", "CMD"];
const MODIFIER_WORDS = new Set([...CTRL_WORDS, ...ALT_WORDS, ...SHIFT_WORDS, ...META_WORDS]);
const SPACE_WORDS = ["SPACE", "ESPAÇO", "ESPACO"];

export function matchesShortcut(event: ShortcutKeyEvent, shortcutText: string | null | undefined): boolean {
  if (!shortcutText) return false;
  const parts = shortcutText
    .split("+")
    .map((part) => part.trim().toUpperCase())
    .filter((part) => part !== "");
  if (parts.length === 0) return false;

  const wants = (words: string[]) => parts.some((part) => words.includes(part));
  const wantCtrl = wants(CTRL_WORDS);
  const wantAlt = wants(ALT_WORDS);
  // AltGr reports AltGraph without Ctrl and Alt on some layouts; it stands for both together.
  const altGraph = wantCtrl && wantAlt && event.getModifierState("AltGraph");
  if ((event.ctrlKey || altGraph) !== wantCtrl) return false;
  if ((event.altKey || altGraph) !== wantAlt) return false;
  if (event.shiftKey !== wants(SHIFT_WORDS)) return false;
  if (event.metaKey !== wants(META_WORDS)) return false;

  const keyPart = parts.find((part) => !MODIFIER_WORDS.has(part));
  if (keyPart === undefined) return false;
  // Autofill sends key events without a key.
  const key = event.key ?? "";
  const code = event.code ?? "";
  if (SPACE_WORDS.includes(keyPart)) return code === "Space" || key === " ";
  if (/^[A-Z]$/.test(keyPart)) return key.toUpperCase() === keyPart || code === `Key${keyPart}`;
  if (/^[0-9]$/.test(keyPart)) return key === keyPart || code === `Digit${keyPart}`;
  return key.toUpperCase() === keyPart || code.toUpperCase() === keyPart;
}
