import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from "vitest";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { listenToShell } from "../bridge/shellEvents";
import { ClipboardLibraryWindowRoot, type ClipboardLibraryViewProps } from "./ClipboardLibraryWindowRoot";
import type { ViewName } from "../bridge/resolveView";
import { RootView } from "./RootView";
import { loadWindowView } from "./windowViews";
import { SettingsWindowRoot } from "./SettingsWindowRoot";
import { useReloadOnEvents } from "../bridge/useReloadOnEvents";

vi.mock("../bridge/isInShell", () => ({ isInShell: true }));

// The shell's events, delivered by hand.
type Handler = (event: { event: string; payload: unknown }) => void;
const handlers = new Map<string, Set<Handler>>();
const dropped: string[] = [];
vi.mock("../bridge/shellEvents", () => ({
  listenToShell: vi.fn(async (event: string, handler: Handler) => {
    if (!handlers.has(event)) handlers.set(event, new Set());
    handlers.get(event)!.add(handler);
    return () => {
      handlers.get(event)!.delete(handler);
      dropped.push(event);
    };
  }),
}));
const emit = (event: string, payload: unknown = null) =>
  act(() => handlers.get(event)?.forEach((handler) => handler({ event, payload })));
const subscribed = () => vi.waitFor(() => expect(handlers.size).toBeGreaterThan(0));

let fetchWorkspaces: Mock<() => Promise<void>>;
beforeEach(() => {
  vi.mocked(listenToShell).mockClear();
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(dockApi, "listMonitors").mockResolvedValue([]);
  fetchWorkspaces = vi.fn(async () => useDockStore.setState({ isLoading: false }));
  useDockStore.setState({ ...useDockStore.getInitialState(), fetchWorkspaces }, true);
});
afterEach(() => {
  cleanup();
  handlers.clear();
  dropped.length = 0;
  vi.restoreAllMocks();
});

describe("SettingsWindowRoot", () => {
  it("reloads when first drawn, on settings-opened and on config-updated", async () => {
    const { unmount } = render(<SettingsWindowRoot />);
    await subscribed();
    expect(fetchWorkspaces).toHaveBeenCalledTimes(1);
    emit("settings-opened");
    expect(fetchWorkspaces).toHaveBeenCalledTimes(2);
    emit("config-updated");
    expect(fetchWorkspaces).toHaveBeenCalledTimes(3);
    unmount();
    // The panel's data-file notice listens to settings-opened too; nothing stays subscribed.
    expect(new Set(dropped)).toEqual(new Set(["settings-opened", "config-updated"]));
    expect(handlers.get("settings-opened")?.size).toBe(0);
    expect(handlers.get("config-updated")?.size).toBe(0);
  });

  it("fills the window and hides it through the back end on close", async () => {
    const close = vi.spyOn(dockApi, "closeSettingsWindow").mockResolvedValue();
    render(<SettingsWindowRoot />);
    expect(screen.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Fechar" }));
    expect(close).toHaveBeenCalledTimes(1);
    await subscribed();
  });
});

describe("ClipboardLibraryWindowRoot", () => {
  it("reloads the library on both library events and closes through the back end", async () => {
    const loadLibrary = vi.fn();
    const close = vi.spyOn(dockApi, "closeClipboardLibraryWindow").mockResolvedValue();
    const LibraryView = ({ isStandaloneWindow, onClose }: ClipboardLibraryViewProps) => (
      <button onClick={onClose}>{isStandaloneWindow ? "janela própria" : "sobreposição"}</button>
    );
    const { unmount } = render(<ClipboardLibraryWindowRoot loadLibrary={loadLibrary} LibraryView={LibraryView} />);
    await vi.waitFor(() => expect(handlers.size).toBe(2));
    emit("clipboard-library-opened");
    emit("clipboard-library-updated");
    expect(loadLibrary).toHaveBeenCalledTimes(3);
    fireEvent.click(screen.getByRole("button", { name: "janela própria" }));
    expect(close).toHaveBeenCalledTimes(1);
    unmount();
    expect(dropped.sort()).toEqual(["clipboard-library-opened", "clipboard-library-updated"]);
  });
});

describe("useReloadOnEvents", () => {
  function Reloading({ reload, inShell }: { reload: () => void; inShell: boolean }) {
    useReloadOnEvents(EVENTS, reload, inShell);
    return null;
  }
  const EVENTS = ["config-updated"];

  it("subscribes to nothing outside the shell", () => {
    const reload = vi.fn();
    render(<Reloading reload={reload} inShell={false} />);
    expect(reload).toHaveBeenCalledTimes(1);
    expect(listenToShell).not.toHaveBeenCalled();
  });

  it("drops a subscription that arrives after the view is gone", async () => {
    let arrive!: (unlisten: () => void) => void;
    vi.mocked(listenToShell).mockImplementationOnce(() => new Promise((done) => (arrive = done)));
    const { unmount } = render(<Reloading reload={() => {}} inShell />);
    unmount();
    const unlisten = vi.fn();
    arrive(unlisten);
    await vi.waitFor(() => expect(unlisten).toHaveBeenCalledTimes(1));
  });
});

describe("each window's view", () => {
  const draw = async (view: ViewName) => render(<RootView view={view} View={await loadWindowView(view)} />);

  it("the dock's view asks for the configuration once, before it is drawn, shows its loading text until it is in, and reloads on config-updated", async () => {
    fetchWorkspaces.mockImplementationOnce(async () => {});
    useDockStore.setState({ fetchOpenWindows: vi.fn(), checkForUpdates: vi.fn() });
    const View = await loadWindowView("main");
    expect(fetchWorkspaces).toHaveBeenCalledTimes(1);
    render(<RootView view="main" View={View} />);
    expect(screen.getByText("Carregando Quorin Dock...")).toBeInTheDocument();
    expect(document.querySelector("[data-view]")).toHaveAttribute("data-view", "main");
    await subscribed();
    emit("config-updated");
    expect(fetchWorkspaces).toHaveBeenCalledTimes(2);
    expect(screen.queryByText("Carregando Quorin Dock...")).toBeNull();
  });

  it("the settings window draws its root", async () => {
    await draw("settings");
    expect(screen.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeInTheDocument();
    await subscribed();
  });

  it("the clipboard-library window draws its root with the library view", async () => {
    await draw("clipboard-library");
    expect(screen.getByRole("heading", { name: "Biblioteca de Clipboard, OCR & Inline Shortcuts" })).toBeInTheDocument();
    await vi.waitFor(() =>
      expect([...handlers.keys()].sort()).toEqual(["clipboard-capture-refused", "clipboard-library-opened", "clipboard-library-updated"]),
    );
  });
});
