// The clipboard library as the browser front carries it: a library of screenshots is mostly image
// previews (data URLs of a megabyte or more each), so a save encodes each clip once, a load keeps
// the previews the page already holds, and neither holds the page's thread for long. A loaded
// clip's encoding is its own object's text in the answer, sent as a slice of the answer's bytes,
// so even the first save after a load encodes only what changed. Both stay the commands' JSON:
// a save's body is a JSON text of `{ data, revision }`, and a load gives what parsing the whole
// answer would, its revision (the answer's last member) included.
import { blobBytes } from "./blobBytes";
import type { ClipboardLibraryData, ClipItem } from "./records";

// Clips are never changed in place (the store makes a new object for every change), so a clip
// object's encoding holds as long as the object lives: a text of its own making, or its place in
// the answer it was loaded from.
const encodedClips = new WeakMap<ClipItem, Blob | AnswerPlace>();

/** A clip's object in an answer: the `index`th of the answer's clips, whose bytes lie at `clips`. */
interface AnswerPlace {
  answer: Blob;
  clips: [number, number][];
  index: number;
}

function ownEncoding(clip: ClipItem): Blob {
  const encoded = encodedClips.get(clip);
  if (encoded instanceof Blob) return encoded;
  const made = new Blob([JSON.stringify(clip)]);
  encodedClips.set(clip, made);
  return made;
}

/** A pause that lets the page draw and answer input between two pieces of long work. */
const pause = () => new Promise<void>((resume) => setTimeout(resume));

/**
 * The body of `save_clipboard_library` with `data` and, when there is one, the `revision` it was
 * laid over: only clips neither loaded nor sent before are
 * encoded, and the page pauses every so often while it encodes many. Clips that follow each
 * other as they did in the answer they were loaded from go as one slice of it, commas included.
 */
export async function libraryBody(data: ClipboardLibraryData, revision: number | null = null): Promise<Blob> {
  const pieces: Blob[] = [];
  let run: { place: AnswerPlace; last: number } | null = null;
  const endRun = () => {
    if (!run) return;
    const { answer, clips, index } = run.place;
    pieces.push(answer.slice(clips[index][0], clips[run.last][1]));
    run = null;
  };
  let since = performance.now();
  for (const clip of data.clips) {
    if (performance.now() - since > 20) {
      await pause();
      since = performance.now();
    }
    const place = encodedClips.get(clip);
    if (place && !(place instanceof Blob)) {
      if (run?.place.clips === place.clips && run.last + 1 === place.index) run.last = place.index;
      else {
        endRun();
        run = { place, last: place.index };
      }
      continue;
    }
    endRun();
    pieces.push(ownEncoding(clip));
  }
  endRun();
  const parts: BlobPart[] = ['{"data":{"clips":['];
  pieces.forEach((piece, index) => parts.push(...(index > 0 ? [",", piece] : [piece])));
  parts.push(`],"collections":${JSON.stringify(data.collections)}}`, revision === null ? "}" : `,"revision":${revision}}`);
  return new Blob(parts, { type: "application/json" });
}

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COLON = 0x3a;
const OPEN_OBJECT = 0x7b;
const CLOSE_OBJECT = 0x7d;
const OPEN_LIST = 0x5b;
const CLOSE_LIST = 0x5d;
const isSpace = (byte: number) => byte === 0x20 || byte === 0x0a || byte === 0x0d || byte === 0x09;
const CLIPS_KEY = new TextEncoder().encode("clips");
const PREVIEW_KEY = new TextEncoder().encode("image_preview");

/** The closing quote of the text opened at `open`: the next quote after an even run of backslashes. */
function textEnd(bytes: Uint8Array, open: number): number {
  for (let at = bytes.indexOf(QUOTE, open + 1); at !== -1; at = bytes.indexOf(QUOTE, at + 1)) {
    let backslashes = 0;
    while (bytes[at - 1 - backslashes] === BACKSLASH) backslashes++;
    if (backslashes % 2 === 0) return at;
  }
  return -1;
}

/** Whether the bytes from `start` to `end` are `key`; `escaped` when they hold a backslash. */
function keyIs(bytes: Uint8Array, start: number, end: number, key: Uint8Array): boolean | "escaped" {
  if (bytes.subarray(start, end).includes(BACKSLASH)) return "escaped";
  if (end - start !== key.length) return false;
  for (let i = 0; i < key.length; i++) if (bytes[start + i] !== key[i]) return false;
  return true;
}

/** Where the parts of an answer lie in its bytes, each from its first byte to the one after its last. */
interface Layout {
  /** The text of each clip's image preview, between its quotes. */
  previews: [number, number][];
  /** Each clip's object, in list order; null when the list of clips is not plainly there. */
  clips: [number, number][] | null;
  /** Whether no key of the library or of a clip is written with an escape (which could spell a key sought). */
  plainKeys: boolean;
}

/**
 * Finds the clips and their previews in the bytes of the answer, taken as JSON (a text that is
 * not fails to parse anyway). Texts are skipped whole, so nothing in them counts; a byte of a
 * character beyond ASCII is never one of JSON's marks. Null when a text has no end.
 */
