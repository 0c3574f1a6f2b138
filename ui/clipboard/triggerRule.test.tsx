import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../bridge/dockApi";
import type { ClipItem } from "../bridge/records";
import { useInlineSnippetExpansion } from "../dock/root/useInlineSnippetExpansion";
import { ClipboardLibraryView } from "./ClipboardLibraryView";
import { ClipboardWidget } from "./ClipboardWidget";
import { useClipboardStore } from "./clipboardStore";
import { TriggerTester } from "./library/TriggerTester";
import { QuickPasteOverlay } from "./QuickPasteOverlay";
import { clip, stubPageClipboard } from "./testing";
import { clipWithTrigger } from "./triggerRule";

// The edited clip (first listed everywhere) and the clip that holds ";welcome". The last two hold
// shortcuts that older versions stored and that are no trigger: the back end never files them.
const edited = clip({ content: "bom dia", shortcut: ";bd" });
const welcome = clip({ content: "Olá! Seja bem-vindo", shortcut: ";welcome", pinned: true });
const lone = clip({ content: "só ponto-e-vírgula", shortcut: ";" });
const accented = clip({ content: "com acento", shortcut: ";olá" });

const CHARACTERS = 'depois do ";" use até 27 letras sem acento (a–z), algarismos (0–9), "_" ou "-", sem espaços.';
const TAKEN = 'O gatilho ;Welcome já é usado pelo clip "Olá! Seja bem-vindo". Escolha outro gatilho.';

it.each<[string, string | undefined]>([
  [";welcome", welcome.id],
  [" ;WELCOME ", welcome.id], // typed triggers are matched in lower case, as the hook reads them
  [";welcome2", undefined],
  [";", undefined], // a lone ";" is no trigger, not even the lone clip's
  [";olá", undefined],
  ["", undefined],
])("the trigger %j belongs to %s", (trigger, id) => {
  expect(clipWithTrigger([lone, accented, edited, welcome], trigger)?.id).toBe(id);
});

/** A place that acts on a trigger typed with a blank: what it pastes or writes in its place. */
interface TriggerUser {
  name: string;
  type(text: string): Promise<string | undefined>;
}

function DockField() {
  useInlineSnippetExpansion(useClipboardStore((state) => state.clips));
  return <input type="text" aria-label="campo" />;
}

const USERS: TriggerUser[] = [
  {
    name: "Quick Paste",
    async type(text) {
      const paste = vi.spyOn(dockApi, "pasteIntoActiveApp").mockResolvedValue();
      render(<QuickPasteOverlay isOpen onClose={() => {}} />);
      await act(async () => fireEvent.change(screen.getByPlaceholderText(/^Quick Paste:/), { target: { value: text } }));
      return paste.mock.calls[0]?.[0];
    },
  },
  {
    name: "the dock window's own fields",
    async type(text) {
      render(<DockField />);
      fireEvent.input(screen.getByLabelText("campo"), { target: { value: text } });
      const value = (screen.getByLabelText("campo") as HTMLInputElement).value;
      return value === text ? undefined : value.trimEnd();
    },
  },
  {
    name: "the library's trigger tester",
    async type(text) {
      render(<TriggerTester notify={() => {}} />);
      const tester = screen.getByPlaceholderText(/^Digite ;welcome/);
      fireEvent.change(tester, { target: { value: text } });
      return (tester as HTMLTextAreaElement).value === text ? undefined : (tester as HTMLTextAreaElement).value.trimEnd();
    },
  },
];

describe.each(USERS)("$name", (user) => {
  beforeEach(() => {
    vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(async () => ({ clips: [lone, accented, welcome], collections: [] }));
    vi.spyOn(dockApi, "readSystemClipboardText").mockResolvedValue(null);
    useClipboardStore.setState({ clips: [lone, accented, welcome], collections: [] });
  });
  afterEach(() => vi.restoreAllMocks());

  // Only what the back end would expand in another program: never a lone ";" nor an accent.
  it.each<[string, string | undefined]>([
    ["; ", undefined],
    [";olá ", undefined],
    [";welcome ", welcome.content],
  ])("%j gives %j", async (typed, inserted) => {
    expect(await user.type(typed)).toBe(inserted);
  });
});

/** One editor of a trigger, driven as the user does: it types `text` and saves. */
interface Editor {
  name: string;
  /** The editor makes a new clip, which has no trigger of its own. */
  newClip: boolean;
  open(): Promise<void>;
  save(text: string): Promise<void>;
  /** The trigger now stored for what the editor edits: the edited clip's, or the newest clip's. */
  stored(): string | null | undefined;
}

const storedClips = () => useClipboardStore.getState().clips;
const storedOf = (id: string) => storedClips().find((c: ClipItem) => c.id === id)?.shortcut;

