import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../bridge/dockApi";
import type { ClipboardLibraryData, ClipItem } from "../bridge/records";
import { useClipboardStore } from "./clipboardStore";
import { ClipboardLibraryView } from "./ClipboardLibraryView";
import { clip, stubPageClipboard } from "./testing";

const welcome = clip({ content: "Olá! Seja bem-vindo", shortcut: ";welcome", pinned: true, collection_id: "templates" });
const build = clip({ content: "cmake --build build", clip_type: "code", shortcut: ";build", collection_id: "wsl" });
const link = clip({ content: "https://quorin.dev", clip_type: "link" });
const shot = clip({ content: "/mnt/c/t/s.png", clip_type: "image", ocr_text: "Erro: EACCES", windows_path: "C:\\t\\s.png" });
const COLLECTIONS = [
  { id: "wsl", name: "Comandos WSL & Dev", color: "#06B6D4" },
  { id: "templates", name: "Respostas & Templates", color: "#F59E0B" },
];

beforeEach(() => {
  vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(async () => ({
    clips: [welcome, build, link, shot],
    collections: COLLECTIONS,
  }));
  stubPageClipboard();
});
afterEach(() => vi.restoreAllMocks());

async function show() {
  render(<ClipboardLibraryView isStandaloneWindow />);
  await screen.findByText("4 itens salvos");
}
const cards = () => {
  const timeline = screen.queryByRole("listbox", { name: "Timeline" });
  return timeline ? within(timeline).getAllByRole("option") : [];
};
const listed = () => cards().map((card) => card.textContent);
const view = (label: string) => screen.getByRole("button", { name: new RegExp(`^${label}`) });
const search = (text: string) =>
  fireEvent.change(screen.getByPlaceholderText(/^Buscar por texto/), { target: { value: text } });
const stored = (id: string) => useClipboardStore.getState().clips.find((c: ClipItem) => c.id === id)!;

