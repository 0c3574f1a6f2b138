import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDockApi, type DockApi } from "../bridge/dockApi";
import { builtInClipboardLibrary } from "../bridge/fixedRecords";
import { libraryBody, readLibrary } from "../bridge/libraryCoding";
import type { ClipboardLibraryData, ClipItem } from "../bridge/records";
import { EVENTS_MISSED } from "../bridge/missedEvents";
import { arrangeClips } from "./arrangeClips";
import { createClipboardStore } from "./clipboardStore";
import { clip, stubPageClipboard } from "./testing";

/** A bridge whose clipboard commands are mocks; every save is recorded as the JSON it would send. */
function fakeApi() {
  const saved: ClipboardLibraryData[] = [];
  const api = {
    loadClipboardLibrary: vi.fn(async (_held?: readonly ClipItem[]): Promise<ClipboardLibraryData> => ({ clips: [], collections: [] })),
    saveClipboardLibrary: vi.fn(async (data: ClipboardLibraryData) => void saved.push(JSON.parse(JSON.stringify(data)))),
    readSystemClipboardText: vi.fn(async (): Promise<string | null> => null),
    saveClipboardImageForWsl: vi.fn(async () => ({
      windows_path: "C:\\Temp\\quorin-clips\\clip-5.png",
      wsl_path: "/mnt/c/Temp/quorin-clips/clip-5.png",
      data_url: "data:image/png;base64,AAAA",
      dimensions: "",
    })),
    extractImageOcr: vi.fn(async (_path: string) => "docker ps"),
  };
  return { api, saved, store: createClipboardStore(api as unknown as DockApi) };
}

let fake: ReturnType<typeof fakeApi>;
const ids = () => fake.store.getState().clips.map((c) => c.id);
function given(clips: ClipItem[], collections = [{ id: "wsl", name: "WSL", color: "#06B6D4" }]) {
  fake.store.setState({ clips, collections });
}

