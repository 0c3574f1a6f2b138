import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../bridge/dockApi";
import type { ClipItem } from "../bridge/records";
import { useClipboardStore } from "./clipboardStore";
import { MASK } from "./clipFilters";
import { ClipboardWidget } from "./ClipboardWidget";
import { clip, stubPageClipboard } from "./testing";

const note = clip({ content: "bom dia", shortcut: ";bd" });
const secret = clip({ content: "AKIAABCDEFGHIJKLMNOP", clip_type: "code", is_sensitive: true });
const shot = clip({ content: "/mnt/c/t/s.png", wsl_path: "/mnt/c/t/s.png", windows_path: "C:\\t\\s.png", clip_type: "image" });
const CLIPS = [note, secret, shot];

let writeText: ReturnType<typeof stubPageClipboard>["writeText"];
beforeEach(() => {
  vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(async () => ({ clips: CLIPS, collections: [] }));
  vi.spyOn(dockApi, "readSystemClipboardText").mockResolvedValue(null);
  ({ writeText } = stubPageClipboard());
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function openPopover() {
  render(<ClipboardWidget />);
  await act(async () => {});
  fireEvent.click(screen.getByTitle(/^Clipboard Inteligente/));
  return screen.getByPlaceholderText(/^Buscar texto/);
}
const rows = () => screen.getAllByRole("listitem");
const stored = (id: string) => useClipboardStore.getState().clips.find((c: ClipItem) => c.id === id)!;

describe("ClipboardWidget", () => {
  it("a digit copies that listed clip, except while typing in a field or beyond the list", async () => {
    const search = await openPopover();
    fireEvent.keyDown(window, { key: "3" });
    expect(writeText).toHaveBeenLastCalledWith(shot.content);
    search.focus();
    fireEvent.keyDown(search, { key: "1" });
    expect(writeText).toHaveBeenCalledTimes(1);
    fireEvent.change(search, { target: { value: "o" } });
    search.blur();
    expect(rows()).toHaveLength(2);
    fireEvent.keyDown(window, { key: "3" });
    expect(writeText).toHaveBeenCalledTimes(1);
  });

  it("masks a sensitive clip and shows its warning in place of its type icon", async () => {
    await openPopover();
    expect(rows()[1]).toHaveTextContent(MASK);
    expect(screen.queryByText(secret.content)).toBeNull();
    expect(within(rows()[1]).getByTitle("Conteúdo sensível detectado")).toBeInTheDocument();
  });

  it("saves a trigger with its ';' added, clears it with ';' alone, and Escape closes the editor before the popover", async () => {
    await openPopover();
    const editTrigger = async (text: string) => {
      fireEvent.click(within(rows()[0]).getByTitle(/^Definir atalho inline/));
      fireEvent.change(screen.getByPlaceholderText(";atalho"), { target: { value: text } });
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Salvar ;Atalho" })));
    };
    await editTrigger(" saudacao ");
    expect(stored(note.id).shortcut).toBe(";saudacao");
    expect(screen.queryByPlaceholderText(";atalho")).toBeNull();
    await editTrigger(";");
    expect(stored(note.id).shortcut).toBeUndefined();

    fireEvent.click(within(rows()[0]).getByTitle(/^Definir atalho inline/));
    expect(screen.getByPlaceholderText(";atalho")).toHaveValue(";");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByPlaceholderText(";atalho")).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByPlaceholderText(/^Buscar texto/)).toBeNull();
  });

  it("a click on an image row copies its WSL path and marks WSL green for a while; the menu's copy marks none", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await openPopover();
    const wsl = () => within(rows()[2]).getByRole("button", { name: /WSL/ });
    fireEvent.click(rows()[2]);
    expect(writeText).toHaveBeenLastCalledWith(shot.wsl_path);
    expect(wsl()).toHaveClass("text-emerald-300");
    act(() => vi.advanceTimersByTime(1500));
    expect(wsl()).not.toHaveClass("text-emerald-300");

    fireEvent.contextMenu(rows()[2], { clientX: 40, clientY: 300 });
    fireEvent.click(within(screen.getByRole("menu")).getByRole("menuitem", { name: "Copiar conteúdo" }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(wsl()).not.toHaveClass("text-emerald-300");
  });

  it("a capture switches to images even when the search hides the new clip; a failed one says so", async () => {
    vi.spyOn(dockApi, "saveClipboardImageForWsl")
      .mockRejectedValueOnce("Nenhuma imagem encontrada na área de transferência do Windows.")
      .mockResolvedValueOnce({ windows_path: "C:\\t\\n.png", wsl_path: "/mnt/c/t/n.png", data_url: "", dimensions: "" });
    const search = await openPopover();
    fireEvent.change(search, { target: { value: "bom" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /\+ Print/ })));
    expect(screen.getByRole("button", { name: /Sem imagem no Ctrl\+V/ })).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /Sem imagem/ })));
    expect(screen.getByRole("button", { name: "Imagens & OCR" })).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByRole("button", { name: /Caminho WSL copiado!/ })).toBeInTheDocument();
    expect(screen.getByText("Nenhum item encontrado nesta categoria")).toBeInTheDocument();
  });

  it("Quick Paste closes the popover and asks the dock window for the overlay", async () => {
    const opened = vi.fn();
    window.addEventListener("open-quick-paste", opened);
    await openPopover();
    fireEvent.click(screen.getByRole("button", { name: "Quick Paste" }));
    expect(opened).toHaveBeenCalledTimes(1);
    expect(screen.queryByPlaceholderText(/^Buscar texto/)).toBeNull();
    window.removeEventListener("open-quick-paste", opened);
  });

  it("the trash, a row's delete and the menu's delete each offer Desfazer, which puts the clips back", async () => {
    await openPopover();
    const ids = () => useClipboardStore.getState().clips.map((c) => c.id);
    // The undo follows the removal's save.
    const undo = () => act(async () => fireEvent.click(screen.getByRole("button", { name: "Desfazer" })));

    fireEvent.click(screen.getByTitle("Limpar itens não fixados"));
    expect(ids()).toEqual([note.id]);
    expect(screen.getByRole("status")).toHaveTextContent("Itens não fixados foram limpos!");
    await undo();
    expect(ids()).toEqual([note.id, secret.id, shot.id]);

    fireEvent.click(within(rows()[1]).getByTitle("Excluir este item"));
    expect(ids()).toEqual([note.id, shot.id]);
    await undo();
    fireEvent.contextMenu(rows()[2]);
    fireEvent.click(screen.getByRole("menuitem", { name: "Excluir item" }));
    expect(ids()).toEqual([note.id, secret.id]);
    await undo();
    expect(useClipboardStore.getState().clips).toEqual(CLIPS);
    expect(screen.queryByRole("button", { name: "Desfazer" })).toBeNull();
  });
});

