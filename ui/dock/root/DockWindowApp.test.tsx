import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../bridge/dockApi";
import { useDockStore } from "../../bridge/dockStore";
import { useClipboardStore } from "../../clipboard";
import { loadStore, PERSONAL, WORK } from "../testFixtures";
import { DockWindowApp } from "./DockWindowApp";

vi.mock("../../bridge/isInShell", () => ({ isInShell: true }));

// The shell's events, delivered by hand.
type Handler = (event: { event: string; payload: unknown }) => void;
const handlers = new Map<string, Handler>();
vi.mock("../../bridge/shellEvents", () => ({
  listenToShell: vi.fn(async (event: string, handler: Handler) => {
    handlers.set(event, handler);
    return () => handlers.delete(event);
  }),
}));
const emit = (event: string, payload: unknown = null) => act(() => handlers.get(event)?.({ event, payload }));

const fetchWorkspaces = vi.fn(async () => {});
const store = { fetchWorkspaces, fetchOpenWindows: vi.fn(async () => {}), checkForUpdates: vi.fn(async () => null) };

const loadLibrary = vi.fn(async () => {});
const WELCOME = { id: "c1", content: "Olá, seja bem-vindo!", clip_type: "text", pinned: true, timestamp: "Fixo", shortcut: ";welcome" };