beforeEach(() => {
  fake = fakeApi();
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
    await fake.store.getState().loadLibrary();
    expect(ids()).toEqual([pinned.id, plain.id]);

    fake.api.loadClipboardLibrary.mockResolvedValueOnce({} as ClipboardLibraryData);
    await fake.store.getState().loadLibrary();
    expect(fake.store.getState()).toMatchObject({ clips: [], collections: [] });
  });

  it.each([
    ["answered", (library: ClipboardLibraryData) => Promise.resolve(library)],
    ["failed", () => Promise.reject(new Error("sem arquivo"))],
  ])("is marked loaded once the first load has %s, not before", async (_case, answer) => {
    let respond!: () => void;
    fake.api.loadClipboardLibrary.mockImplementationOnce(
      () => new Promise((done, fail) => (respond = () => void answer({ clips: [clip()], collections: [] }).then(done, fail))),
    );
    const loading = fake.store.getState().loadLibrary();
    await vi.waitFor(() => expect(fake.api.loadClipboardLibrary).toHaveBeenCalled());
    expect(fake.store.getState().loaded).toBe(false);
    respond();
    await loading;
    expect(fake.store.getState().loaded).toBe(true);
  });

  it("keeps the lists when the load fails", async () => {
    const kept = clip();
    given([kept]);
    fake.api.loadClipboardLibrary.mockRejectedValueOnce(new Error("sem arquivo"));
    await fake.store.getState().loadLibrary();
    expect(ids()).toEqual([kept.id]);
    expect(console.error).toHaveBeenCalledWith("Erro ao carregar biblioteca de clipboard:", expect.any(Error));
  });

  it("makes loads asked at once one load, runs one asked during a load after it, and keeps unchanged records", async () => {
    const same = clip({ image_preview: "data:image/png;base64,AAAA" });
    const edited = clip();
    const collections = [{ id: "wsl", name: "WSL", color: "#06B6D4" }];
    given([same, edited], collections);
    const answers: ((library: ClipboardLibraryData) => void)[] = [];
    fake.api.loadClipboardLibrary.mockImplementation(() => new Promise((answer) => answers.push(answer)));
    const { loadLibrary } = fake.store.getState();

    const together = [loadLibrary(), loadLibrary()];
    await vi.waitFor(() => expect(answers).toHaveLength(1));
    const after = loadLibrary();
    // The back end answers null for an absent member: the clip is unchanged all the same.
    answers[0]({ clips: [{ ...same, shortcut: null }, { ...edited, pinned: true }], collections: [...collections] });
    await Promise.all(together);
    const { clips } = fake.store.getState();
    expect(clips[1]).toBe(same);
    expect(clips[0]).toMatchObject({ id: edited.id, pinned: true });
    expect(fake.store.getState().collections).toEqual(collections);

    await vi.waitFor(() => expect(answers).toHaveLength(2));
    answers[1]({ clips: [{ ...clips[0] }, { ...same }], collections });
    await after;
    expect(fake.store.getState().clips).toBe(clips);
    expect(fake.api.loadClipboardLibrary).toHaveBeenCalledTimes(2);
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
    fake.api.saveClipboardLibrary.mockImplementation(async (data) => void bodies.push(await (await libraryBody(data)).text()));
    const { loadLibrary, addCustomClip, togglePinClip } = fake.store.getState();

    await loadLibrary();
    await addCustomClip({ content: "feito aqui" });
    const [made, first, second] = fake.store.getState().clips;
    answers.push(JSON.stringify({ clips: [{ ...made, ocr_text: null, shortcut: null, collection_id: null }, ...shots], collections: [] }));
    await loadLibrary();
    expect(fake.store.getState().clips).toEqual([made, first, second]);
    const stringify = vi.spyOn(JSON, "stringify");
    await togglePinClip(second.id);

    const { clips } = fake.store.getState();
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
    shortcut: ";tok",
    collection_id: "wsl",
    ocr_text: "nota",
    timestamp: "Recente",
  });
  const sync = (text: string | null | Error) => {
    if (text instanceof Error) fake.api.readSystemClipboardText.mockRejectedValueOnce(text);
    else fake.api.readSystemClipboardText.mockResolvedValueOnce(text);
    return fake.store.getState().syncSystemClipboard();
  };

  it.each([
    ["the first clip's text", " fixo\n"],
    ["the first unpinned clip's text", "mais novo"],
    ["a blank text", "   "],
    ["8,000 characters", "x".repeat(8000)],
    ["no text", null],
    ["a failed read", new Error("sem acesso")],
  ])("files nothing for %s", async (_case, text) => {
    given([pinned, newest, older]);
    await sync(text);
    expect(ids()).toEqual([pinned.id, newest.id, older.id]);
    expect(fake.api.saveClipboardLibrary).not.toHaveBeenCalled();
  });

  it("files a new text at the head of the plain clips, typed by the classifier", async () => {
    vi.useFakeTimers({ now: new Date(2024, 4, 1, 9, 5), toFake: ["Date"] });
    given([pinned, newest]);
    await sync("  #0f0 \n");
    expect(fake.store.getState().clips[1]).toEqual({
      id: `clip-${Date.now()}`,
      content: "#0f0",
      clip_type: "color",
      pinned: false,
      timestamp: "09:05",
      is_sensitive: false,
    });
    expect(fake.saved).toEqual([{ clips: fake.store.getState().clips, collections: fake.store.getState().collections }]);

    await sync("y".repeat(7999));
    expect(fake.store.getState().clips[1].content).toHaveLength(7999);
  });

  it("moves a later clip with the same text to the head of its group, keeping what the user gave it", async () => {
    given([pinned, newest, older]);
    await sync(older.content);
    expect(ids()).toEqual([older.id, pinned.id, newest.id]);
    expect(fake.store.getState().clips[0]).toEqual({ ...older, timestamp: expect.stringMatching(/^\d\d:\d\d$/), is_sensitive: true });
  });
});

describe("captureImageFromClipboard", () => {
  it("files the saved image first, puts its WSL path on the clipboard and drops older clips of that path", async () => {
    const { writeText } = stubPageClipboard();
    const pinned = clip({ pinned: true });
    const samePath = clip({ content: "/mnt/c/Temp/quorin-clips/clip-5.png", clip_type: "image" });
    given([pinned, samePath]);
    const filed = await fake.store.getState().captureImageFromClipboard();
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
    expect(fake.saved).toHaveLength(1);
  });

  it("files nothing when there is no image or the clipboard cannot be written", async () => {
    given([clip()]);
    fake.api.saveClipboardImageForWsl.mockRejectedValueOnce("Nenhuma imagem encontrada na área de transferência do Windows.");
    await expect(fake.store.getState().captureImageFromClipboard()).rejects.toBe(
      "Nenhuma imagem encontrada na área de transferência do Windows.",
    );
    stubPageClipboard().writeText.mockRejectedValueOnce(new Error("sem foco"));
    await expect(fake.store.getState().captureImageFromClipboard()).rejects.toThrow("sem foco");
    expect(fake.store.getState().clips).toHaveLength(1);
    expect(fake.api.saveClipboardLibrary).not.toHaveBeenCalled();
  });
});

