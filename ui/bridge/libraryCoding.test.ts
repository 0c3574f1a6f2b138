import { afterEach, describe, expect, it, vi } from "vitest";
import { libraryBody, readLibrary, takeEncoding } from "./libraryCoding";
import type { ClipboardLibraryData, ClipItem } from "./records";

const shot = (id: string, preview: string | null): ClipItem => ({
  id,
  content: `/mnt/c/Users/joão/print-${id}.png`,
  clip_type: "image",
  pinned: false,
  timestamp: "Agora",
  image_preview: preview,
  dimensions: "1920x1080",
});
const png = (seed: string) => `data:image/png;base64,${seed.repeat(50)}`;
const library = (...clips: ClipItem[]): ClipboardLibraryData => ({
  clips,
  collections: [{ id: "wsl", name: "Comandos WSL & Dev", color: "#06B6D4" }],
});

describe("libraryBody", () => {
  it("is the JSON text of the call's arguments, also after clips changed between saves", async () => {
    const first = library(shot("a", png("QUJD")), { ...shot("b", null), ocr_text: 'diz "olá"\n' }, shot("c", png("REVG")));
    expect(await (await libraryBody(first)).text()).toBe(JSON.stringify({ data: first }));
    const second = { clips: [first.clips[2], { ...first.clips[0], pinned: true }], collections: [] };
    expect(await (await libraryBody(second)).text()).toBe(JSON.stringify({ data: second }));
    expect(await (await libraryBody({ clips: [], collections: [] })).text()).toBe('{"data":{"clips":[],"collections":[]}}');
    expect(await (await libraryBody(second, 1766061234567)).text()).toBe(JSON.stringify({ data: second, revision: 1766061234567 }));
  });
});

describe("readLibrary", () => {
  const held = [shot("a", png("QUJD")), shot("b", png("R0hJ"))];

  it.each([
    ["previews among other clips", library(shot("a", png("QUJD")), shot("t", null), shot("c", png("SktM")))],
    ["a text that names the preview's key", library({ ...shot("t", null), content: '"image_preview":"x"' }, shot("a", png("QUJD")))],
    ["a preview with an escape", library(shot("a", "data:image/png;base64,QU\\JD"))],
    ["no previews", library(shot("t", null))],
    ["the revision after the collections", { ...library(shot("a", png("QUJD"))), revision: 1766061234567 }],
  ])("reads %s as JSON.parse does", async (_case, answer) => {
    const text = JSON.stringify(answer);
    expect(await readLibrary(new Blob([text]), held)).toEqual(JSON.parse(text));
  });

  it("keeps the held string of an unchanged preview and reads a changed or new one", async () => {
    const text = JSON.stringify(library(shot("b", png("WFla")), shot("a", png("QUJD")), shot("n", png("Tk5O"))));
    const [b, a, n] = (await readLibrary(new Blob([text]), held)).clips;
    expect(a.image_preview).toBe(held[0].image_preview);
    expect(b.image_preview).toBe(png("WFla"));
    expect(n.image_preview).toBe(png("Tk5O"));
  });
});