let cursor: [number, number] | null;
beforeEach(() => {
  vi.clearAllMocks();
  useClipboardStore.setState({ clips: [WELCOME], loadLibrary, syncSystemClipboard: vi.fn(async () => {}) });
  cursor = null;
  vi.spyOn(dockApi, "getCursorInWindow").mockImplementation(async () => cursor);
  vi.spyOn(dockApi, "setIgnoreCursorEvents").mockResolvedValue();
  vi.spyOn(dockApi, "openSettingsWindow").mockResolvedValue();
  vi.spyOn(dockApi, "saveConfig").mockResolvedValue(null);
  loadStore(store);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function showDockWindow() {
  const view = render(<DockWindowApp />);
  await vi.waitFor(() => expect(handlers.size).toBe(3));
  return view;
}
const palette = () => screen.queryByRole("dialog", { name: "Quorin Quick Command" });
const press = (key: string, code: string, modifiers: Partial<KeyboardEventInit> = { ctrlKey: true, altKey: true }) =>
  fireEvent.keyDown(window, { key, code, ...modifiers });

describe("DockWindowApp", () => {
  it("shows only the loading text until the configuration is in, then the bar; config-updated reloads", async () => {
    loadStore({ ...store, isLoading: true });
    await showDockWindow();
    expect(fetchWorkspaces).toHaveBeenCalledTimes(1);
    expect(loadLibrary).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Carregando Quorin Dock...")).toBeInTheDocument();
    expect(screen.queryByTitle("Ajustes do Quorin Dock")).toBeNull();
    act(() => useDockStore.setState({ isLoading: false }));
    expect(screen.getByTitle("Ajustes do Quorin Dock")).toBeInTheDocument();
    emit("config-updated");
    expect(fetchWorkspaces).toHaveBeenCalledTimes(2);
  });

  it("a first load without an answer says what is missing after 5 s and asks again, one retry at a time", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    let answerRetry = () => {};
    const retry = new Promise<void>((resolve) => (answerRetry = resolve));
    fetchWorkspaces.mockImplementationOnce(() => new Promise(() => {})).mockImplementationOnce(() => retry);
    loadStore({ ...store, isLoading: true });
    await showDockWindow();
    expect(screen.queryByRole("alert")).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(screen.getByRole("alert")).toHaveTextContent("A configuração não carregou: o Quorin Dock não respondeu em 5 s");
    expect(fetchWorkspaces).toHaveBeenCalledTimes(2);
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(fetchWorkspaces).toHaveBeenCalledTimes(2);
    await act(async () => answerRetry());
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(fetchWorkspaces).toHaveBeenCalledTimes(3);
    expect(screen.getByRole("alert")).toHaveTextContent("não respondeu em 15 s");
    act(() => useDockStore.setState({ isLoading: false }));
    expect(screen.queryByRole("alert")).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(fetchWorkspaces).toHaveBeenCalledTimes(3);
  });

  it("global-hotkey command-palette opens and closes the palette; other payloads do nothing", async () => {
    await showDockWindow();
    emit("global-hotkey", "command-palette");
    expect(palette()).toBeInTheDocument();
    emit("global-hotkey", "something-else");
    expect(palette()).toBeInTheDocument();
    emit("global-hotkey", "command-palette");
    expect(palette()).toBeNull();
  });

  it("global-hotkey quick-paste and the clipboard widget's page event open the quick paste in place of the palette", async () => {
    await showDockWindow();
    const quickPaste = () => screen.queryByPlaceholderText(/^Quick Paste: busque texto/);
    emit("global-hotkey", "command-palette");
    emit("global-hotkey", "quick-paste");
    expect(quickPaste()).toBeInTheDocument();
    expect(palette()).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(quickPaste()).toBeNull();
    act(() => void window.dispatchEvent(new Event("open-quick-paste")));
    expect(quickPaste()).toBeInTheDocument();
  });

  it("reloads the library on clipboard-library-updated and on another page's save of it", async () => {
    await showDockWindow();
    emit("clipboard-library-updated");
    act(() => void window.dispatchEvent(new StorageEvent("storage", { key: "quorin_dock_config" })));
    act(() => void window.dispatchEvent(new StorageEvent("storage", { key: "quorin_clipboard_library" })));
    expect(loadLibrary).toHaveBeenCalledTimes(3);
  });

  it("expands a clip's trigger typed into the palette", async () => {
    await showDockWindow();
    emit("global-hotkey", "command-palette");
    const field = screen.getByRole("textbox");
    await userEvent.type(field, "x ;welcome ");
    expect(field).toHaveValue("x Olá, seja bem-vindo! ");
  });

  it.each<[string, string, string, Partial<KeyboardEventInit>]>([
    ["the configured shortcut", "p", "KeyP", { ctrlKey: true, altKey: true }],
    ["Alt+Space", " ", "Space", { altKey: true }],
  ])("%s flips the palette in the window", async (_case, key, code, modifiers) => {
    await showDockWindow();
    press(key, code, modifiers);
    expect(palette()).toBeInTheDocument();
    press(key, code, modifiers);
    expect(palette()).toBeNull();
  });

  it("Ctrl+Alt and a digit selects that workspace; a digit beyond them does nothing", async () => {
    await showDockWindow();
    press("2", "Digit2");
    expect(useDockStore.getState().activeWorkspaceId).toBe("personal");
    press("3", "Digit3");
    press("2", "Digit2", { altKey: true });
    press("1", "Digit1", { ctrlKey: true });
    expect(useDockStore.getState().activeWorkspaceId).toBe("personal");
  });

  it("Ctrl+Alt+N pins a picked program; the settings shortcut opens the settings window", async () => {
    vi.spyOn(dockApi, "selectFile").mockResolvedValue("D:\\Tools\\App.EXE");
    await showDockWindow();
    press("n", "KeyN");
    await vi.waitFor(() => expect(useDockStore.getState().workspaces[0].pinned_apps.at(-1)?.name).toBe("App.EXE"));
    press("s", "KeyS");
    expect(dockApi.openSettingsWindow).toHaveBeenCalledTimes(1);
  });

  it("a right-click on an application opens its menu; unpinning twice restores its mark", async () => {
    await showDockWindow();
    const unpin = () => {
      fireEvent.contextMenu(screen.getByRole("button", { name: "Terminal" }), { clientX: 300, clientY: 400 });
      fireEvent.click(screen.getByText("Desafixar da barra"));
    };
    unpin();
    expect(useDockStore.getState().workspaces[0].pinned_apps[1].is_running).toBe(true);
    expect(screen.queryByRole("menu")).toBeNull();
    unpin();
    expect(useDockStore.getState().workspaces[0].pinned_apps[1].is_running).toBe(false);
  });
});

describe("removing an application", () => {
  const appIds = () => useDockStore.getState().workspaces[0].pinned_apps.map((app) => app.id);

  it("can be undone from its toast for 6 s, and puts the application back in its place", async () => {
    await showDockWindow();
    const before = appIds();
    const remove = () => {
      fireEvent.contextMenu(screen.getByRole("button", { name: "VS Code" }), { clientX: 300, clientY: 400 });
      fireEvent.click(screen.getByRole("menuitem", { name: "Remover deste ambiente" }));
    };
    remove();
    expect(appIds()).toEqual(before.filter((id) => id !== "code"));
    expect(screen.getByRole("status")).toHaveTextContent("VS Code removido deste ambiente");
    fireEvent.click(screen.getByRole("button", { name: "Desfazer" }));
    expect(appIds()).toEqual(before);
    expect(screen.queryByRole("status")).toBeNull();

    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    remove();
    act(() => vi.advanceTimersByTime(5999));
    expect(screen.getByRole("button", { name: "Desfazer" })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
    expect(appIds()).toEqual(before.filter((id) => id !== "code"));
  });

  it("Desfazer stays while the pointer or the focus is on it", async () => {
    await showDockWindow();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    fireEvent.contextMenu(screen.getByRole("button", { name: "VS Code" }), { clientX: 300, clientY: 400 });
    fireEvent.click(screen.getByRole("menuitem", { name: "Remover deste ambiente" }));
    fireEvent.pointerEnter(screen.getByRole("status"));
    act(() => vi.advanceTimersByTime(10_000));
    fireEvent.focus(screen.getByRole("button", { name: "Desfazer" }));
    fireEvent.pointerLeave(screen.getByRole("status"));
    act(() => vi.advanceTimersByTime(10_000));
    fireEvent.click(screen.getByRole("button", { name: "Desfazer" }));
    expect(appIds()).toContain("code");
  });
});

describe("auto-hide", () => {
  const barRow = () => screen.getByTitle("Alternar Ambientes (Workspaces)").closest(".fixed")!;

  it("hides the bar until the pointer reaches the edge strip, and again as soon as it leaves the bar", async () => {
    loadStore({ ...store, autoHide: true });
    await showDockWindow();
    expect(barRow()).toHaveClass("opacity-0", "translate-y-28");
    fireEvent.mouseEnter(screen.getByTestId("reveal-strip"));
    expect(barRow()).not.toHaveClass("opacity-0");
    expect(screen.queryByTestId("reveal-strip")).toBeNull();
    const bar = barRow().firstElementChild!;
    fireEvent.mouseEnter(bar);
    fireEvent.mouseLeave(bar);
    expect(barRow()).toHaveClass("opacity-0");
  });

  it("a top bar slides up; toggle-dock reveals it; without auto-hide there is no strip", async () => {
    loadStore({ ...store, autoHide: true, barPosition: "top" });
    const { unmount } = await showDockWindow();
    expect(barRow()).toHaveClass("top-3", "-translate-y-28");
    expect(screen.getByTestId("reveal-strip")).toHaveClass("top-0");
    emit("global-hotkey", "toggle-dock");
    expect(barRow()).not.toHaveClass("opacity-0");
    unmount();
    loadStore({ ...store, autoHide: false });
    await showDockWindow();
    expect(screen.queryByTestId("reveal-strip")).toBeNull();
    expect(barRow()).not.toHaveClass("opacity-0");
  });
});

describe("click-through", () => {
  // The hit test: the bar's settings button lies at (500, 440), everything else is the empty page.
  const hitTest = (x: number, y: number) => (x === 500 && y === 440 ? screen.getByTitle("Ajustes do Quorin Dock") : document.body);
  const sent = () => vi.mocked(dockApi.setIgnoreCursorEvents).mock.calls.map(([ignore]) => ignore);
  const tick = () => act(() => vi.advanceTimersByTimeAsync(45));

  beforeEach(() => {
    document.elementFromPoint = vi.fn(hitTest);
  });

  it("passes clicks through except over the bar, sending only changes", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    await showDockWindow();
    await tick();
    expect(sent()).toEqual([true]);
    await tick();
    cursor = [500, 440];
    await tick();
    await tick();
    cursor = [20, 20];
    await tick();
    expect(sent()).toEqual([true, false, true]);
    fireEvent.pointerMove(window, { clientX: 500, clientY: 440 });
    expect(sent()).toEqual([true, false, true, false]);
  });

  it("takes every click while an overlay is open, and decides afresh when it closes", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    await showDockWindow();
    await tick();
    emit("global-hotkey", "command-palette");
    await tick();
    fireEvent.pointerMove(window, { clientX: 20, clientY: 20 });
    expect(sent()).toEqual([true, false]);
    const askedWhileOpen = vi.mocked(dockApi.getCursorInWindow).mock.calls.length;
    await tick();
    expect(dockApi.getCursorInWindow).toHaveBeenCalledTimes(askedWhileOpen);
    emit("global-hotkey", "command-palette");
    await tick();
    expect(sent()).toEqual([true, false, true]);
  });
});

