// The one rule for snippet triggers, for every part of the interface that saves, pastes or expands
// one, as the back end's snippet table and keyboard hook take them. A trigger is ";" and then 1 to
// 27 characters, each an ASCII letter, an ASCII digit, "_" or "-"; the hook reads the letters in
// lower case. A clip's trigger is its shortcut trimmed, when that is a trigger: anything else (a
// lone ";", an accent, a space) never expands, so it pastes nothing here either. A trigger another
// clip already answers to would paste that clip instead.
import type { ClipItem } from "../bridge/records";
import { MASK } from "./clipFilters";

/** The most characters the hook follows after ";". */
export const LONGEST_TRIGGER = 27;

const TRIGGER = new RegExp(`^;[a-z0-9_-]{1,${LONGEST_TRIGGER}}$`, "i");

/**
 * A typed trigger as the user entered it, trimmed and with its leading ";" added when missing;
 * empty when nothing is left but a ";" (no trigger).
 */
export function toTrigger(text: string): string {
  const trimmed = text.trim();
  if (!trimmed || trimmed === ";") return "";
  return trimmed.startsWith(";") ? trimmed : `;${trimmed}`;
}

/** The trigger a shortcut (or a typed text) stands for, trimmed; none when it is no trigger. */
export function clipTrigger(shortcut: string | null | undefined): string | undefined {
  const trimmed = shortcut?.trim();
  return trimmed && TRIGGER.test(trimmed) ? trimmed : undefined;
}

/** The key the hook and the back end match a trigger by, in lower case; none for a text that is no trigger. */
function triggerKey(shortcut: string | null | undefined): string | undefined {
  return clipTrigger(shortcut)?.toLowerCase();
}

/** The first clip that answers to `typed` when it is typed, in any letter case, if any. */
export function clipWithTrigger(clips: readonly ClipItem[], typed: string): ClipItem | undefined {
  const key = triggerKey(typed);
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
 * clip), or undefined when it can; no trigger is never refused.
 */
export function triggerRefusal(trigger: string, clips: readonly ClipItem[], ownId?: string): string | undefined {
  if (!trigger) return undefined;
  if (!clipTrigger(trigger)) {
    return `O gatilho ${trigger} não pode ser digitado: depois do ";" use até ${LONGEST_TRIGGER} letras sem acento (a–z), algarismos (0–9), "_" ou "-", sem espaços.`;
  }
  const holder = clipWithTrigger(
    clips.filter((clip) => clip.id !== ownId),
    trigger,
  );
  if (holder) return `O gatilho ${trigger} já é usado pelo clip "${clipName(holder)}". Escolha outro gatilho.`;
  return undefined;
}
