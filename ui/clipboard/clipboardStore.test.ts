import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDockApi, LIBRARY_CONFLICT, type DockApi } from "../bridge/dockApi";
import { builtInClipboardLibrary } from "../bridge/fixedRecords";
import { libraryBody, readLibrary } from "../bridge/libraryCoding";
import type { ClipboardLibraryData, ClipItem } from "../bridge/records";
import type { Revised, Revision } from "../bridge/revisions";
import { EVENTS_MISSED } from "../bridge/missedEvents";
import { arrangeClips } from "./arrangeClips";
import { createClipboardStore } from "./clipboardStore";
import { clip, stubPageClipboard } from "./testing";

const WSL = { id: "wsl", name: "WSL", color: "#06B6D4" };

/**
 * A dock that keeps the library with a revision, as the real one does: a save laid over another
 * revision is refused with the conflict text, and each write (a window's save, a copy the dock
 * files) makes a new revision. The window's bridge is mocked over it.
 */
function fakeDock() {
  const dock = {
    library: { clips: [], collections: [] } as ClipboardLibraryData,
    revision: 1766061234567,
    /** Every library written by a window's save, as sent. */
    saved: [] as ClipboardLibraryData[],
    /** What a load would answer now. */
    answer: (): Revised<ClipboardLibraryData> => JSON.parse(JSON.stringify({ ...dock.library, revision: dock.revision })),
    /** A write that is not this window's (a copy filed by the dock, another window's save). */
    write(change: (library: ClipboardLibraryData) => ClipboardLibraryData) {
      dock.library = change(dock.library);
      dock.revision += 1;
    },
  };
  const api = {
    loadClipboardLibrary: vi.fn(async (_held?: readonly ClipItem[]) => dock.answer()),
    saveClipboardLibrary: vi.fn(async (data: ClipboardLibraryData, revision?: Revision): Promise<Revision> => {
      if (revision !== undefined && revision !== null && revision !== dock.revision) throw LIBRARY_CONFLICT;
      dock.library = JSON.parse(JSON.stringify(data));
      dock.saved.push(dock.library);
      dock.revision += 1;
      return dock.revision;
    }),
    readSystemClipboardText: vi.fn(async (): Promise<string | null> => null),
    saveClipboardImageForWsl: vi.fn(async () => ({
      windows_path: "C:\\Temp\\quorin-clips\\clip-5.png",
      wsl_path: "/mnt/c/Temp/quorin-clips/clip-5.png",
      data_url: "data:image/png;base64,AAAA",
      dimensions: "",
    })),
    extractImageOcr: vi.fn(async (_path: string) => "docker ps"),
  };
  return { dock, api, store: createClipboardStore(api as unknown as DockApi) };
}

let fake: ReturnType<typeof fakeDock>;
const state = () => fake.store.getState();
const ids = () => state().clips.map((c) => c.id);
const storedIds = () => fake.dock.library.clips.map((c) => c.id);

/** The dock holds these clips, and the window has loaded them. */
async function given(clips: ClipItem[], collections = [WSL]) {
  fake.dock.write(() => ({ clips, collections }));
  await state().loadLibrary();
}

/** Makes the next load ask the dock at once and answer only when released: a late answer. */
function holdNextLoad() {
  let release!: () => void;
  const released = new Promise<void>((done) => (release = done));
  fake.api.loadClipboardLibrary.mockImplementationOnce(async () => {
    const answer = fake.dock.answer();
    await released;
    return answer;
  });
  return () => release();
}

/** Makes the next save wait until released before the dock takes it. */
function holdNextSave() {
  let release!: () => void;
  const released = new Promise<void>((done) => (release = done));
  const save = fake.api.saveClipboardLibrary.getMockImplementation()!;
  fake.api.saveClipboardLibrary.mockImplementationOnce(async (data, revision) => {
    await released;
    return save(data, revision);
  });
  return () => release();
}