describe("extractOcrForClip", () => {
  const image = clip({ clip_type: "image", content: "/mnt/c/a.png", windows_path: "C:\\a.png" });
  const pathOnly = clip({ clip_type: "image", content: "/mnt/c/b.png" });

  it("stores the recognised text of the image at its Windows path, else at its content", async () => {
    given([image, pathOnly]);
    const running = fake.store.getState().extractOcrForClip(image.id);
    expect(fake.store.getState().isExtractingOcrId).toBe(image.id);
    expect(await running).toBe("docker ps");
    await fake.store.getState().extractOcrForClip(pathOnly.id);
    expect(fake.api.extractImageOcr.mock.calls).toEqual([["C:\\a.png"], ["/mnt/c/b.png"]]);
    expect(fake.store.getState()).toMatchObject({ isExtractingOcrId: null });
    expect(fake.saved.at(-1)!.clips.map((c) => c.ocr_text)).toEqual(["docker ps", "docker ps"]);
  });

  it("fails without calling anything for an unknown clip, and clears its marker on a failed recognition", async () => {
    given([image]);
    await expect(fake.store.getState().extractOcrForClip("nenhum")).rejects.toThrow("Item não encontrado");
    expect(fake.api.extractImageOcr).not.toHaveBeenCalled();
    fake.api.extractImageOcr.mockRejectedValueOnce("Não foi possível extrair texto desta imagem.");
    await expect(fake.store.getState().extractOcrForClip(image.id)).rejects.toBe("Não foi possível extrair texto desta imagem.");
    expect(fake.store.getState().isExtractingOcrId).toBeNull();
    expect(fake.api.saveClipboardLibrary).not.toHaveBeenCalled();
  });
});