const EDITORS: Editor[] = [
  {
    name: "the bar widget's ⚡ editor",
    newClip: false,
    async open() {
      render(<ClipboardWidget />);
      await act(async () => {});
      fireEvent.click(screen.getByTitle(/^Clipboard Inteligente/));
    },
    async save(text) {
      if (!screen.queryByPlaceholderText(";atalho")) fireEvent.click(within(screen.getAllByRole("listitem")[0]).getByTitle(/^Definir atalho inline/));
      fireEvent.change(screen.getByPlaceholderText(";atalho"), { target: { value: text } });
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Salvar ;Atalho" })));
    },
    stored: () => storedOf(edited.id),
  },
  {
    name: "the library's snippet dialog",
    newClip: true,
    async open() {
      render(<ClipboardLibraryView isStandaloneWindow />);
      await screen.findByText("3 itens salvos");
    },
    async save(text) {
      if (!screen.queryByRole("dialog")) fireEvent.click(screen.getByRole("button", { name: /Novo Snippet/ }));
      const dialog = screen.getByRole("dialog");
      fireEvent.change(within(dialog).getByPlaceholderText(";welcome"), { target: { value: text } });
      fireEvent.change(within(dialog).getByPlaceholderText(/^Digite o texto completo/), { target: { value: "novo texto" } });
      await act(async () => fireEvent.submit(dialog));
    },
    // A refused trigger files no new snippet.
    stored: () => (storedClips()[0].content === "novo texto" ? storedClips()[0].shortcut : storedOf(edited.id)),
  },
  {
    name: "the library's inspector",
    newClip: false,
    async open() {
      render(<ClipboardLibraryView isStandaloneWindow />);
      await screen.findByText("3 itens salvos");
    },
    async save(text) {
      fireEvent.change(screen.getByPlaceholderText(";meuatalho"), { target: { value: text } });
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Salvar" })));
    },
    stored: () => storedOf(edited.id),
  },
];

describe.each(EDITORS)("$name", (editor) => {
  beforeEach(() => {
    vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(async () => ({ clips: [edited, welcome, lone], collections: [] }));
    vi.spyOn(dockApi, "readSystemClipboardText").mockResolvedValue(null);
    vi.spyOn(dockApi, "saveClipboardLibrary").mockResolvedValue();
    stubPageClipboard();
    useClipboardStore.setState({ saveProblem: null });
  });
  afterEach(() => vi.restoreAllMocks());

  // What each typed trigger gives: saved as which trigger, or refused with which text.
  it.each<[string, { saved: string | undefined } | { refused: string }]>([
    [";Welcome", { refused: TAKEN }],
    [";olá", { refused: `O gatilho ;olá não pode ser digitado: ${CHARACTERS}` }],
    [";a.b", { refused: `O gatilho ;a.b não pode ser digitado: ${CHARACTERS}` }],
    [";meu atalho", { refused: `O gatilho ;meu atalho não pode ser digitado: ${CHARACTERS}` }],
    [`;${"a".repeat(28)}`, { refused: `O gatilho ;${"a".repeat(28)} não pode ser digitado: ${CHARACTERS}` }],
    [` ${"z".repeat(27)} `, { saved: `;${"z".repeat(27)}` }],
    [";Meu_Atalho-2", { saved: ";Meu_Atalho-2" }],
    // A lone ";" is no trigger: the clip keeps none.
    [" ; ", { saved: undefined }],
  ])("%j", async (typed, outcome) => {
    await editor.open();
    const before = editor.stored();
    await editor.save(typed);
    if ("refused" in outcome) {
      expect(screen.getByRole("alert")).toHaveTextContent(outcome.refused);
      expect(editor.stored()).toBe(before);
      expect(screen.queryByText(/adicionado!|salvo!/)).toBeNull();
      // The refused text stays where it was typed, for the user to correct.
      expect(screen.getByDisplayValue(typed)).toBeInTheDocument();
    } else {
      expect(editor.stored()).toBe(outcome.saved);
      expect(screen.queryByRole("alert")).toBeNull();
    }
  });

  it("keeps a trigger the library refused to store where it was typed, and calls nothing saved", async () => {
    await editor.open();
    vi.spyOn(dockApi, "saveClipboardLibrary").mockRejectedValue("HTTP 413");
    await editor.save(";guardado");
    expect(screen.getAllByRole("alert")[0]).toHaveTextContent("a biblioteca passaria do limite de 128 MB");
    expect(screen.queryByText(/adicionado!|salvo!/)).toBeNull();
    expect(screen.getByDisplayValue(";guardado")).toBeInTheDocument();
  });

  it.skipIf(editor.newClip)("keeps the clip's own trigger when it is saved again", async () => {
    await editor.open();
    await editor.save(";BD");
    expect(editor.stored()).toBe(";BD");
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