async function layoutOf(bytes: Uint8Array): Promise<Layout | null> {
  const previews: [number, number][] = [];
  const clips: [number, number][] = [];
  let clipsKeys = 0;
  let plainKeys = true;
  let depth = 0;
  let inClips = false;
  let clipStart = -1;
  // What the value about to begin is, after its key.
  let next: "clips" | "preview" | null = null;
  let since = performance.now();
  for (let at = 0; at < bytes.length; at++) {
    const byte = bytes[at];
    if (isSpace(byte)) continue;
    const value = next;
    next = null;
    if (byte === QUOTE) {
      const end = textEnd(bytes, at);
      if (end === -1) return null;
      let after = end + 1;
      while (isSpace(bytes[after])) after++;
      if (bytes[after] === COLON) {
        if (depth === 1) {
          const clipsKey = keyIs(bytes, at + 1, end, CLIPS_KEY);
          if (clipsKey === "escaped") plainKeys = false;
          else if (clipsKey) {
            clipsKeys++;
            next = "clips";
          }
        } else if (depth === 3 && inClips) {
          const previewKey = keyIs(bytes, at + 1, end, PREVIEW_KEY);
          if (previewKey === "escaped") plainKeys = false;
          else if (previewKey) next = "preview";
        }
        at = after;
      } else {
        if (value === "preview") previews.push([at + 1, end]);
        at = end;
      }
      if (performance.now() - since > 20) {
        await pause();
        since = performance.now();
      }
    } else if (byte === OPEN_OBJECT || byte === OPEN_LIST) {
      depth++;
      if (depth === 2 && value === "clips" && byte === OPEN_LIST) inClips = true;
      else if (depth === 3 && inClips && byte === OPEN_OBJECT) clipStart = at;
    } else if (byte === CLOSE_OBJECT || byte === CLOSE_LIST) {
      if (depth === 3 && inClips && clipStart !== -1) clips.push([clipStart, at + 1]);
      if (depth === 2) inClips = false;
      clipStart = -1;
      depth--;
    }
  }
  return { previews, clips: plainKeys && clipsKeys === 1 ? clips : null, plainKeys };
}

/**
 * Sets each clip's encoding to its place in the answer, when the answer's list of clips is the one
 * found in its bytes, clip for clip; else sets none, and a save encodes them.
 */
function encodeAsAnswered(answer: Blob, library: ClipboardLibraryData, found: [number, number][] | null) {
  const clips: unknown = library?.clips;
  if (!found || !Array.isArray(clips) || clips.length !== found.length) return;
  if (!clips.every((clip) => typeof clip === "object" && clip !== null)) return;
  clips.forEach((clip: ClipItem, index) => encodedClips.set(clip, { answer, clips: found, index }));
}

/**
 * A held clip kept in place of an equal freshly loaded one takes the loaded one's encoding, its
 * place in the newest answer, so that older answers are let go. Where the two would not encode to
 * the same value (a member absent in one and null in the other), the held clip keeps an encoding
 * of its own making and drops a place in an older answer.
 */
export function takeEncoding(held: ClipItem, loaded: ClipItem): void {
  const place = encodedClips.get(loaded);
  if (place && encodeAlike(held, loaded)) encodedClips.set(held, place);
  else if (!(encodedClips.get(held) instanceof Blob)) encodedClips.delete(held);
}

/** Whether two clips encode to the same JSON value: members alike, an undefined one being absent. */
function encodeAlike(a: ClipItem, b: ClipItem): boolean {
  const left = a as unknown as Record<string, unknown>;
  const right = b as unknown as Record<string, unknown>;
  for (const key of new Set([...Object.keys(left), ...Object.keys(right)])) {
    if (left[key] !== right[key]) return false;
  }
  return true;
}

/**
 * Reads the answer of `load_clipboard_library` from its bytes, which the browser receives off the
 * page's thread. The page decodes the small rest of the text at once and the image previews one
 * by one, pausing every so often; each preview of a clip in `held` (by id) that the answer carries
 * unchanged is that same string. The text is parsed whole when it is not as the back end writes
 * it (a preview with an escape, a key with one). Each clip's encoding is its place in `body`.
 */
export async function readLibrary(body: Blob, held: readonly ClipItem[] = []): Promise<ClipboardLibraryData> {
  const bytes = await blobBytes(body);
  const layout = await layoutOf(bytes);
  const library = await decodeLibrary(bytes, layout, held);
  encodeAsAnswered(body, library, layout?.clips ?? null);
  return library;
}

async function decodeLibrary(
  bytes: Uint8Array,
  layout: Layout | null,
  held: readonly ClipItem[],
): Promise<ClipboardLibraryData> {
  const decoder = new TextDecoder();
  const whole = () => JSON.parse(decoder.decode(bytes)) as ClipboardLibraryData;
  if (!layout || layout.previews.length === 0 || !layout.plainKeys) return whole();
  // Each preview is cut out of the text and its place marked with its number.
  const { previews } = layout;
  const rest: string[] = [];
  let from = 0;
  previews.forEach(([start, end], index) => {
    rest.push(decoder.decode(bytes.subarray(from, start)), String(index));
    from = end;
  });
  rest.push(decoder.decode(bytes.subarray(from)));
  const library = JSON.parse(rest.join("")) as ClipboardLibraryData;

  const heldPreviews = new Map(held.map((clip) => [clip.id, clip.image_preview]));
  let placed = 0;
  let since = performance.now();
  for (const clip of Array.isArray(library?.clips) ? library.clips : []) {
    if (typeof clip?.image_preview !== "string") continue;
    const found = previews[Number(clip.image_preview)];
    if (!found) return whole();
    const [start, end] = found;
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
