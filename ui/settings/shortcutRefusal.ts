// Whether a recorded global shortcut can work, judged as the back end reads shortcut texts: it
// registers the five configured shortcuts and the fixed Alt+Space of the command palette in that
// order, and of two equal combinations only the first ever fires. A key it has no name for leaves
// the action with no shortcut at all.
import { DEFAULT_SHORTCUTS, SHORTCUT_KEYS } from "../bridge/defaultShortcuts";
import type { ShortcutConfig } from "../bridge/records";
import { SHORTCUT_ROWS } from "./catalogues";

type ShortcutMember = keyof ShortcutConfig;

const PALETTE_SHORTCUT = "Alt+Space";

const MODIFIERS: Record<string, string> = {
  CTRL: "ctrl",
  CONTROL: "ctrl",
  ALT: "alt",
  OPTION: "alt",
  SHIFT: "shift",
  WIN: "win",
  CMD: "win",
  COMMAND: "win",
  META: "win",
  SUPER: "win",
};

const KEYS: Record<string, string> = {
  TAB: "TAB",
  ESC: "ESC",
  ESCAPE: "ESC",
  SPACE: "SPACE",
  ESPACO: "SPACE",
  ESPAÇO: "SPACE",
  ENTER: "ENTER",
  RETURN: "ENTER",
  BACKSPACE: "BACKSPACE",
  COMMA: ",",
  ",": ",",
  PERIOD: ".",
  ".": ".",
  SLASH: "/",
  "/": "/",
  SEMICOLON: ";",
  ";": ";",
};

function keyOf(piece: string): string | undefined {
  if (KEYS[piece]) return KEYS[piece];
  if (/^F([1-9]|1[0-2])$/.test(piece) || /^[A-Z0-9]$/.test(piece)) return piece;
  return undefined;
}

/**
 * The combination a shortcut text names, in one form for every way of writing it ("ctrl+alt+v"
 * and "Alt + Ctrl + V" are the same); undefined when it names no key the dock can register.
 */
export function combinationOf(text: string): string | undefined {
  const held = new Set<string>();
  let key: string | undefined;
  for (const part of text.trim().split("+")) {
    const piece = part.trim().toUpperCase();
    if (MODIFIERS[piece]) held.add(MODIFIERS[piece]);
    else key = keyOf(piece) ?? key;
  }
  if (!text.trim() || !key) return undefined;
  return [...["ctrl", "alt", "shift", "win"].filter((m) => held.has(m)), key].join("+");
}

/** The key the person pressed: the last piece of the text ("+" itself for "Ctrl++"). */
function pressedKey(text: string): string {
  return text.endsWith("++") ? "+" : (text.split("+").at(-1) ?? text);
}

/**
 * Why `text` cannot be the shortcut of `member`, in the words the shortcut tab shows; undefined
 * when it can. Rows with no text of their own count with their default, as the tab shows them.
 */
export function refuseShortcut(member: ShortcutMember, text: string, shortcuts: ShortcutConfig): string | undefined {
  const combination = combinationOf(text);
  if (!combination) {
    return `A tecla ${pressedKey(text)} não pode ser usada em atalhos globais. O atalho anterior foi mantido.`;
  }
  for (const other of SHORTCUT_KEYS) {
    if (other === member) continue;
    if (combinationOf(shortcuts[other] || DEFAULT_SHORTCUTS[other]) === combination) {
      const title = SHORTCUT_ROWS.find((row) => row.member === other)!.title;
      return `${text} já é o atalho de "${title}". O atalho anterior foi mantido.`;
    }
  }
  // The palette's own Alt+Space opens the palette either way; any other action would take it over.
  if (member !== "command_palette" && combination === combinationOf(PALETTE_SHORTCUT)) {
    return `${text} é o atalho fixo da Command Palette (Spotlight). O atalho anterior foi mantido.`;
  }
  return undefined;
}
