import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../bridge/dockApi";
import { ClipboardLibraryView } from "./ClipboardLibraryView";
import { ClipboardWidget } from "./ClipboardWidget";
import { clip, stubPageClipboard } from "./testing";

vi.mock("../bridge/isInShell", () => ({ isInShell: true }));

// The shell's events, delivered by hand.
type Handler = (event: { event: string; payload: unknown }) => void;
const handlers = new Map<string, Set<Handler>>();
vi.mock("../bridge/shellEvents", () => ({
  listenToShell: vi.fn(async (event: string, handler: Handler) => {
    if (!handlers.has(event)) handlers.set(event, new Set());
    handlers.get(event)!.add(handler);
    return () => handlers.get(event)!.delete(handler);
  }),
}));
const emit = (event: string, payload: unknown) =>
  act(() => handlers.get(event)?.forEach((handler) => handler({ event, payload })));

const REFUSAL =
  "Falha ao salvar biblioteca de clipboard: a biblioteca passaria do limite de 128 MB. Exclua alguns prints ou itens grandes e tente de novo.";
const CLIPS = [clip({ content: "bom dia" }), clip({ content: "boa noite" })];

beforeEach(() => {
  handlers.clear();
  vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(async () => ({ clips: CLIPS, collections: [] }));
  vi.spyOn(dockApi, "readSystemClipboardText").mockResolvedValue(null);
  vi.spyOn(dockApi, "saveClipboardLibrary").mockResolvedValue(null);
  stubPageClipboard();
});
afterEach(() => vi.restoreAllMocks());

// The two views that say what the dock did not store, opened as the user sees them.
async function showLibraryWindow() {
  render(<ClipboardLibraryView isStandaloneWindow />);
  await screen.findByText("2 itens salvos");
}
async function showWidgetPopover() {
  render(<ClipboardWidget />);
  await act(async () => {});
  fireEvent.click(screen.getByTitle(/^Clipboard Inteligente/));
  await act(async () => {});
}

// The watcher's copied text that the dock could not file would be lost without a word: each view
// that shows a refused save of its own says it the same way, as a failure.
describe("a copied text the dock refused to file", () => {
  const views: [string, () => Promise<void>][] = [
    ["the library window", showLibraryWindow],
    ["the clipboard widget's popover", showWidgetPopover],
  ];

  it.each(views)("is said in %s with the dock's text, and nothing is marked as saved or unsaved", async (_, show) => {
    await show();
    await vi.waitFor(() => expect(handlers.get("clipboard-capture-refused")?.size).toBe(1));
    emit("clipboard-capture-refused", REFUSAL);
    expect(screen.getByRole("alert")).toHaveTextContent(REFUSAL);
    expect(screen.queryByRole("status")).toBeNull();
    expect(screen.queryByText(/não salvos/)).toBeNull();
    expect(dockApi.saveClipboardLibrary).not.toHaveBeenCalled();
  });
});

// A screenshot the back end would not store is a refused save, not a missing image: the view says why.
describe("a screenshot capture the dock refused to store", () => {
  const views: [string, () => Promise<void>, string][] = [
    [
      "the library window",
      async () => {
        await showLibraryWindow();
        await act(async () => fireEvent.click(screen.getByRole("button", { name: /Capturar Print/ })));
      },
      "Nenhuma imagem encontrada",
    ],
    [
      "the clipboard widget's popover",
      async () => {
        await showWidgetPopover();
        await act(async () => fireEvent.click(screen.getByRole("button", { name: /\+ Print/ })));
      },
      "Sem imagem",
    ],
  ];

  it.each(views)("is said in %s with the limit's text, never as a missing image", async (_, capture, noImage) => {
    vi.spyOn(dockApi, "saveClipboardImageForWsl").mockResolvedValue({
      windows_path: "C:\\t\\n.png",
      wsl_path: "/mnt/c/t/n.png",
      data_url: "",
      dimensions: "800x600",
    });
    vi.mocked(dockApi.saveClipboardLibrary).mockRejectedValue("HTTP 413");
    await capture();
    await vi.waitFor(() => expect(screen.getByRole("alert")).toHaveTextContent(REFUSAL));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(screen.getByRole("alert")).toHaveTextContent(REFUSAL);
    expect(screen.queryByText(new RegExp(noImage))).toBeNull();
  });
});