describe("ClipboardLibraryView", () => {
  it("filters the timeline by view and search while the counts stay those of the whole library", async () => {
    await show();
    expect(listed()).toHaveLength(4);
    expect(view("Inline Shortcuts")).toHaveTextContent("2");
    fireEvent.click(view("Inline Shortcuts"));
    expect(listed()).toEqual([expect.stringContaining(";welcome"), expect.stringContaining(";build")]);
    search("  EACCES ");
    expect(listed()).toEqual([]);
    expect(screen.getByText("Nenhum item encontrado nesta visualização")).toBeInTheDocument();
    fireEvent.click(view("Screenshots & OCR"));
    expect(listed()).toEqual([expect.stringContaining("OCR Disponível")]);
    expect(view("Inline Shortcuts")).toHaveTextContent("2");
    search(";BUILD");
    fireEvent.click(view("Timeline Visual"));
    expect(listed()).toEqual([expect.stringContaining("cmake")]);
  });

  it("a collection lists its clips, and removing it leaves the timeline empty until another view is chosen", async () => {
    await show();
    fireEvent.click(screen.getByRole("button", { name: "Comandos WSL & Dev" }));
    expect(listed()).toEqual([expect.stringContaining("cmake")]);
    fireEvent.click(screen.getAllByTitle("Excluir coleção")[0]);
    expect(listed()).toEqual([]);
    expect(stored(build.id).collection_id).toBeUndefined();
    fireEvent.click(view("Snippets de Código"));
    expect(listed()).toHaveLength(1);
  });

  it("the selection falls back to the first listed clip and returns when its clip is listed again", async () => {
    await show();
    fireEvent.click(cards()[2]);
    expect(screen.getByLabelText("Conteúdo do Clip")).toHaveValue(link.content);
    fireEvent.click(view("Itens Fixados"));
    expect(screen.getByLabelText("Conteúdo do Clip")).toHaveValue(welcome.content);
    fireEvent.click(view("Timeline Visual"));
    expect(screen.getByLabelText("Conteúdo do Clip")).toHaveValue(link.content);
  });

  it("the inspector saves triggers, keeps a link's type when its content changes, and pastes", async () => {
    const paste = vi.spyOn(dockApi, "pasteIntoActiveApp").mockResolvedValue();
    await show();
    fireEvent.click(cards()[2]);
    const trigger = screen.getByPlaceholderText(";meuatalho");
    const saveTrigger = (text: string) => {
      fireEvent.change(trigger, { target: { value: text } });
      return act(async () => fireEvent.click(screen.getByRole("button", { name: "Salvar" })));
    };
    await saveTrigger(" site ");
    expect(stored(link.id).shortcut).toBe(";site");
    expect(screen.getByRole("status")).toHaveTextContent("✓ Atalho ;site salvo!");
    // A lone ";" is no trigger: saving it removes the clip's.
    await saveTrigger(";");
    expect(stored(link.id).shortcut).toBeUndefined();
    expect(screen.getByRole("status")).toHaveTextContent("Atalho removido");
    await saveTrigger(" site ");
    await saveTrigger("  ");
    expect(stored(link.id).shortcut).toBeUndefined();
    expect(screen.getByRole("status")).toHaveTextContent("Atalho removido");
    // Another clip's trigger, in any case, is refused and nothing is saved.
    await saveTrigger(";Welcome");
    expect(stored(link.id).shortcut).toBeUndefined();
    expect(screen.getByRole("alert")).toHaveTextContent('O gatilho ;Welcome já é usado pelo clip "Olá! Seja bem-vindo".');

    const content = screen.getByLabelText("Conteúdo do Clip");
    fireEvent.change(content, { target: { value: "agora só prosa" } });
    fireEvent.blur(content);
    expect(stored(link.id)).toMatchObject({ content: "agora só prosa", clip_type: "link" });

    fireEvent.click(screen.getByRole("button", { name: /Colar no App/ }));
    expect(paste).toHaveBeenCalledWith("agora só prosa");
    expect(await screen.findByText("✓ Enviado para colagem!")).toBeInTheDocument();
  });

  it("an edit stays with its clip while copies arrive, and a refused one stays in the field", async () => {
    const library = vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(async () => ({ clips: [link, shot], collections: [] }));
    render(<ClipboardLibraryView isStandaloneWindow />);
    await screen.findByText("2 itens salvos");
    const content = screen.getByLabelText("Conteúdo do Clip");
    // No clip was clicked: the inspector shows the first listed one, and editing it chooses it.
    fireEvent.focus(content);
    fireEvent.change(content, { target: { value: "https://quorin.dev/novo" } });
    const copyArrives = async (text: string) => {
      library.mockImplementation(async () => ({ clips: [clip({ content: text }), ...useClipboardStore.getState().clips], collections: [] }));
      await act(() => useClipboardStore.getState().loadLibrary());
    };
    await copyArrives("copiado agora");
    expect(cards()[0]).toHaveTextContent("copiado agora");
    expect(content).toHaveValue("https://quorin.dev/novo");
    fireEvent.change(content, { target: { value: "https://quorin.dev/novo/2" } });
    await act(async () => fireEvent.blur(content));
    expect(stored(link.id).content).toBe("https://quorin.dev/novo/2");
    expect(useClipboardStore.getState().clips[0].content).toBe("copiado agora");

    // A save the back end refuses (the library past its size limit) keeps the typed text, also
    // when the next copy brings the stored library back.
    vi.spyOn(dockApi, "saveClipboardLibrary").mockRejectedValue("HTTP 413");
    fireEvent.focus(content);
    fireEvent.change(content, { target: { value: "texto grande demais" } });
    await act(async () => fireEvent.blur(content));
    expect(screen.getByRole("alert")).toHaveTextContent("a biblioteca passaria do limite de 128 MB");
    library.mockImplementation(async () => ({ clips: [clip({ content: "outra cópia" }), { ...link, content: "https://quorin.dev/novo/2" }, shot], collections: [] }));
    await act(() => useClipboardStore.getState().loadLibrary());
    expect(content).toHaveValue("texto grande demais");
    expect(cards().find((card) => card.getAttribute("aria-selected") === "true")).toHaveTextContent("quorin.dev");
  });

  it("the trigger tester expands an exact trigger typed at the end of the text only", async () => {
    await show();
    const tester = screen.getByPlaceholderText(/^Digite ;welcome/);
    const type = (text: string) => fireEvent.change(tester, { target: { value: text } });
    type("rode ;Build ");
    expect(tester).toHaveValue("rode ;Build ");
    type("rode ;build e saia");
    expect(tester).toHaveValue("rode ;build e saia");
    type("rode ;build ");
    expect(tester).toHaveValue("rode cmake --build build ");
    expect(screen.getByRole("status")).toHaveTextContent("Atalho ;build expandido automaticamente!");
  });

  it("a new snippet is filed pinned; a lone ';' gives no trigger and a blank content files nothing", async () => {
    await show();
    const openDialog = () => fireEvent.click(screen.getByRole("button", { name: /Novo Snippet/ }));
    const fill = (trigger: string, content: string) => {
      const dialog = screen.getByRole("dialog");
      fireEvent.change(within(dialog).getByPlaceholderText(";welcome"), { target: { value: trigger } });
      fireEvent.change(within(dialog).getByPlaceholderText(/^Digite o texto completo/), { target: { value: content } });
      return act(async () => fireEvent.submit(dialog));
    };
    openDialog();
    await fill("assinatura", "   ");
    expect(useClipboardStore.getState().clips).toHaveLength(4);
    fireEvent.change(within(screen.getByRole("dialog")).getByRole("combobox"), { target: { value: "wsl" } });
    await fill("assinatura", "  Att, Ana  ");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useClipboardStore.getState().clips[0]).toMatchObject({
      content: "Att, Ana",
      shortcut: ";assinatura",
      collection_id: "wsl",
      pinned: true,
    });
    openDialog();
    expect(within(screen.getByRole("dialog")).getByPlaceholderText(";welcome")).toHaveValue(";");
    await fill(";", "sem gatilho");
    expect(useClipboardStore.getState().clips[0]).toMatchObject({ content: "sem gatilho", pinned: true, collection_id: "wsl" });
    expect(useClipboardStore.getState().clips[0].shortcut).toBeUndefined();
  });

  it("a captured screenshot is selected under Screenshots & OCR; a failed capture says there was no image", async () => {
    vi.spyOn(dockApi, "saveClipboardImageForWsl")
      .mockRejectedValueOnce("Nenhuma imagem encontrada na área de transferência do Windows.")
      .mockResolvedValueOnce({ windows_path: "C:\\t\\n.png", wsl_path: "/mnt/c/t/n.png", data_url: "", dimensions: "800x600" });
    await show();
    const capture = screen.getByRole("button", { name: /Capturar Print/ });
    await act(async () => fireEvent.click(capture));
    expect(screen.getByRole("alert")).toHaveTextContent(/^Nenhuma imagem encontrada no Ctrl\+V do Windows$/);
    await act(async () => fireEvent.click(capture));
    expect(view("Screenshots & OCR")).toHaveAttribute("aria-pressed", "true");
    expect(cards().find((card) => card.getAttribute("aria-selected") === "true")).toHaveTextContent("/mnt/c/t/n.png");
    expect(screen.getByRole("status")).toHaveTextContent("Print capturado e adicionado à biblioteca!");
  });

  it("failures show as alerts, without a check mark: recognition, pixel copy, and a save the back end refused", async () => {
    vi.spyOn(dockApi, "extractImageOcr").mockRejectedValue("Não foi possível extrair texto desta imagem.");
    vi.spyOn(dockApi, "copyImageFileToClipboard").mockRejectedValue("Arquivo de imagem não encontrado.");
    await show();
    fireEvent.click(cards()[3]);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /Extrair Texto/ })));
    expect(screen.getByRole("alert")).toHaveTextContent(/^Falha ao extrair OCR desta imagem\.$/);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /Copiar Imagem/ })));
    expect(screen.getByRole("alert")).toHaveTextContent(/^Arquivo de imagem não encontrado\.$/);

    vi.spyOn(dockApi, "saveClipboardLibrary").mockRejectedValue("Falha ao salvar biblioteca de clipboard: disco cheio");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /Limpar soltos/ })));
    expect(screen.getByRole("alert")).toHaveTextContent("Falha ao salvar biblioteca de clipboard: disco cheio");
    expect(screen.getByText("2 itens · não salvos")).toBeInTheDocument();
    expect(screen.queryByText(/itens salvos/)).toBeNull();
  });

  it("a deleted clip and the cleared ones come back in place with Desfazer", async () => {
    await show();
    const order = () => useClipboardStore.getState().clips.map((c) => c.id);
    const before = order();
    fireEvent.click(within(cards()[2]).getByTitle("Excluir item"));
    expect(order()).toEqual([welcome.id, build.id, shot.id]);
    expect(screen.getByRole("status")).toHaveTextContent("Item removido da biblioteca");
    fireEvent.click(screen.getByRole("button", { name: "Desfazer" }));
    expect(screen.queryByRole("status")).toBeNull();
    await waitFor(() => expect(order()).toEqual(before));

    fireEvent.click(screen.getByRole("button", { name: /Limpar soltos/ }));
    expect(order()).toEqual([welcome.id, build.id]);
    fireEvent.click(screen.getByRole("button", { name: "Desfazer" }));
    await waitFor(() => expect(useClipboardStore.getState().clips).toEqual([welcome, build, link, shot]));
    expect(await screen.findByText("4 itens salvos")).toBeInTheDocument();
  });
});

