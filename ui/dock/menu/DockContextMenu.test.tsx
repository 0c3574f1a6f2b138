import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../bridge/dockApi";
import { useDockStore } from "../../bridge/dockStore";
import { app, loadStore } from "../testFixtures";
import type { ContextMenuRequest } from "./contextMenuRequest";
import { DockContextMenu } from "./DockContextMenu";

const handlers = {
  onClose: vi.fn(),
  onOpenSettings: vi.fn(),
  onTogglePinApp: vi.fn(),
  onRemoveApp: vi.fn(),
  onLaunchApp: vi.fn(),
};
beforeEach(() => {
  Object.values(handlers).forEach((handler) => handler.mockClear());
  vi.spyOn(dockApi, "saveConfig").mockResolvedValue(null);
  loadStore();
});
afterEach(() => vi.restoreAllMocks());

const TERMINAL = app("term", "Terminal", "C:\\Windows\\wt.exe");
const showMenu = (data: ContextMenuRequest | null) => render(<DockContextMenu data={data} {...handlers} />);
const items = () => screen.getAllByRole("menuitem").map((item) => item.textContent);

describe("DockContextMenu", () => {
  it("draws nothing without a request", () => {
    showMenu(null);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("offers an application's four entries under its name", () => {
    showMenu({ type: "app", app: TERMINAL, x: 100, y: 300 });
    expect(screen.getByText("Terminal")).toHaveClass("uppercase");
    expect(items()).toEqual(["Abrir aplicativo", "📋Copiar caminho", "Desafixar da barra", "Remover deste ambiente"]);
  });

  it.each<[string, () => void]>([
    ["Abrir aplicativo", () => expect(handlers.onLaunchApp).toHaveBeenCalledWith("C:\\Windows\\wt.exe")],
    ["Desafixar da barra", () => expect(handlers.onTogglePinApp).toHaveBeenCalledWith("term")],
    ["Remover deste ambiente", () => expect(handlers.onRemoveApp).toHaveBeenCalledWith("term")],
    ["Ajustes do Dock...", () => expect(handlers.onOpenSettings).toHaveBeenCalledTimes(1)],
    ["Gerenciar Ambientes...", () => expect(handlers.onOpenSettings).toHaveBeenCalledTimes(1)],
  ])("%s runs its action and closes the menu", (label, check) => {
    showMenu(label.endsWith("...") ? { type: "dock", x: 10, y: 300 } : { type: "app", app: TERMINAL, x: 10, y: 300 });
    fireEvent.click(screen.getByText(label));
    check();
    expect(handlers.onClose).toHaveBeenCalledTimes(1);
  });

  it("copies the application's path to the clipboard", async () => {
    userEvent.setup(); // gives the page a clipboard
    showMenu({ type: "app", app: TERMINAL, x: 10, y: 300 });
    fireEvent.click(screen.getByText("Copiar caminho"));
    expect(await navigator.clipboard.readText()).toBe("C:\\Windows\\wt.exe");
    expect(handlers.onClose).toHaveBeenCalledTimes(1);
  });

  it.each<[string | null, string | null, string | null]>([
    ["C:\\Program Files\\Foo\\Foo.exe", "Foo", "C:\\Program Files\\Foo\\Foo.exe"],
    ["/opt/tools/run.EXE", "run.EXE", "/opt/tools/run.EXE"],
    ["C:\\Apps\\.exe", "App", "C:\\Apps\\.exe"],
    [null, null, null],
  ])("the bar's menu adds the picked file %j to the active workspace", async (picked, name, path) => {
    vi.spyOn(dockApi, "selectFile").mockResolvedValue(picked);
    showMenu({ type: "dock", x: 10, y: 300 });
    expect(items()).toEqual(["Adicionar Aplicativo (.exe)...", "Ajustes do Dock...", "Gerenciar Ambientes..."]);
    fireEvent.click(screen.getByText("Adicionar Aplicativo (.exe)..."));
    expect(handlers.onClose).toHaveBeenCalledTimes(1);
    expect(dockApi.selectFile).toHaveBeenCalledTimes(1);
    const added = () => useDockStore.getState().workspaces[0].pinned_apps.slice(3);
    await vi.waitFor(() =>
      expect(added()).toEqual(
        name === null ? [] : [expect.objectContaining({ name, exec_path: path, icon_name: "AppWindow", is_running: false })],
      ),
    );
  });

  it("opens beside the pointer once its size is known, above it on a bottom bar, and takes the focus", () => {
    vi.spyOn(HTMLElement.prototype, "offsetWidth", "get").mockReturnValue(180);
    vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(162);
    window.innerWidth = 1360;
    window.innerHeight = 480;
    showMenu({ type: "app", app: TERMINAL, x: 1300, y: 440 });
    expect(screen.getByRole("menu")).toHaveStyle({ left: `${1360 - 8 - 180}px`, top: `${440 - 4 - 162}px` });
    expect(screen.getByRole("menuitem", { name: "Abrir aplicativo" })).toHaveFocus();
  });

  it.each<[string, () => void]>([
    ["a press outside", () => fireEvent.mouseDown(document.body, { button: 2 })],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
  ])("closes on %s, not on a press inside", (_, end) => {
    showMenu({ type: "dock", x: 10, y: 300 });
    fireEvent.mouseDown(screen.getByRole("menu"));
    expect(handlers.onClose).not.toHaveBeenCalled();
    end();
    expect(handlers.onClose).toHaveBeenCalledTimes(1);
  });
});