describe("a save after a load", () => {
  afterEach(() => vi.restoreAllMocks());

  /** The library read from `answer`, the clips a save of it encodes anew, and what its body parses to. */
  async function saveAfterLoad(answer: string) {
    const loaded = await readLibrary(new Blob([answer]));
    const stringify = vi.spyOn(JSON, "stringify");
    const body = await libraryBody(loaded);
    const encoded = loaded.clips.filter((clip) => stringify.mock.calls.some(([value]) => value === clip));
    stringify.mockRestore();
    return { loaded, encoded, sent: JSON.parse(await body.text()) };
  }
  // As the back end writes it: every member present, null when absent.
  const stored = (clip: ClipItem): ClipItem => ({
    is_sensitive: null,
    windows_path: null,
    wsl_path: null,
    ocr_text: null,
    shortcut: null,
    collection_id: null,
    ...clip,
  });
  const tricky = stored({
    ...shot("t", null),
    clip_type: "code",
    content: 'if (a) { b["}"] = "\\"; } // "clips":[{',
    ocr_text: "Ação: ✂️ 复制 \u00e9 } ] {",
    windows_path: "C:\\Users\\joão\\",
  });
  const dup = JSON.stringify(library(stored(shot("a", png("QUJD")))));

  it.each([
    ["a library without previews", JSON.stringify(library(stored(shot("t", null)), stored({ ...shot("u", null), pinned: true })))],
    ["screenshots among texts", JSON.stringify(library(stored(shot("a", png("QUJD"))), stored(shot("t", null)), stored(shot("c", png("SktM")))))],
    ["accents, escapes, braces and keys inside texts", JSON.stringify(library(tricky, stored(shot("a", png("QUJD"))), stored({ ...tricky, id: "t2" })))],
    ["an answer laid out with spaces and lines", JSON.stringify(library(tricky, stored(shot("a", png("QUJD")))), null, 2)],
    ["a preview with an escape", JSON.stringify(library(stored(shot("a", "data:image/png;base64,QU\\JD"))))],
    ["no clips", JSON.stringify(library())],
  ])("sends the answer's own text of each clip for %s", async (_case, answer) => {
    const { loaded, encoded, sent } = await saveAfterLoad(answer);
    expect(loaded).toEqual(JSON.parse(answer));
    expect(sent).toEqual({ data: loaded });
    expect(encoded).toEqual([]);
  });

  it.each([
    ["a second list of clips, which the parse keeps", dup.replace(/}$/, ',"clips":[' + JSON.stringify(tricky) + "]}")],
    ["a second list under the key written with an escape", dup.replace(/}$/, ',"cl\\u0069ps":[' + JSON.stringify(tricky) + "]}")],
    ["a list of clips that holds no object", '{"clips":[' + JSON.stringify(tricky) + ',[]],"collections":[]}'],
  ])("encodes every clip anew after %s", async (_case, answer) => {
    const { loaded, encoded, sent } = await saveAfterLoad(answer);
    expect(loaded).toEqual(JSON.parse(answer));
    expect(sent).toEqual({ data: loaded });
    expect(encoded).toEqual(loaded.clips);
  });

  it("sends the clips as they are in a new order, with some left out or changed", async () => {
    const answer = JSON.stringify(library(tricky, stored(shot("a", png("QUJD"))), stored(shot("b", null)), stored(shot("c", png("SktM")))));
    const [t, a, b, c] = (await readLibrary(new Blob([answer]))).clips;
    for (const clips of [[a, b, c, t], [t, b, c], [t, a, c], [c, b, a, t], [t, a, { ...b, pinned: true }, c]]) {
      const body = await libraryBody({ clips, collections: [] });
      expect(JSON.parse(await body.text())).toEqual({ data: { clips, collections: [] } });
    }
  });

  it("a kept clip takes the loaded clip's encoding only where both encode alike, and lets an older answer go", async () => {
    const text = JSON.stringify(library(stored(shot("a", png("QUJD"))), stored(shot("b", null))));
    const [a, b] = (await readLibrary(new Blob([JSON.stringify(JSON.parse(text), null, 1)]))).clips;
    const [newA] = (await readLibrary(new Blob([text]))).clips;
    const made = { ...shot("b", null), ocr_text: undefined };
    const unread = { ...b };
    takeEncoding(a, newA);
    takeEncoding(made, b);
    takeEncoding(b, unread);
    const stringify = vi.spyOn(JSON, "stringify");
    const body = await (await libraryBody({ clips: [a, made, b], collections: [] })).text();
    expect(stringify.mock.calls.map(([value]) => value)).toEqual([made, b, []]);
    // The older answer was laid out in lines.
    expect(body).not.toContain("\n");
    expect(JSON.parse(body)).toEqual({ data: { clips: [a, made, b], collections: [] } });
  });
});
