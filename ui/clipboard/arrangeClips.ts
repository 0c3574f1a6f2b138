import type { ClipItem } from "../bridge/records";

/** The most plain clips a library keeps; pinned clips and clips with a shortcut are never cut. */
export const PLAIN_CLIP_LIMIT = 100;

/** Pinned clips and clips with a shortcut (a lone blank counts) keep the front of the list. */
export const staysInFront = (clip: ClipItem) => clip.pinned || (clip.shortcut ?? "").length > 0;

/** The front group in list order, then the first `limit` other clips; the rest is dropped. */
export function arrangeClips(clips: ClipItem[], limit = PLAIN_CLIP_LIMIT): ClipItem[] {
  const front = clips.filter(staysInFront);
  const rest = clips.filter((clip) => !staysInFront(clip));
  return [...front, ...rest.slice(0, limit)];
}