describe("an overlay opened over a widget popover", () => {
  const POPOVERS: [string, RegExp, string][] = [
    ["ai-quota", /^Cotas de IA: /, "Cotas de IA & Modelos"],
    ["clock", /^Clique para abrir o calendário/, "Horário de Brasília"],
    ["weather", /^Clima em /, "Previsão 5 Dias"],
    ["drop-zone", /^Solte arquivos aqui/, "Prateleira de Arquivos"],
  ];
  const quickPaste = () => screen.queryByRole("dialog", { name: "Quick Paste" });
  const OPENERS: [string, () => void, () => HTMLElement | null][] = [
    ["the palette's shortcut in the window", () => press("p", "KeyP"), palette],
    ["the palette's global shortcut", () => emit("global-hotkey", "command-palette"), palette],
    ["the quick paste's shortcut in the window", () => press("v", "KeyV"), quickPaste],
    ["the quick paste's global shortcut", () => emit("global-hotkey", "quick-paste"), quickPaste],
  ];
  const CASES = POPOVERS.flatMap((popover) => OPENERS.map((opener) => [popover[0], opener[0], popover, opener] as const));

  it.each(CASES)("%s popover, then %s: the overlay alone stays, and Escape closes it", async (_popover, _opener, [type, title, text], [, open, overlay]) => {
    const widgets = [{ id: "w", widget_type: type, size: "tile", title: type }];
    loadStore({ ...store, workspaces: [{ ...WORK, widgets }, PERSONAL] });
    await showDockWindow();
    fireEvent.click(screen.getAllByTitle(title)[0]);
    expect(screen.getByText(text)).toBeInTheDocument();

    open();
    expect(overlay()).toBeInTheDocument();
    expect(screen.queryByText(text)).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(overlay()).toBeNull();
    expect(screen.queryByText(text)).toBeNull();
  });
});