beforeEach(() => {
  fake = fakeDock();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("arrangeClips", () => {
  it("keeps every pinned or triggered clip in front and cuts the rest to the limit", () => {
    const pinned = [1, 2, 3].map(() => clip({ pinned: true }));
    const plain = Array.from({ length: 150 }, () => clip());
    const blankTrigger = clip({ shortcut: " " });
    const arranged = arrangeClips([...plain.slice(0, 2), pinned[0], blankTrigger, ...plain.slice(2), ...pinned.slice(1)]);
    expect(arranged.slice(0, 4)).toEqual([pinned[0], blankTrigger, pinned[1], pinned[2]]);
    expect(arranged.slice(4)).toEqual(plain.slice(0, 100));
  });
});

describe("loadLibrary", () => {
  it("arranges the loaded clips and takes absent lists as empty", async () => {
    const plain = clip();
    const pinned = clip({ pinned: true });
    fake.api.loadClipboardLibrary.mockResolvedValueOnce({ clips: [plain, pinned], collections: [] });
    await state().loadLibrary();
    expect(ids()).toEqual([pinned.id, plain.id]);

    fake.api.loadClipboardLibrary.mockResolvedValueOnce({} as ClipboardLibraryData);
    await state().loadLibrary();
    expect(state()).toMatchObject({ clips: [], collections: [] });
  });

  it.each([
    ["answered", (library: ClipboardLibraryData) => Promise.resolve(library)],
    ["failed", () => Promise.reject(new Error("sem arquivo"))],
  ])("is marked loaded once the first load has %s, not before", async (_case, answer) => {
    let respond!: () => void;
    fake.api.loadClipboardLibrary.mockImplementationOnce(
      () => new Promise((done, fail) => (respond = () => void answer({ clips: [clip()], collections: [] }).then(done, fail))),
    );
    const loading = state().loadLibrary();
    await vi.waitFor(() => expect(fake.api.loadClipboardLibrary).toHaveBeenCalled());
    expect(state().loaded).toBe(false);
    respond();
    await loading;
    expect(state().loaded).toBe(true);
  });

  it("keeps the lists when the load fails", async () => {
    const kept = clip();
    await given([kept]);
    fake.api.loadClipboardLibrary.mockRejectedValueOnce(new Error("sem arquivo"));
    await state().loadLibrary();
    expect(ids()).toEqual([kept.id]);
    expect(console.error).toHaveBeenCalledWith("Erro ao carregar biblioteca de clipboard:", expect.any(Error));
  });

  it("makes loads asked at once one load, runs one asked during a load after it, and keeps unchanged records", async () => {
    const same = clip({ image_preview: "data:image/png;base64,AAAA" });
    const edited = clip();
    const collections = [WSL];
    await given([same, edited], collections);
    const held = state().clips[0];
    const answers: ((library: Revised<ClipboardLibraryData>) => void)[] = [];
    const revision = fake.dock.revision;
    fake.api.loadClipboardLibrary.mockImplementation(() => new Promise((answer) => answers.push(answer)));
    const { loadLibrary } = state();

    const together = [loadLibrary(), loadLibrary()];
    await vi.waitFor(() => expect(answers).toHaveLength(1));
    const after = loadLibrary();
    // The back end answers null for an absent member: the clip is unchanged all the same.
    answers[0]({ clips: [{ ...same, shortcut: null }, { ...edited, pinned: true }], collections: [...collections], revision: revision + 1 });
    await Promise.all(together);
    const { clips } = state();
    expect(clips[1]).toBe(held);
    expect(clips[0]).toMatchObject({ id: edited.id, pinned: true });
    expect(state().collections).toEqual(collections);

    await vi.waitFor(() => expect(answers).toHaveLength(2));
    answers[1]({ clips: [{ ...clips[0] }, { ...same }], collections, revision: revision + 1 });
    await after;
    expect(state().clips).toBe(clips);
  });
});

describe("a save after loads", () => {
  it("sends each unchanged clip as the newest answer wrote it, and a clip made here as made", async () => {
    // The back end writes every member, null when absent.
    const written = (overrides: Partial<ClipItem>) => ({ ...clip(overrides), is_sensitive: null, shortcut: null, ocr_text: null });
    const shots = [written({ image_preview: "data:image/png;base64,AAAA" }), written({ content: "Ação \"{}\"" })];
    const answers = [JSON.stringify({ clips: shots, collections: [] }, null, 1)];
    fake.api.loadClipboardLibrary.mockImplementation((held) => readLibrary(new Blob([answers.shift()!]), held));
    const bodies: string[] = [];
    fake.api.saveClipboardLibrary.mockImplementation(async (data) => {
      bodies.push(await (await libraryBody(data)).text());
      return null;
    });
    const { loadLibrary, addCustomClip, togglePinClip } = state();

    await loadLibrary();
    await addCustomClip({ content: "feito aqui" });
    const [made, first, second] = state().clips;
    answers.push(JSON.stringify({ clips: [{ ...made, ocr_text: null, shortcut: null, collection_id: null }, ...shots], collections: [] }));
    await loadLibrary();
    expect(state().clips).toEqual([made, first, second]);
    const stringify = vi.spyOn(JSON, "stringify");
    await togglePinClip(second.id);

    const { clips } = state();
    expect(stringify.mock.calls.map(([value]) => value)).toEqual([clips.find((c) => c.id === second.id), []]);
    expect(JSON.parse(bodies[1])).toEqual({ data: { clips, collections: [] } });
    // The first answer, laid out in lines, is no longer sent from.
    expect(bodies[1]).not.toContain("\n");
  });
});

describe("syncSystemClipboard", () => {
  const pinned = clip({ pinned: true, content: "fixo" });
  const newest = clip({ content: "mais novo" });
  const older = clip({
    content: "ghp_A1b2C3d4E5f6G7h8I9j0",
    clip_type: "link",
    is_sensitive: false,
    collection_id: "wsl",
    ocr_text: "nota",
    timestamp: "Recente",
  });
  const sync = (text: string | null | Error) => {
    if (text instanceof Error) fake.api.readSystemClipboardText.mockRejectedValueOnce(text);
    else fake.api.readSystemClipboardText.mockResolvedValueOnce(text);
    return state().syncSystemClipboard();
  };

  it.each([
    ["the first clip's text", " fixo\n"],
    ["the first unpinned clip's text", "mais novo"],
    ["a blank text", "   "],
    ["8,000 characters", "x".repeat(8000)],
    ["no text", null],
    ["a failed read", new Error("sem acesso")],
  ])("files nothing for %s", async (_case, text) => {
    await given([pinned, newest, older]);
    await sync(text);
    expect(ids()).toEqual([pinned.id, newest.id, older.id]);
    expect(fake.api.saveClipboardLibrary).not.toHaveBeenCalled();
  });

  it("files a new text at the head of the plain clips, typed by the classifier", async () => {
    await given([pinned, newest]);
    vi.useFakeTimers({ now: new Date(2024, 4, 1, 9, 5), toFake: ["Date"] });
    await sync("  #0f0 \n");
    expect(state().clips[1]).toEqual({
      id: `clip-${Date.now()}`,
      content: "#0f0",
      clip_type: "color",
      pinned: false,
      timestamp: "09:05",
      is_sensitive: false,
    });
    expect(fake.dock.saved).toEqual([{ clips: state().clips, collections: state().collections }]);

    await sync("y".repeat(7999));
    expect(state().clips[1].content).toHaveLength(7999);
  });

  it("moves a later clip with the same text to the head of its group, keeping what the user gave it", async () => {
    await given([pinned, newest, older]);
    await sync(older.content);
    expect(ids()).toEqual([pinned.id, older.id, newest.id]);
    expect(state().clips[1]).toEqual({ ...older, timestamp: expect.stringMatching(/^\d\d:\d\d$/), is_sensitive: true });
  });
});

describe("captureImageFromClipboard", () => {
  it("files the saved image first, puts its WSL path on the clipboard and drops older clips of that path", async () => {
    const { writeText } = stubPageClipboard();
    const pinned = clip({ pinned: true });
    const samePath = clip({ content: "/mnt/c/Temp/quorin-clips/clip-5.png", clip_type: "image" });
    await given([pinned, samePath]);
    const filed = await state().captureImageFromClipboard();
    expect(writeText).toHaveBeenCalledWith("/mnt/c/Temp/quorin-clips/clip-5.png");
    expect(filed).toMatchObject({
      content: "/mnt/c/Temp/quorin-clips/clip-5.png",
      wsl_path: "/mnt/c/Temp/quorin-clips/clip-5.png",
      windows_path: "C:\\Temp\\quorin-clips\\clip-5.png",
      clip_type: "image",
      pinned: false,
      image_preview: "data:image/png;base64,AAAA",
      dimensions: "PNG",
    });
    expect(filed.id).toMatch(/^clip-img-\d+$/);
    expect(ids()).toEqual([pinned.id, filed.id]);
    expect(fake.dock.saved).toHaveLength(1);
  });

  it("files nothing when there is no image or the clipboard cannot be written", async () => {
    await given([clip()]);
    fake.api.saveClipboardImageForWsl.mockRejectedValueOnce("Nenhuma imagem encontrada na área de transferência do Windows.");
    await expect(state().captureImageFromClipboard()).rejects.toBe("Nenhuma imagem encontrada na área de transferência do Windows.");
    stubPageClipboard().writeText.mockRejectedValueOnce(new Error("sem foco"));
    await expect(state().captureImageFromClipboard()).rejects.toThrow("sem foco");
    expect(state().clips).toHaveLength(1);
    expect(fake.api.saveClipboardLibrary).not.toHaveBeenCalled();
  });
});

describe("extractOcrForClip", () => {
  const image = clip({ clip_type: "image", content: "/mnt/c/a.png", windows_path: "C:\\a.png" });
  const pathOnly = clip({ clip_type: "image", content: "/mnt/c/b.png" });

  it("stores the recognised text of the image at its Windows path, else at its content", async () => {
    await given([image, pathOnly]);
    const running = state().extractOcrForClip(image.id);
    expect(state().isExtractingOcrId).toBe(image.id);
    expect(await running).toBe("docker ps");
    await state().extractOcrForClip(pathOnly.id);
    expect(fake.api.extractImageOcr.mock.calls).toEqual([["C:\\a.png"], ["/mnt/c/b.png"]]);
    expect(state()).toMatchObject({ isExtractingOcrId: null });
    expect(fake.dock.library.clips.map((c) => c.ocr_text)).toEqual(["docker ps", "docker ps"]);
  });

  it("fails without calling anything for an unknown clip, and clears its marker on a failed recognition", async () => {
    await given([image]);
    await expect(state().extractOcrForClip("nenhum")).rejects.toThrow("Item não encontrado");
    expect(fake.api.extractImageOcr).not.toHaveBeenCalled();
    fake.api.extractImageOcr.mockRejectedValueOnce("Não foi possível extrair texto desta imagem.");
    await expect(state().extractOcrForClip(image.id)).rejects.toBe("Não foi possível extrair texto desta imagem.");
    expect(state().isExtractingOcrId).toBeNull();
    expect(fake.api.saveClipboardLibrary).not.toHaveBeenCalled();
  });
});

describe("changes made by the user", () => {
  it("addCustomClip files a pinned clip first, untrimmed, with its trigger trimmed, and answers that it was stored", async () => {
    const pinned = clip({ pinned: true });
    await given([pinned]);
    expect(await state().addCustomClip({ content: " sk-A1b2C3d4E5f6G7h8I9j0 ", shortcut: "  " })).toBe(true);
    await state().addCustomClip({ content: "olá", clip_type: "code", pinned: false, shortcut: " ;oi ", collection_id: "wsl" });
    const [triggered, secret, older] = state().clips;
    expect(secret).toMatchObject({ content: " sk-A1b2C3d4E5f6G7h8I9j0 ", clip_type: "text", pinned: true, is_sensitive: true });
    expect(fake.dock.saved[0].clips[0]).not.toHaveProperty("shortcut");
    expect(triggered).toMatchObject({ content: "olá", clip_type: "code", pinned: false, shortcut: ";oi", collection_id: "wsl" });
    expect(older).toEqual(pinned);
  });

  it("addCustomClip answers whether the back end stored the new clip", async () => {
    fake.api.saveClipboardLibrary.mockRejectedValueOnce("Falha ao salvar biblioteca de clipboard: disco cheio");
    expect(await state().addCustomClip({ content: "recusado" })).toBe(false);
    expect(await state().addCustomClip({ content: "guardado" })).toBe(true);
  });

  it("two clips made within one millisecond are two clips", async () => {
    vi.useFakeTimers({ now: 1718000000000, toFake: ["Date"] });
    await Promise.all([state().addCustomClip({ content: "um" }), state().addCustomClip({ content: "dois" })]);
    expect(fake.dock.library.clips.map((c) => c.content)).toEqual(["dois", "um"]);
  });

  it("updateClip merges the changes without classifying again, a cleared member is sent absent, and a clip gone takes none", async () => {
    const link = clip({ clip_type: "link", content: "https://a.dev", shortcut: ";a" });
    await given([link, clip()]);
    expect(await state().updateClip(link.id, { content: "agora é prosa", shortcut: undefined })).toBe(true);
    expect(state().clips[0]).toMatchObject({ id: link.id, content: "agora é prosa", clip_type: "link" });
    expect(fake.dock.saved[0].clips[0]).not.toHaveProperty("shortcut");
    expect(await state().updateClip("nenhum", { content: "x" })).toBe(false);
    expect(fake.dock.saved).toHaveLength(1);
  });

  it("togglePinClip moves a pinned clip to the end of the front group and an unpinned one to the head of the rest", async () => {
    const [a, b, c] = [clip({ pinned: true }), clip(), clip()];
    await given([a, b, c]);
    await state().togglePinClip(c.id);
    expect(ids()).toEqual([a.id, c.id, b.id]);
    await state().togglePinClip(a.id);
    expect(ids()).toEqual([c.id, a.id, b.id]);
  });

  it("removeClip and clearUnpinnedClips show the removal at once and save it; a removal of nothing saves nothing", async () => {
    const [pinned, triggered, plain] = [clip({ pinned: true }), clip({ shortcut: ";x" }), clip()];
    await given([pinned, triggered, plain, clip()]);
    const removal = state().removeClip(plain.id);
    expect(ids()).not.toContain(plain.id);
    await removal.saved;
    await state().clearUnpinnedClips().saved;
    await state().clearUnpinnedClips().saved;
    expect(ids()).toEqual([pinned.id, triggered.id]);
    expect(fake.dock.saved.map((library) => library.clips.length)).toEqual([3, 2]);
  });

  it("collections are appended trimmed and their removal frees their clips", async () => {
    const filed = clip({ collection_id: "wsl" });
    await given([filed]);
    vi.useFakeTimers({ now: 1717000000000, toFake: ["Date"] });
    await state().addCollection("  Prompts  ", "#A855F7");
    expect(state().collections.at(-1)).toEqual({ id: "col-1717000000000", name: "Prompts", color: "#A855F7" });
    await state().removeCollection("wsl");
    expect(fake.dock.library).toEqual({
      clips: [{ ...filed, collection_id: undefined }].map((c) => JSON.parse(JSON.stringify(c))),
      collections: [{ id: "col-1717000000000", name: "Prompts", color: "#A855F7" }],
    });
  });
});

describe("undoing a removal", () => {
  const [pinned, triggered, a, b, c] = [
    clip({ pinned: true, collection_id: "wsl" }),
    clip({ shortcut: ";t" }),
    clip({ collection_id: "wsl" }),
    clip({ collection_id: "gone" }),
    clip(),
  ];
  const filedMeanwhile = clip({ content: "copiado enquanto isso" });
  const library = [pinned, triggered, a, b, c];
  const collections = [WSL, { id: "gone", name: "Antiga", color: "#fff" }];

  it.each([
    {
      case: "one clip, with a clip filed by the dock meanwhile",
      remove: () => state().removeClip(b.id),
      after: [pinned, triggered, filedMeanwhile, a, b, c],
    },
    {
      case: "the unpinned clips, with a clip filed by the dock meanwhile",
      remove: () => state().clearUnpinnedClips(),
      after: [pinned, triggered, filedMeanwhile, a, b, c],
    },
    {
      case: "a pinned clip, put back among the pinned ones",
      remove: () => state().removeClip(pinned.id),
      after: [pinned, triggered, filedMeanwhile, a, b, c],
    },
  ])("puts back $case where it stood, with its pin and collection", async ({ remove, after }) => {
    await given(library, collections);
    const removal = remove();
    await removal.saved;
    // The page has not heard of the copy yet: the undo is laid again over the library holding it.
    fake.dock.write((stored) => ({ ...stored, clips: arrangeClips([filedMeanwhile, ...stored.clips]) }));
    await state().restoreClips(removal);
    expect(state().clips).toEqual(after);
    expect(storedIds()).toEqual(after.map((clip) => clip.id));
  });

  it("after missed events the removal starts from a reload, and the undo is laid after it", async () => {
    await given(library);
    // A copy filed while the page's event stream was down: the page never hears of it.
    fake.dock.write((stored) => ({ ...stored, clips: [...stored.clips, filedMeanwhile] }));
    window.dispatchEvent(new Event(EVENTS_MISSED));
    const release = holdNextLoad();
    const removal = state().removeClip(c.id);
    const restored = state().restoreClips(removal);
    expect(ids()).toEqual(library.map((clip) => clip.id));
    release();
    await restored;
    // Nothing followed the clip put back: it goes after the copy.
    expect(storedIds()).toEqual([pinned, triggered, a, b, filedMeanwhile, c].map((clip) => clip.id));
    expect(fake.api.saveClipboardLibrary).toHaveBeenCalledTimes(1);
  });

  it("frees a clip whose collection was removed meanwhile and never doubles a clip already back", async () => {
    await given(library, [{ id: "gone", name: "Antiga", color: "#fff" }]);
    const removal = state().clearUnpinnedClips();
    await state().removeCollection("gone");
    await state().restoreClips(removal);
    await state().restoreClips(removal);
    expect(ids()).toEqual([pinned, triggered, a, b, c].map((clip) => clip.id));
    expect(state().clips.find((clip) => clip.id === b.id)!.collection_id).toBeUndefined();
  });
});

describe("every change is kept whatever the dock stores meanwhile", () => {
  const [v, w, x, y, z] = ["v", "w", "x", "y", "z"].map((content) => clip({ content }));
  const copied = clip({ content: "copiado pelo dock" });
  const pinnedIds = () => fake.dock.library.clips.filter((c) => c.pinned).map((c) => c.id);
  const saves = () => fake.api.saveClipboardLibrary.mock.calls.length;

  it.each<{ case: string; run(): Promise<unknown>; pinned: ClipItem[]; kept: ClipItem[]; gone?: ClipItem[] }>([
    {
      case: "an edit saved after the dock filed a copy",
      async run() {
        fake.dock.write((stored) => ({ ...stored, clips: [copied, ...stored.clips] }));
        await state().updateClip(y.id, { content: "y editado" });
      },
      pinned: [],
      kept: [copied, v, w, x, y, z],
    },
    {
      case: "five pins, four of them while the first save is under way and the dock files a copy",
      async run() {
        const release = holdNextSave();
        const pins = [state().togglePinClip(v.id)];
        await vi.waitFor(() => expect(saves()).toBe(1));
        fake.dock.write((stored) => ({ ...stored, clips: [copied, ...stored.clips] }));
        // The copy's event, heard during the save.
        const heard = state().loadLibrary(fake.dock.revision);
        for (const c of [w, x, y, z]) pins.push(state().togglePinClip(c.id));
        release();
        await Promise.all([...pins, heard]);
      },
      pinned: [v, w, x, y, z],
      kept: [copied],
    },
    {
      case: "a pin the user chose, over another window's pin of the same clip",
      async run() {
        // This page still shows y unpinned; another window pinned it, then the user pins it here.
        fake.dock.write((stored) => ({ ...stored, clips: stored.clips.map((c) => (c.id === y.id ? { ...c, pinned: true } : c)) }));
        await state().togglePinClip(y.id);
      },
      pinned: [y],
      kept: [v, w, x, z],
    },
    {
      case: "delete, pin and Desfazer, with a copy filed between them",
      async run() {
        const removal = state().removeClip(z.id);
        const pin = state().togglePinClip(x.id);
        fake.dock.write((stored) => ({ ...stored, clips: [copied, ...stored.clips] }));
        await Promise.all([pin, state().restoreClips(removal)]);
      },
      pinned: [x],
      kept: [copied, v, w, y, z],
    },
    {
      case: "pin, pin and delete while a load asked before them answers late",
      async run() {
        const release = holdNextLoad();
        const late = state().loadLibrary();
        await vi.waitFor(() => expect(fake.api.loadClipboardLibrary).toHaveBeenCalledTimes(2));
        await state().togglePinClip(x.id);
        await state().togglePinClip(y.id);
        await state().removeClip(z.id).saved;
        release();
        await late;
        expect(state().clips.map((c) => [c.id, c.pinned])).toEqual([[x.id, true], [y.id, true], [v.id, false], [w.id, false]]);
        await state().updateClip(v.id, { ocr_text: "depois" });
      },
      pinned: [x, y],
      kept: [v, w],
      gone: [z],
    },
  ])("$case", async ({ run, pinned, kept, gone = [] }) => {
    await given([v, w, x, y, z]);
    await run();
    expect(pinnedIds()).toEqual(pinned.map((c) => c.id));
    expect(storedIds()).toEqual(expect.arrayContaining(kept.map((c) => c.id)));
    for (const c of gone) expect(storedIds()).not.toContain(c.id);
    // What the page shows is what the dock holds.
    expect(state().clips).toEqual(arrangeClips(fake.dock.library.clips));
  });

  it("an event for a state the page holds loads nothing; one heard during its own save is judged once the save answered", async () => {
    await given([x, y]);
    const loads = () => fake.api.loadClipboardLibrary.mock.calls.length;
    const before = loads();
    const release = holdNextSave();
    const pin = state().togglePinClip(x.id);
    // The save's echo arrives before its answer, announcing the revision the save is to answer.
    const echo = state().loadLibrary(fake.dock.revision + 1);
    release();
    await Promise.all([pin, echo]);
    await state().loadLibrary(fake.dock.revision);
    await state().loadLibrary(fake.dock.revision - 5);
    expect(loads()).toBe(before);

    fake.dock.write((stored) => ({ ...stored, clips: [copied, ...stored.clips] }));
    await state().loadLibrary(fake.dock.revision);
    await state().loadLibrary(null);
    expect(loads()).toBe(before + 2);
    expect(ids()).toContain(copied.id);
  });
});

describe("a save the dock refuses", () => {
  const DISK_FULL = "Falha ao salvar biblioteca de clipboard: disco cheio";

  it("shows the stored library again and keeps the refusal through reloads, until a save is stored", async () => {
    const [x, y] = [clip(), clip()];
    await given([x, y]);
    fake.api.saveClipboardLibrary.mockRejectedValueOnce(DISK_FULL);
    const removal = state().removeClip(y.id);
    expect(ids()).toEqual([x.id]);
    await removal.saved;
    expect(ids()).toEqual([x.id, y.id]);
    expect(state().saveProblem).toEqual({ text: DISK_FULL });
    await state().loadLibrary();
    expect(state().saveProblem).toEqual({ text: DISK_FULL });

    expect(await state().addCustomClip({ content: "agora vai" })).toBe(true);
    expect(state().saveProblem).toBeNull();
  });

  it("answers a capture it did not store with RefusedSave, and a snippet with false", async () => {
    stubPageClipboard();
    await given([clip()]);
    fake.api.saveClipboardLibrary.mockRejectedValue(DISK_FULL);
    await expect(state().captureImageFromClipboard()).rejects.toThrow(DISK_FULL);
    expect(await state().addCustomClip({ content: "não vai" })).toBe(false);
    expect(state().clips).toHaveLength(1);
  });

  it("stops laying a change again when a reload brings no newer state", async () => {
    await given([clip()]);
    fake.api.saveClipboardLibrary.mockRejectedValue(LIBRARY_CONFLICT);
    expect(await state().addCustomClip({ content: "nunca" })).toBe(false);
    expect(fake.api.saveClipboardLibrary).toHaveBeenCalledTimes(1);
    expect(state().saveProblem).toEqual({ text: LIBRARY_CONFLICT });
  });
});

describe("through the command bridge", () => {
  it("inside the shell a refused save is kept in local storage and marked until a save succeeds", async () => {
    const calls: [string, unknown][] = [];
    let failSave = false;
    const invoke = async (cmd: string, args: Record<string, unknown>) => {
      calls.push([cmd, args]);
      if (cmd === "load_clipboard_library") return { ...builtInClipboardLibrary(), revision: 7 };
      if (cmd === "save_clipboard_library" && !failSave) return 8;
      throw `Command ${cmd} not found`;
    };
    const store = createClipboardStore(createDockApi(true, async () => invoke as never));
    await store.getState().loadLibrary();
    await store.getState().togglePinClip("clip-default-3");
    expect(calls.at(-1)).toEqual([
      "save_clipboard_library",
      { data: { clips: store.getState().clips, collections: store.getState().collections }, revision: 7 },
    ]);
    expect(store.getState().clips.find((c) => c.id === "clip-default-3")!.pinned).toBe(true);

    failSave = true;
    await store.getState().removeClip("clip-default-2").saved;
    expect(JSON.parse(localStorage.getItem("quorin_clipboard_library")!).clips).toHaveLength(2);
    expect(store.getState().saveProblem).toEqual({ text: "Command save_clipboard_library not found" });

    failSave = false;
    await store.getState().togglePinClip("clip-default-3");
    expect(store.getState().saveProblem).toBeNull();
  });

  it("says why the dock did not store a change, and refuses a capture it did not store", async () => {
    const refusals: [string, string][] = [
      ["Falha ao salvar biblioteca de clipboard: a biblioteca passaria do limite de 128 MB.", "Falha ao salvar biblioteca de clipboard: a biblioteca passaria do limite de 128 MB."],
      ['HTTP 413: "request body too large"', "Falha ao salvar biblioteca de clipboard: a biblioteca passaria do limite de 128 MB. Exclua alguns prints ou itens grandes e tente de novo."],
    ];
    for (const [refusal, shown] of refusals) {
      const invoke = async (cmd: string) => {
        if (cmd === "save_clipboard_image_for_wsl") return { windows_path: "C:\\a.png", wsl_path: "/mnt/c/a.png", data_url: "data:image/png;base64,AAAA", dimensions: "1x1" };
        if (cmd === "save_clipboard_library") throw refusal;
        return null;
      };
      stubPageClipboard();
      const store = createClipboardStore(createDockApi(true, async () => invoke as never));
      await expect(store.getState().captureImageFromClipboard()).rejects.toThrow(shown);
      expect(store.getState().saveProblem).toEqual({ text: shown });
    }
  });

  it("after its event stream ended, the next change starts from the library the dock holds", async () => {
    let stored = { clips: [clip({ id: "mine", content: "mine" })], collections: [] } as ClipboardLibraryData;
    const invoke = async (cmd: string, args: Record<string, unknown>) => {
      if (cmd === "load_clipboard_library") return stored;
      if (cmd === "save_clipboard_library") stored = (args as { data: ClipboardLibraryData }).data;
      return null;
    };
    const store = createClipboardStore(createDockApi(true, async () => invoke as never));
    await store.getState().loadLibrary();
    // A dock without revisions files a clip while the page's stream is down: the page never hears of it.
    stored = { clips: [clip({ id: "filed", content: "filed" }), ...stored.clips], collections: [] };
    window.dispatchEvent(new Event(EVENTS_MISSED));
    await store.getState().removeClip("mine").saved;
    expect(stored.clips.map((c) => c.id)).toEqual(["filed"]);
    // Without a missed event the page's own copy is the truth.
    stored = { clips: [], collections: [] };
    await store.getState().addCollection("Notas", "#fff");
    expect(stored.clips.map((c) => c.id)).toEqual(["filed"]);
  });

  it("outside the shell it keeps the library in local storage, starting from the built-in one", async () => {
    const first = createClipboardStore(createDockApi(false));
    await first.getState().loadLibrary();
    expect(first.getState().clips).toEqual(builtInClipboardLibrary().clips);
    await first.getState().addCollection("Notas", "#fff");
    const second = createClipboardStore(createDockApi(false));
    await second.getState().loadLibrary();
    expect(second.getState().collections.map((c) => c.name)).toContain("Notas");
  });
});
