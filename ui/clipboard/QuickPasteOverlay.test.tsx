import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type Mock, type MockInstance } from "vitest";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { useClipboardStore } from "./clipboardStore";
import { MASK } from "./clipFilters";
import { QuickPasteOverlay } from "./QuickPasteOverlay";
import { clip } from "./testing";

const welcome = clip({ content: "Olá! Seja bem-vindo", shortcut: ";Welcome", pinned: true });
const secret = clip({ content: "ghp_A1b2C3d4E5f6G7h8I9j0", is_sensitive: true });
const shot = clip({ content: "/mnt/c/t/shot.png", clip_type: "image", ocr_text: "docker ps -a" });
const CLIPS = [welcome, secret, shot];

let paste: MockInstance<(text: string) => Promise<void>>;
let onClose: Mock<() => void>;
beforeEach(() => {
  vi.useFakeTimers();
  paste = vi.spyOn(dockApi, "pasteIntoActiveApp").mockResolvedValue();
  vi.spyOn(dockApi, "readSystemClipboardText").mockResolvedValue(null);
  vi.spyOn(dockApi, "loadClipboardLibrary").mockImplementation(async () => ({ clips: CLIPS, collections: [] }));
  useClipboardStore.setState({ clips: CLIPS, collections: [] });
  onClose = vi.fn<() => void>();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function open() {
  render(<QuickPasteOverlay isOpen onClose={onClose} />);
  act(() => vi.advanceTimersByTime(40));
  return screen.getByPlaceholderText(/^Quick Paste:/);
}
const press = (key: string, init: KeyboardEventInit = {}) => fireEvent.keyDown(document.activeElement ?? window, { key, ...init });
const selectedRow = () => screen.getByRole("option", { selected: true });

describe("QuickPasteOverlay", () => {
  it("draws nothing while closed", () => {
    const { container } = render(<QuickPasteOverlay isOpen={false} onClose={onClose} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("opens with the focus in the search, every clip listed and the sensitive one masked", () => {
    const search = open();
    expect(search).toHaveFocus();
    expect(screen.getAllByRole("option")).toHaveLength(3);
    expect(screen.queryByText(secret.content)).toBeNull();
    expect(screen.getAllByRole("option")[1]).toHaveTextContent(MASK);
    expect(screen.getAllByRole("option")[2]).toHaveTextContent("Alt+3");
    expect(screen.getByText("Ctrl+Alt+V")).toBeInTheDocument();
  });

  it("the arrows move the selection round the list, and Enter pastes the selected clip", async () => {
    open();
    press("ArrowUp");
    expect(selectedRow()).toHaveTextContent("shot.png");
    press("ArrowDown");
    expect(selectedRow()).toHaveTextContent("Olá!");
    press("ArrowDown");
    press("Enter");
    expect(paste).toHaveBeenCalledWith(secret.content);
    await act(async () => {});
    expect(screen.getByText("Colado com Sucesso!")).toBeInTheDocument();
    expect(onClose).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(220));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("Alt and a row number pastes that row, whatever is selected; beyond the list it does nothing", () => {
    const search = open();
    fireEvent.change(search, { target: { value: "o" } });
    expect(screen.getAllByRole("option")).toHaveLength(2);
    press("3", { altKey: true });
    expect(paste).not.toHaveBeenCalled();
    press("2", { altKey: true });
    expect(paste).toHaveBeenCalledWith(shot.content);
  });

  it("a typed trigger and a blank pastes its clip in any letter case; an unknown one stays as the search", () => {
    const search = open();
    fireEvent.change(search, { target: { value: ";nada " } });
    expect(paste).not.toHaveBeenCalled();
    expect(search).toHaveValue(";nada ");
    expect(screen.getByText("Nenhum clip ou texto OCR encontrado")).toBeInTheDocument();
    press("ArrowDown");
    press("Enter");
    expect(paste).not.toHaveBeenCalled();
    fireEvent.change(search, { target: { value: ";WELCOME " } });
    expect(paste).toHaveBeenCalledWith(welcome.content);
  });

  it("pastes recognised text with Colar OCR, and a click pastes a row", () => {
    open();
    fireEvent.mouseEnter(screen.getAllByRole("option")[2]);
    fireEvent.click(screen.getByRole("button", { name: "Colar OCR" }));
    expect(paste).toHaveBeenLastCalledWith("docker ps -a");
    fireEvent.click(screen.getAllByRole("option")[0]);
    expect(paste).toHaveBeenLastCalledWith(welcome.content);
  });

  it("stays open after a failed paste and says why", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    paste.mockRejectedValueOnce("Falha ao colar no aplicativo ativo: x");
    open();
    press("Enter");
    await act(async () => {});
    act(() => vi.advanceTimersByTime(1000));
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByText("Colar no Aplicativo Ativo")).toBeInTheDocument();
    expect(screen.getByRole("alert")).toHaveTextContent("Falha ao colar no aplicativo ativo: x");
  });

  it("closes on Escape and on a click beside the panel, and shows the configured shortcut", () => {
    useDockStore.setState({ shortcuts: { ...useDockStore.getState().shortcuts, quick_paste: "Ctrl+Shift+Space" } });
    open();
    expect(screen.getByText("Ctrl+Shift+Space")).toBeInTheDocument();
    press("Escape");
    fireEvent.click(screen.getByPlaceholderText(/^Quick Paste:/));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.click(document.querySelector(".fixed.inset-0")!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