describe("the library from the keyboard", () => {
  const chosen = () => cards().findIndex((card) => card.getAttribute("aria-selected") === "true");
  const key = (key: string) => fireEvent.keyDown(document.activeElement!, { key });

  it("the timeline is one Tab stop; the arrows, Home and End move the selection and the focus; Enter goes to the inspector", async () => {
    await show();
    expect(cards().map((card) => card.tabIndex)).toEqual([0, -1, -1, -1]);
    cards()[0].focus();
    for (const [press, at] of [["ArrowDown", 1], ["ArrowDown", 2], ["ArrowUp", 1], ["End", 3], ["ArrowDown", 3], ["Home", 0], ["ArrowUp", 0]] as const) {
      key(press);
      expect([press, chosen()]).toEqual([press, at]);
      expect(cards()[at]).toHaveFocus();
      expect(cards().filter((card) => card.tabIndex === 0)).toEqual([cards()[at]]);
    }
    key("ArrowDown");
    key("Enter");
    expect(screen.getByRole("combobox", { name: "Coleção" })).toHaveFocus();
    expect(screen.getByRole("textbox", { name: "Conteúdo do Clip" })).toHaveValue(build.content);
  });

  it("a deleted clip hands the focus to the next one (the one before at the end, the search field when none is left), and Desfazer back to the timeline", async () => {
    await show();
    const remove = (at: number) => {
      const button = within(cards()[at]).getByTitle("Excluir item");
      button.focus();
      fireEvent.click(button);
    };
    fireEvent.click(cards()[1]);
    remove(1);
    expect(cards()[1]).toHaveTextContent(link.content);
    expect(cards()[1]).toHaveFocus();
    expect(chosen()).toBe(1);
    remove(2);
    expect(cards()[1]).toHaveFocus();
    const undo = screen.getByRole("button", { name: "Desfazer" });
    undo.focus();
    fireEvent.click(undo);
    await vi.waitFor(() => expect(cards()[1]).toHaveFocus());
    search("quorin.dev");
    remove(0);
    expect(screen.getByPlaceholderText(/^Buscar por texto/)).toHaveFocus();
  });

  it("a created collection takes the focus, and a removed one hands it to the next, then to + Criar", async () => {
    await show();
    fireEvent.click(screen.getByRole("button", { name: "+ Criar" }));
    fireEvent.change(screen.getByPlaceholderText("Nome da pasta..."), { target: { value: "Orçamentos" } });
    fireEvent.submit(screen.getByPlaceholderText("Nome da pasta...").closest("form")!);
    expect(screen.getByRole("button", { name: "Orçamentos" })).toHaveFocus();
    const removeCollection = (at: number) => fireEvent.click(screen.getAllByTitle("Excluir coleção")[at]);
    removeCollection(1);
    expect(screen.getByRole("button", { name: "Orçamentos" })).toHaveFocus();
    removeCollection(1);
    expect(screen.getByRole("button", { name: "Comandos WSL & Dev" })).toHaveFocus();
    removeCollection(0);
    expect(screen.getByRole("button", { name: "+ Criar" })).toHaveFocus();
  });

  it("Desfazer stays while the pointer or the focus is on it, and goes its time after", async () => {
    await show();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      fireEvent.click(within(cards()[0]).getByTitle("Excluir item"));
      const message = screen.getByRole("status");
      fireEvent.pointerEnter(message);
      act(() => vi.advanceTimersByTime(20_000));
      fireEvent.focus(screen.getByRole("button", { name: "Desfazer" }));
      fireEvent.pointerLeave(message);
      act(() => vi.advanceTimersByTime(20_000));
      expect(screen.getByRole("button", { name: "Desfazer" })).toBeInTheDocument();
      fireEvent.blur(screen.getByRole("button", { name: "Desfazer" }));
      act(() => vi.advanceTimersByTime(5999));
      expect(screen.getByRole("button", { name: "Desfazer" })).toBeInTheDocument();
      act(() => vi.advanceTimersByTime(1));
      expect(screen.queryByRole("status")).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("typed text in the library window", () => {
  const typeInto = (field: HTMLElement, text: string) => fireEvent.change(field, { target: { value: text } });
  const ocrField = () => screen.getByLabelText("Texto Reconhecido na Imagem (OCR)");
  const reload = () => act(() => useClipboardStore.getState().loadLibrary());

  // Each field of the inspector: how it is found, saved, and which member of the clip it edits.
  const FIELDS = [
    {
      name: "content",
      field: () => screen.getByLabelText("Conteúdo do Clip"),
      save: () => act(async () => fireEvent.blur(screen.getByLabelText("Conteúdo do Clip"))),
      member: "content",
      typed: "https://quorin.dev/rascunho",
    },
    {
      name: "trigger",
      field: () => screen.getByPlaceholderText(";meuatalho"),
      save: () => act(async () => fireEvent.click(screen.getByRole("button", { name: "Salvar" }))),
      member: "shortcut",
      typed: ";rascunho",
    },
    {
      name: "OCR note",
      field: ocrField,
      save: () => act(async () => fireEvent.click(screen.getByRole("button", { name: "Salvar Nota/OCR" }))),
      member: "ocr_text",
      typed: "nota de rascunho",
    },
  ] as const;

  describe.each(FIELDS)("the inspector's $name", ({ field, save, member, typed }) => {
    it("keeps a draft with its clip while another clip is chosen, and saves it into that clip", async () => {
      await show();
      fireEvent.click(cards()[2]);
      typeInto(field(), typed);
      fireEvent.click(cards()[3]);
      expect(field()).toHaveValue(shot[member] ?? "");
      fireEvent.click(cards()[2]);
      expect(field()).toHaveValue(typed);
      await save();
      expect(stored(link.id)[member]).toBe(typed);
      expect(stored(shot.id)[member]).toBe(shot[member]);
    });

    it("keeps a text the library refused with its clip, past another clip and a reload", async () => {
      await show();
      vi.spyOn(dockApi, "saveClipboardLibrary").mockRejectedValue("HTTP 413");
      fireEvent.click(cards()[2]);
      typeInto(field(), typed);
      await save();
      expect(screen.getByRole("alert")).toHaveTextContent("a biblioteca passaria do limite de 128 MB");
      expect(screen.queryByText(/salvo!|atualizado!/)).toBeNull();
      fireEvent.click(cards()[3]);
      await reload();
      fireEvent.click(cards()[2]);
      expect(field()).toHaveValue(typed);
    });
  });

  it.each([
    ["stored", false],
    ["refused", true],
  ])("a text read from a screenshot goes to that screenshot when another clip is chosen before it comes (%s)", async (_case, refusing) => {
    const first = clip({ content: "/mnt/c/t/a.png", clip_type: "image", windows_path: "C:\\t\\a.png" });
    const second = clip({ content: "/mnt/c/t/b.png", clip_type: "image", windows_path: "C:\\t\\b.png", ocr_text: "nota de B" });
    // The back end keeps what it stores, and refuses every save of a library past its limit.
    let kept: ClipboardLibraryData = { clips: [first, second], collections: [] };
    vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(async () => kept);
    vi.spyOn(dockApi, "saveClipboardLibrary").mockImplementation(async (library) => {
      if (refusing) throw "HTTP 413";
      kept = library;
    });
    let answer!: (text: string) => void;
    vi.spyOn(dockApi, "extractImageOcr").mockImplementation(() => new Promise((done) => (answer = done)));
    render(<ClipboardLibraryView isStandaloneWindow />);
    await screen.findByText("2 itens salvos");

    fireEvent.click(cards()[0]);
    fireEvent.click(screen.getByRole("button", { name: /Extrair Texto/ }));
    fireEvent.click(cards()[1]);
    await act(async () => answer("texto do print A"));
    if (refusing) expect(screen.getByRole("alert")).toHaveTextContent("a biblioteca passaria do limite de 128 MB");
    else expect(screen.getByRole("status")).toHaveTextContent("Texto extraído da imagem via OCR!");
    expect(ocrField()).toHaveValue("nota de B");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Salvar Nota/OCR" })));
    expect(stored(second.id).ocr_text).toBe("nota de B");
    expect(stored(first.id).ocr_text).toBe("texto do print A");

    await reload();
    fireEvent.click(cards()[0]);
    expect(ocrField()).toHaveValue("texto do print A");
  });

  it("a clip removed elsewhere while it is edited stays in the inspector, said removed, and nothing typed there is saved", async () => {
    const library = vi.spyOn(dockApi, "loadClipboardLibrary");
    await show();
    fireEvent.click(cards()[2]);
    const content = screen.getByLabelText("Conteúdo do Clip");
    fireEvent.focus(content);
    typeInto(content, "https://quorin.dev/rascunho");

    library.mockImplementation(async () => ({ clips: [welcome, build, shot], collections: COLLECTIONS }));
    await reload();
    expect(screen.getByRole("alert")).toHaveTextContent("Este item foi excluído da biblioteca. O que você digitar aqui não será salvo.");
    expect(content).toHaveValue("https://quorin.dev/rascunho");
    const save = vi.spyOn(dockApi, "saveClipboardLibrary");
    typeInto(content, "https://quorin.dev/rascunho/2");
    await act(async () => fireEvent.blur(content));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Salvar Nota/OCR" })));
    expect(save).not.toHaveBeenCalled();
    expect(useClipboardStore.getState().clips.map((c) => c.content)).toEqual([welcome.content, build.content, shot.content]);

    // Choosing a clip edits that one.
    fireEvent.click(cards()[2]);
    expect(content).toHaveValue(shot.content);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("a snippet the library refuses stays in its dialog with the refusal, and is filed once the library takes it", async () => {
    await show();
    vi.spyOn(dockApi, "saveClipboardLibrary").mockRejectedValueOnce("HTTP 413");
    fireEvent.click(screen.getByRole("button", { name: /Novo Snippet/ }));
    const dialog = screen.getByRole("dialog");
    typeInto(within(dialog).getByPlaceholderText(";welcome"), ";assinatura");
    typeInto(within(dialog).getByPlaceholderText(/^Digite o texto completo/), "Att, Ana");
    await act(async () => fireEvent.submit(dialog));

    expect(within(dialog).getByRole("alert")).toHaveTextContent("a biblioteca passaria do limite de 128 MB");
    expect(within(dialog).getByPlaceholderText(/^Digite o texto completo/)).toHaveValue("Att, Ana");
    expect(screen.queryByText("Novo snippet / atalho adicionado!")).toBeNull();
    // What is listed is what is stored: the snippet is in the dialog only.
    await vi.waitFor(() => expect(useClipboardStore.getState().clips.map((c) => c.content)).not.toContain("Att, Ana"));

    await act(async () => fireEvent.submit(dialog));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useClipboardStore.getState().clips.filter((c) => c.content === "Att, Ana")).toEqual([
      expect.objectContaining({ shortcut: ";assinatura", pinned: true }),
    ]);
    expect(screen.getByRole("status")).toHaveTextContent("Novo snippet / atalho adicionado!");
  });

  it("says it is loading until the library's first answer, not that the library is empty", async () => {
    useClipboardStore.setState({ clips: [], loaded: false });
    let answer!: () => void;
    vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(
      () => new Promise((done) => (answer = () => done({ clips: [link], collections: [] }))),
    );
    render(<ClipboardLibraryView isStandaloneWindow />);
    await vi.waitFor(() => expect(answer).toBeDefined());
    expect(screen.getByText("Carregando biblioteca...")).toBeInTheDocument();
    expect(screen.getByText("Carregando itens...")).toBeInTheDocument();
    expect(screen.queryByText(/itens salvos|Nenhum item encontrado/)).toBeNull();
    await act(async () => answer());
    expect(screen.getByText("1 itens salvos")).toBeInTheDocument();
    expect(screen.queryByText(/Carregando/)).toBeNull();
  });
});
