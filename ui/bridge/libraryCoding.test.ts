import { describe, expect, it } from "vitest";
import { libraryBody, readLibrary } from "./libraryCoding";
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
  });
});

describe("readLibrary", () => {
  const held = [shot("a", png("QUJD")), shot("b", png("R0hJ"))];

  it.each([
    ["previews among other clips", library(shot("a", png("QUJD")), shot("t", null), shot("c", png("SktM")))],
    ["a text that names the preview's key", library({ ...shot("t", null), content: '"image_preview":"x"' }, shot("a", png("QUJD")))],
    ["a preview with an escape", library(shot("a", "data:image/png;base64,QU\\JD"))],
    ["no previews", library(shot("t", null))],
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
