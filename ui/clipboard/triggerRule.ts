// The one rule for snippet triggers, shared by every editor of a clip's trigger. The keyboard hook
// only follows ";" and then at most 27 characters, each an ASCII letter (read in lower case), an
// ASCII digit, "_" or "-"; a trigger it cannot follow would be saved and never expand, and a
// trigger another clip already answers to would paste that clip instead.
import type { ClipItem } from "../bridge/records";
import { MASK } from "./clipFilters";

/** The most characters the hook follows after ";". */
export const LONGEST_TRIGGER = 27;

const TYPEABLE = new RegExp(`^;[a-z0-9_-]{1,${LONGEST_TRIGGER}}$`, "i");

/**
 * A typed trigger as the user entered it, trimmed and with its leading ";" added when missing;
 * empty when nothing is left. A lone ";" is kept only where the caller says so.
 */
export function toTrigger(text: string, keepLoneSemicolon = false): string {
  const trimmed = text.trim();
  if (!trimmed || (trimmed === ";" && !keepLoneSemicolon)) return "";
  return trimmed.startsWith(";") ? trimmed : `;${trimmed}`;
}

/** The key the hook and the back end match a trigger by, in lower case; none for a text that is no trigger. */
function triggerKey(shortcut: string | null | undefined): string | undefined {
  const key = shortcut?.trim().toLowerCase();
  return key && key.startsWith(";") && key.length > 1 ? key : undefined;
}

/** The clip that already answers to `trigger` when it is typed, if any. */
export function clipWithTrigger(clips: readonly ClipItem[], trigger: string): ClipItem | undefined {
  const key = triggerKey(trigger);
  return key === undefined ? undefined : clips.find((clip) => triggerKey(clip.shortcut) === key);
}

/** How a message names a clip: the start of its first line, masked when the clip is sensitive. */
function clipName(clip: ClipItem): string {
  if (clip.is_sensitive) return MASK;
  const line = clip.content.trim().split("\n")[0].trim();
  return line.length > 40 ? `${line.slice(0, 39)}…` : line;
}

/**
 * Why `trigger` (as `toTrigger` gives it) cannot be given to the clip `ownId` (none for a new
 * clip), or undefined when it can; no trigger and a lone ";" are never refused.
 */
export function triggerRefusal(trigger: string, clips: readonly ClipItem[], ownId?: string): string | undefined {
  if (!trigger || trigger === ";") return undefined;
  if (!TYPEABLE.test(trigger)) {
    return `O gatilho ${trigger} não pode ser digitado: depois do ";" use até ${LONGEST_TRIGGER} letras sem acento (a–z), algarismos (0–9), "_" ou "-", sem espaços.`;
  }
  const holder = clipWithTrigger(
    clips.filter((clip) => clip.id !== ownId),
    trigger,
  );
  if (holder) return `O gatilho ${trigger} já é usado pelo clip "${clipName(holder)}". Escolha outro gatilho.`;
  return undefined;
}
