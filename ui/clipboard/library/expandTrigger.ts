import type { ClipItem } from "../../bridge/records";

/**
 * The text with a trigger typed at its end (";name" and one blank) replaced by its clip's content
 * and one blank: the first clip in list order whose trigger matches exactly, letter case included.
 */
export function expandTrigger(text: string, clips: ClipItem[]): { text: string; shortcut: string } | null {
  for (const { shortcut, content } of clips) {
    if (shortcut?.startsWith(";") && text.endsWith(`${shortcut} `)) {
      return { text: `${text.slice(0, -(shortcut.length + 1))}${content} `, shortcut };
    }
  }
  return null;
}
