import type { ClipItem } from "../bridge/records";

/**
 * The key under which the back end files a trigger for typed snippets: trimmed and in lower case,
 * so ";Welcome" and ";welcome " are one trigger there; none for a text that is no trigger.
 */
function triggerKey(shortcut: string | null | undefined): string | undefined {
  const key = shortcut?.trim().toLowerCase();
  return key && key.startsWith(";") && key.length > 1 ? key : undefined;
}

/** The clip that already answers to `trigger` when it is typed, if any. */
export function clipWithTrigger(clips: readonly ClipItem[], trigger: string): ClipItem | undefined {
  const key = triggerKey(trigger);
  return key === undefined ? undefined : clips.find((clip) => triggerKey(clip.shortcut) === key);
}