describe("changes made by the user", () => {
  it("addCustomClip files a pinned clip first, untrimmed, with its trigger trimmed", async () => {
    const pinned = clip({ pinned: true });
    given([pinned]);
    await fake.store.getState().addCustomClip({ content: " sk-A1b2C3d4E5f6G7h8I9j0 ", shortcut: "  " });
    await fake.store.getState().addCustomClip({ content: "olá", clip_type: "code", pinned: false, shortcut: " ;oi ", collection_id: "wsl" });
    const [triggered, secret, older] = fake.store.getState().clips;
    expect(secret).toMatchObject({ content: " sk-A1b2C3d4E5f6G7h8I9j0 ", clip_type: "text", pinned: true, is_sensitive: true });
    expect(fake.saved[0].clips[0]).not.toHaveProperty("shortcut");
    expect(triggered).toMatchObject({ content: "olá", clip_type: "code", pinned: false, shortcut: ";oi", collection_id: "wsl" });
    expect(older).toBe(pinned);
  });

  it("addCustomClip answers whether the back end stored the new clip", async () => {
    fake.api.saveClipboardLibrary.mockRejectedValueOnce("Falha ao salvar biblioteca de clipboard: disco cheio");
    expect(await fake.store.getState().addCustomClip({ content: "recusado" })).toBe(false);
    expect(await fake.store.getState().addCustomClip({ content: "guardado" })).toBe(true);
  });

  it("updateClip merges the changes without classifying again, and a cleared member is sent absent", async () => {
    const link = clip({ clip_type: "link", content: "https://a.dev", shortcut: ";a" });
    given([clip(), link]);
    await fake.store.getState().updateClip(link.id, { content: "agora é prosa", shortcut: undefined });
    expect(fake.store.getState().clips.at(-1)).toMatchObject({ id: link.id, content: "agora é prosa", clip_type: "link" });
    expect(fake.saved[0].clips[1]).not.toHaveProperty("shortcut");
  });

  it("togglePinClip moves a pinned clip to the end of the front group and an unpinned one to the head of the rest", async () => {
    const [a, b, c] = [clip({ pinned: true }), clip(), clip()];
    given([a, b, c]);
    await fake.store.getState().togglePinClip(c.id);
    expect(ids()).toEqual([a.id, c.id, b.id]);
    await fake.store.getState().togglePinClip(a.id);
    expect(ids()).toEqual([c.id, a.id, b.id]);
  });

  it("removeClip, clearUnpinnedClips and an unknown id each save the whole library", async () => {
    const [pinned, triggered, plain] = [clip({ pinned: true }), clip({ shortcut: ";x" }), clip()];
    given([pinned, triggered, plain, clip()]);
    await fake.store.getState().removeClip(plain.id).saved;
    await fake.store.getState().updateClip("nenhum", { content: "x" });
    await fake.store.getState().clearUnpinnedClips().saved;
    expect(ids()).toEqual([pinned.id, triggered.id]);
    expect(fake.saved.map((library) => library.clips.length)).toEqual([3, 3, 2]);
  });

  it("collections are appended trimmed and their removal frees their clips", async () => {
    vi.useFakeTimers({ now: 1717000000000, toFake: ["Date"] });
    const filed = clip({ collection_id: "wsl" });
    given([filed]);
    await fake.store.getState().addCollection("  Prompts  ", "#A855F7");
    expect(fake.store.getState().collections.at(-1)).toEqual({ id: "col-1717000000000", name: "Prompts", color: "#A855F7" });
    await fake.store.getState().removeCollection("wsl");
    expect(fake.saved.at(-1)).toEqual({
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

  it.each([
    {
      case: "one clip, with a clip filed by the watcher meanwhile",
      remove: () => fake.store.getState().removeClip(b.id),
      meanwhile: (clips: ClipItem[]) => [clips[0], clips[1], filedMeanwhile, ...clips.slice(2)],
      after: [pinned, triggered, filedMeanwhile, a, b, c],
    },
    {
      case: "the unpinned clips, with a clip filed by the watcher meanwhile",
      remove: () => fake.store.getState().clearUnpinnedClips(),
      meanwhile: (clips: ClipItem[]) => [...clips, filedMeanwhile],
      after: [pinned, triggered, filedMeanwhile, a, b, c],
    },
    {
      case: "a pinned clip, put back among the pinned ones",
      remove: () => fake.store.getState().removeClip(pinned.id),
      meanwhile: (clips: ClipItem[]) => clips,
      after: library,
    },
  ])("puts back $case where it stood, with its pin and collection", async ({ remove, meanwhile, after }) => {
    given(library, [
      { id: "wsl", name: "WSL", color: "#06B6D4" },
      { id: "gone", name: "Antiga", color: "#fff" },
    ]);
    const removal = remove();
    await removal.saved;
    fake.store.setState({ clips: meanwhile(fake.store.getState().clips) });
    await fake.store.getState().restoreClips(removal);
    expect(fake.store.getState().clips).toEqual(after);
    expect(fake.saved.at(-1)!.clips.map((saved) => saved.id)).toEqual(after.map((clip) => clip.id));
  });

  it("after missed events the undo follows the removal's save, which waits for the reload", async () => {
    given(library);
    let reloaded!: () => void;
    fake.api.loadClipboardLibrary.mockImplementation(
      () => new Promise((done) => (reloaded = () => done({ clips: library, collections: [{ id: "wsl", name: "WSL", color: "#06B6D4" }] }))),
    );
    window.dispatchEvent(new Event(EVENTS_MISSED));
    const removal = fake.store.getState().removeClip(c.id);
    const restored = fake.store.getState().restoreClips(removal);
    // The reload is asked for once the loads before it are done.
    await vi.waitFor(() => expect(reloaded).toBeDefined());
    reloaded();
    await restored;
    expect(ids()).toEqual(library.map((clip) => clip.id));
    expect(fake.saved.map((saved) => saved.clips.length)).toEqual([4, 5]);
  });

  it("frees a clip whose collection was removed meanwhile and never doubles a clip already back", async () => {
    given(library, [{ id: "gone", name: "Antiga", color: "#fff" }]);
    const removal = fake.store.getState().clearUnpinnedClips();
    await fake.store.getState().removeCollection("gone");
    await fake.store.getState().restoreClips(removal);
    await fake.store.getState().restoreClips(removal);
    expect(ids()).toEqual([pinned, triggered, a, b, c].map((clip) => clip.id));
    expect(fake.store.getState().clips.find((clip) => clip.id === b.id)!.collection_id).toBeUndefined();
  });
});

describe("through the command bridge", () => {
  it("inside the shell a refused save is kept in local storage and marked until a save succeeds", async () => {
    const calls: [string, unknown][] = [];
    let failSave = false;
    const invoke = async (cmd: string, args: Record<string, unknown>) => {
      calls.push([cmd, args]);
      if (cmd === "load_clipboard_library") return builtInClipboardLibrary();
      if (cmd === "save_clipboard_library" && !failSave) return null;
      throw `Command ${cmd} not found`;
    };
    const store = createClipboardStore(createDockApi(true, async () => invoke as never));
    await store.getState().loadLibrary();
    await store.getState().togglePinClip("clip-default-3");
    expect(calls.at(-1)).toEqual(["save_clipboard_library", { data: { clips: store.getState().clips, collections: store.getState().collections } }]);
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
    // The watcher files a clip while the page's stream is down: the page never hears of it.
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
