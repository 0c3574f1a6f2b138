// The clipboard library as the browser front carries it: a library of screenshots is mostly image
// previews (data URLs of a megabyte or more each), so a save encodes each clip once and a load
// takes the previews the page already holds instead of parsing them again. Both stay the
// commands' JSON: a save's body is exactly `JSON.stringify({ data })`, a load reads the answer's
// whole text.
import type { ClipboardLibraryData, ClipItem } from "./records";

// Clips are never changed in place (the store makes a new object for every change), so a clip
// object's encoding holds as long as the object lives.
const encodedClips = new WeakMap<ClipItem, Blob>();

function encodedClip(clip: ClipItem): Blob {
  let encoded = encodedClips.get(clip);
  if (!encoded) encodedClips.set(clip, (encoded = new Blob([JSON.stringify(clip)])));
  return encoded;
}

/** A pause that lets the page draw and answer input between two pieces of long work. */
const pause = () => new Promise<void>((resume) => setTimeout(resume));

/**
 * The body of `save_clipboard_library` with `data`: only clips not sent before are encoded, and
 * the page pauses every so often while it encodes many (the first save of a page).
 */
export async function libraryBody(data: ClipboardLibraryData): Promise<Blob> {
  const parts: BlobPart[] = ['{"data":{"clips":['];
  let since = performance.now();
  for (const [index, clip] of data.clips.entries()) {
    if (index > 0) parts.push(",");
    if (performance.now() - since > 20) {
      await pause();
      since = performance.now();
    }
    parts.push(encodedClip(clip));
  }
  parts.push(`],"collections":${JSON.stringify(data.collections)}}}`);
  return new Blob(parts, { type: "application/json" });
}

const PREVIEW_KEY = '"image_preview":"';

/**
 * Reads the answer of `load_clipboard_library`. Each image preview of a clip in `held` (by id)
 * that the text carries unchanged is that same string; only the other previews are parsed. The
 * text is parsed whole when it is not as the back end writes it (a preview with an escape, a
 * preview where no clip has it).
 */
export function readLibrary(text: string, held: readonly ClipItem[] = []): ClipboardLibraryData {
  // Each preview is cut out of the text and its place marked with its number; the rest, small,
  // is parsed. A data URL holds no quote or backslash, so its end is the next quote.
  const previews: string[] = [];
  const rest: string[] = [];
  let from = 0;
  for (let at = text.indexOf(PREVIEW_KEY); at !== -1; at = text.indexOf(PREVIEW_KEY, from)) {
    const start = at + PREVIEW_KEY.length;
    const end = text.indexOf('"', start);
    if (end === -1) return JSON.parse(text) as ClipboardLibraryData;
    const preview = text.slice(start, end);
    if (preview.includes("\\")) return JSON.parse(text) as ClipboardLibraryData;
    rest.push(text.slice(from, start), String(previews.length));
    previews.push(preview);
    from = end;
  }
  if (previews.length === 0) return JSON.parse(text) as ClipboardLibraryData;
  rest.push(text.slice(from));
  const library = JSON.parse(rest.join("")) as ClipboardLibraryData;

  const heldPreviews = new Map(held.map((clip) => [clip.id, clip.image_preview]));
  let placed = 0;
  for (const clip of Array.isArray(library?.clips) ? library.clips : []) {
    if (typeof clip?.image_preview !== "string") continue;
    const preview = previews[Number(clip.image_preview)];
    const before = heldPreviews.get(clip.id);
    // A new preview is parsed on its own, so that it does not keep the whole text alive.
    clip.image_preview = before === preview ? before : (JSON.parse(`"${preview}"`) as string);
    placed++;
  }
  return placed === previews.length ? library : (JSON.parse(text) as ClipboardLibraryData);
}
