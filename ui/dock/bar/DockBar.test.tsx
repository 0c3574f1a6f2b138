import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../bridge/dockApi";
import { useDockStore } from "../../bridge/dockStore";
import type { OpenWindowInfo, UpdateCheckResult } from "../../bridge/records";
import { app, loadStore, WORK } from "../testFixtures";
import { DockBar } from "./DockBar";

const store = {
  fetchOpenWindows: vi.fn(async () => {}),
  checkForUpdates: vi.fn(async () => null),
  launchApp: vi.fn(async () => {}),
  focusWindow: vi.fn(async () => {}),
  closeWindow: vi.fn(async () => {}),
};
const onAppContextMenu = vi.fn();
const onDockContextMenu = vi.fn();
const onOpenSettings = vi.fn();

beforeEach(() => {
  vi.clearAllMocks();
  vi.spyOn(dockApi, "saveConfig").mockResolvedValue(null);
  loadStore(store);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const window_ = (id: number, title: string): OpenWindowInfo => ({ id, title, process_name: "", is_minimized: false });
const showBar = () => render(<DockBar onOpenSettings={onOpenSettings} onAppContextMenu={onAppContextMenu} onDockContextMenu={onDockContextMenu} />);
const appNames = () => screen.queryAllByRole("button", { name: /^(VS Code|Terminal|Navegador|Spotify)$/ }).map((b) => b.getAttribute("aria-label"));

describe("WorkspaceSwitcher", () => {
  it("shows one dot per workspace and switches the bar to the one clicked", () => {
    showBar();
    const work = screen.getByTitle("Trabalho (Ctrl+Alt+1)");
    const personal = screen.getByTitle("Pessoal (Ctrl+Alt+2)");
    expect(work).toHaveAttribute("aria-pressed", "true");
    expect(appNames()).toEqual(["VS Code", "Terminal", "Navegador"]);
    fireEvent.click(personal);
    expect(useDockStore.getState().activeWorkspaceId).toBe("personal");
    expect(personal).toHaveAttribute("aria-pressed", "true");
    expect(appNames()).toEqual(["Spotify"]);
    expect(dockApi.saveConfig).not.toHaveBeenCalled();
  });

  it("shows the first workspace when the active one names none, and nothing without workspaces", () => {
    loadStore({ ...store, activeWorkspaceId: "gone" });
    const { unmount } = showBar();
    expect(screen.getByTitle("Trabalho (Ctrl+Alt+1)")).toHaveAttribute("aria-pressed", "true");
    unmount();
    loadStore({ ...store, workspaces: [] });
    const { container } = showBar();
    expect(container).toBeEmptyDOMElement();
  });
});

describe("PinnedAppButton", () => {
  it("brings a running application's window forward instead of starting it", () => {
    loadStore({ ...store, openWindows: [window_(7, "Calculadora"), window_(9, "x.ts - Visual Studio Code"), window_(11, "y - Code")] });
    showBar();
    fireEvent.click(screen.getByRole("button", { name: "VS Code" }));
    expect(store.focusWindow).toHaveBeenCalledWith(9);
    fireEvent.click(screen.getByRole("button", { name: "Navegador" }));
    expect(store.launchApp).toHaveBeenCalledWith("chrome.exe");
    expect(store.launchApp).toHaveBeenCalledTimes(1);
  });

  it("a running application shows its window's card; its buttons focus and close that window", () => {
    loadStore({ ...store, openWindows: [window_(9, "x.ts - Visual Studio Code")] });
    showBar();
    fireEvent.mouseEnter(screen.getByRole("button", { name: "VS Code" }));
    expect(screen.getByText("x.ts - Visual Studio Code")).toBeInTheDocument();
    fireEvent.click(screen.getByTitle("Clique para trazer para frente"));
    fireEvent.click(screen.getByTitle("Fechar Janela"));
    expect(store.focusWindow).toHaveBeenCalledWith(9);
    expect(store.closeWindow).toHaveBeenCalledWith(9);
    expect(store.launchApp).not.toHaveBeenCalled();
  });

  it("an application marked running without a window shows the card, whose buttons do nothing, and starts on a click", () => {
    loadStore({ ...store, workspaces: [{ ...WORK, pinned_apps: [app("code", "VS Code", "code.exe", true)] }] });
    showBar();
    const button = screen.getByRole("button", { name: "VS Code" });
    expect(screen.getByTestId("running-dot")).toHaveStyle({ backgroundColor: "#3b82f6" });
    fireEvent.mouseEnter(button);
    fireEvent.click(screen.getByTitle("Fechar Janela"));
    fireEvent.click(screen.getByTitle("Clique para trazer para frente"));
    expect(screen.getByText("VS Code - Janela Ativa")).toBeInTheDocument();
    expect(store.closeWindow).not.toHaveBeenCalled();
    expect(store.focusWindow).not.toHaveBeenCalled();
    fireEvent.click(button);
    expect(store.launchApp).toHaveBeenCalledWith("code.exe");
  });

  it("an application that is not running shows its name on hover, and no dot", () => {
    showBar();
    fireEvent.mouseEnter(screen.getByRole("button", { name: "Terminal" }));
    expect(screen.getByRole("tooltip")).toHaveTextContent("Terminal");
    expect(screen.queryByTestId("running-dot")).toBeNull();
  });

  it("a right-click opens the application's menu, not the bar's", () => {
    showBar();
    fireEvent.contextMenu(screen.getByRole("button", { name: "Terminal" }));
    expect(onAppContextMenu).toHaveBeenCalledWith(expect.anything(), WORK.pinned_apps[1]);
    expect(onDockContextMenu).not.toHaveBeenCalled();
    fireEvent.contextMenu(screen.getByTitle("Alternar Ambientes (Workspaces)"));
    expect(onDockContextMenu).toHaveBeenCalledTimes(1);
  });
});

describe("DockBar", () => {
  it.each<[string, number, number, string[]]>([
    ["the first onto the third becomes last", 0, 2, ["Terminal", "Navegador", "VS Code"]],
    ["the third onto the first becomes first", 2, 0, ["Navegador", "VS Code", "Terminal"]],
  ])("reorders by dragging: %s", async (_case, from, to, order) => {
    showBar();
    const buttons = () => WORK.pinned_apps.map((pinned) => screen.getByRole("button", { name: pinned.name }));
    const [source, target] = [buttons()[from], buttons()[to]];
    fireEvent.dragStart(source, { dataTransfer: { effectAllowed: "" } });
    fireEvent.dragOver(target);
    fireEvent.drop(target);
    expect(appNames()).toEqual(order);
    await act(() => useDockStore.getState().fetchWorkspaces());
    expect(dockApi.saveConfig).toHaveBeenCalledTimes(1);
  });

  it("moves a focused application with Alt and the arrow keys, saves, says where it went and keeps the focus", async () => {
    showBar();
    const code = screen.getByRole("button", { name: "VS Code" });
    code.focus();
    fireEvent.keyDown(code, { key: "ArrowLeft", altKey: true });
    fireEvent.keyDown(code, { key: "ArrowRight" });
    fireEvent.keyDown(code, { key: "ArrowRight", altKey: true });
    expect(appNames()).toEqual(["Terminal", "VS Code", "Navegador"]);
    expect(screen.getByRole("button", { name: "VS Code" })).toHaveFocus();
    expect(screen.getByText("VS Code movido para a posição 2 de 3")).toHaveAttribute("aria-live", "polite");
    // Once the saves landed: one, for the move with Alt.
    await act(() => useDockStore.getState().fetchWorkspaces());
    expect(dockApi.saveConfig).toHaveBeenCalledTimes(1);
  });

  it("a drop onto itself, or after the drag ended elsewhere, or of a file, saves nothing", async () => {
    showBar();
    const code = screen.getByRole("button", { name: "VS Code" });
    const terminal = screen.getByRole("button", { name: "Terminal" });
    fireEvent.dragStart(code, { dataTransfer: {} });
    fireEvent.drop(code);
    fireEvent.dragStart(code, { dataTransfer: {} });
    fireEvent.dragEnd(code);
    fireEvent.drop(terminal);
    fireEvent.drop(terminal, { dataTransfer: { files: [new File(["x"], "a.txt")] } });
    await act(() => useDockStore.getState().fetchWorkspaces());
    expect(dockApi.saveConfig).not.toHaveBeenCalled();
  });

  it("a press on the panel itself moves the window; on an item, or with another button, it does not", () => {
    const drag = vi.spyOn(dockApi, "startDragWindow").mockResolvedValue();
    showBar();
    const panel = screen.getByTitle("Alternar Ambientes (Workspaces)").parentElement!;
    fireEvent.mouseDown(screen.getByRole("button", { name: "Terminal" }));
    fireEvent.mouseDown(panel, { button: 2 });
    expect(drag).not.toHaveBeenCalled();
    fireEvent.mouseDown(panel);
    fireEvent.mouseDown(screen.getByTitle("Clique e segure para arrastar o Dock para outro local ou monitor"));
    expect(drag).toHaveBeenCalledTimes(2);
  });

  it("is drawn once when every item fits: its first measure changes nothing", () => {
    let commits = 0;
    render(
      <Profiler id="bar" onRender={() => commits++}>
        <DockBar onOpenSettings={onOpenSettings} onAppContextMenu={onAppContextMenu} onDockContextMenu={onDockContextMenu} />
      </Profiler>,
    );
    expect(appNames()).toEqual(["VS Code", "Terminal", "Navegador"]);
    expect(commits).toBe(1);
  });

  it("asks for the open windows at once and every 4 s, and checks for updates at once", () => {
    vi.useFakeTimers();
    const { unmount } = showBar();
    expect(store.fetchOpenWindows).toHaveBeenCalledTimes(1);
    expect(store.checkForUpdates).toHaveBeenCalledTimes(1);
    act(() => vi.advanceTimersByTime(8_000));
    expect(store.fetchOpenWindows).toHaveBeenCalledTimes(3);
    act(() => vi.advanceTimersByTime(14_400_000 - 8_000));
    expect(store.checkForUpdates).toHaveBeenCalledTimes(2);
    const asked = store.fetchOpenWindows.mock.calls.length;
    unmount();
    act(() => vi.advanceTimersByTime(4_000));
    expect(store.fetchOpenWindows).toHaveBeenCalledTimes(asked);
  });

  it("draws the workspace's widgets after a separator; an unknown type draws nothing; a right-click on one opens the bar's menu", () => {
    const widgets = [
      { id: "w1", widget_type: "clock", size: "tile", title: "" },
      { id: "w2", widget_type: "calculator", size: "tile", title: "" },
      { id: "w3", widget_type: "pet", size: "tile", title: "" },
    ];
    loadStore({ ...store, workspaces: [{ ...WORK, widgets }], updateMetrics: vi.fn(async () => {}) });
    showBar();
    const clock = screen.getByTitle("Clique para abrir o calendário");
    const row = clock.closest(".gap-2")!;
    expect(row.children).toHaveLength(2);
    expect(row.children[1].firstElementChild).toHaveAttribute("title", expect.stringMatching(/^Mini Terminal/));
    fireEvent.contextMenu(clock);
    expect(onDockContextMenu).toHaveBeenCalledTimes(1);
  });

  it.each<[string, Partial<UpdateCheckResult> | null, boolean, string | null]>([
    ["no badge without an update", { has_update: false }, false, null],
    ["a pulsing badge for an update on offer", { has_update: true }, false, "Nova atualização disponível"],
    ["a green badge once it is downloaded", { has_update: true }, true, "Atualização pronta para reiniciar!"],
  ])("the settings button shows %s", (_case, updateInfo, isUpdateDownloaded, title) => {
    loadStore({ ...store, updateInfo: updateInfo as UpdateCheckResult, isUpdateDownloaded });
    showBar();
    const button = screen.getByTitle("Ajustes do Quorin Dock");
    fireEvent.click(button);
    expect(onOpenSettings).toHaveBeenCalledTimes(1);
    const badge = within(button).queryByTestId("update-badge");
    expect(badge?.getAttribute("title") ?? null).toBe(title);
  });
});
