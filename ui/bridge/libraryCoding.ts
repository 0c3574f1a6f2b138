// The clipboard library as the browser front carries it: a library of screenshots is mostly image
// previews (data URLs of a megabyte or more each), so a save encodes each clip once and a load
// keeps the previews the page already holds, and neither holds the page's thread for long. Both
// stay the commands' JSON: a save's body is exactly `JSON.stringify({ data })`, and a load gives
// what parsing the whole answer would.
import { blobBytes } from "./blobBytes";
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

const QUOTE = 0x22;
const PREVIEW_KEY = new TextEncoder().encode('"image_preview":"');

/** Whether the key of an image preview begins at `at` (a quote). */
function previewKeyAt(bytes: Uint8Array, at: number): boolean {
  for (let i = 1; i < PREVIEW_KEY.length; i++) if (bytes[at + i] !== PREVIEW_KEY[i]) return false;
  return true;
}

/**
 * Reads the answer of `load_clipboard_library` from its bytes, which the browser receives off the
 * page's thread. The page decodes the small rest of the text at once and the image previews one
 * by one, pausing every so often; each preview of a clip in `held` (by id) that the answer carries
 * unchanged is that same string. The text is parsed whole when it is not as the back end writes
 * it (a preview with an escape, a preview where no clip has it).
 */
export async function readLibrary(body: Blob, held: readonly ClipItem[] = []): Promise<ClipboardLibraryData> {
  const bytes = await blobBytes(body);
  const decoder = new TextDecoder();
  const whole = () => JSON.parse(decoder.decode(bytes)) as ClipboardLibraryData;
  // Each preview is cut out of the text and its place marked with its number. A data URL holds no
  // quote, so its end is the next quote; a quote inside a text is escaped, so it is never
  // followed by the key's own unescaped quotes.
  const previews: [number, number][] = [];
  const rest: string[] = [];
  let from = 0;
  let since = performance.now();
  for (let at = bytes.indexOf(QUOTE); at !== -1; at = bytes.indexOf(QUOTE, at + 1)) {
    if (!previewKeyAt(bytes, at)) continue;
    const start = at + PREVIEW_KEY.length;
    const end = bytes.indexOf(QUOTE, start);
    if (end === -1) return whole();
    rest.push(decoder.decode(bytes.subarray(from, start)), String(previews.length));
    previews.push([start, end]);
    from = at = end;
    if (performance.now() - since > 20) {
      await pause();
      since = performance.now();
    }
  }
  if (previews.length === 0) return whole();
  rest.push(decoder.decode(bytes.subarray(from)));
  const library = JSON.parse(rest.join("")) as ClipboardLibraryData;

  const heldPreviews = new Map(held.map((clip) => [clip.id, clip.image_preview]));
  let placed = 0;
  for (const clip of Array.isArray(library?.clips) ? library.clips : []) {
    if (typeof clip?.image_preview !== "string") continue;
    const [start, end] = previews[Number(clip.image_preview)] ?? [0, 0];
    const preview = decoder.decode(bytes.subarray(start, end));
    // An escape would need JSON's own reading.
    if (preview.includes("\\")) return whole();
    const before = heldPreviews.get(clip.id);
    clip.image_preview = before === preview ? before : preview;
    placed++;
    if (performance.now() - since > 20) {
      await pause();
      since = performance.now();
    }
  }
  return placed === previews.length ? library : whole();
}
