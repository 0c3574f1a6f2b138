import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PROJECT_REPOSITORY_URL } from "../../bridge/productSettings";
import { loadStore, WORK } from "../testFixtures";
import { CommandPalette } from "./CommandPalette";

const launchApp = vi.fn(async () => {});
const onClose = vi.fn();
const onOpenSettings = vi.fn();
beforeEach(() => {
  launchApp.mockClear();
  onClose.mockClear();
  onOpenSettings.mockClear();
  loadStore({ launchApp });
});
afterEach(() => vi.restoreAllMocks());

function openPalette() {
  render(<CommandPalette isOpen onClose={onClose} onOpenSettings={onOpenSettings} />);
  return screen.getByPlaceholderText("Digite para buscar apps, comandos ou faça contas (ex: 120 * 4)...");
}

const titles = () => screen.queryAllByRole("option").map((option) => option.querySelector(".font-semibold")!.textContent);
const selectedTitle = () =>
  screen.getAllByRole("option").find((option) => option.getAttribute("aria-selected") === "true")!.querySelector(".font-semibold")!
    .textContent;

describe("CommandPalette", () => {
  it("draws nothing while closed", () => {
    render(<CommandPalette isOpen={false} onClose={onClose} onOpenSettings={onOpenSettings} />);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each<[string, string[]]>([
    ["", ["Abrir Ajustes do Dock", "Repositório GitHub do Quorin Dock", "VS Code", "Terminal", "Navegador"]],
    ["apps", ["VS Code", "Terminal", "Navegador"]],
    ["  DOCK ", ["Abrir Ajustes do Dock", "Repositório GitHub do Quorin Dock"]],
    ["chrome.exe", ["Navegador"]],
    ["120 * 4", ["= 480"]],
    ["12", ["= 12"]],
  ])("the query %j lists %j", async (query, expected) => {
    const field = openPalette();
    if (query) await userEvent.type(field, query);
    expect(titles()).toEqual(expected);
  });

  it("lists the two fixed entries without pinned applications, and a plain message for no match", async () => {
    loadStore({ workspaces: [{ ...WORK, pinned_apps: [] }] });
    const field = openPalette();
    expect(titles()).toEqual(["Abrir Ajustes do Dock", "Repositório GitHub do Quorin Dock"]);
    await userEvent.type(field, "xyz");
    expect(screen.getByText('Nenhum comando ou aplicativo encontrado para "xyz"')).toBeInTheDocument();
  });

  it("lists the applications of the active workspace", () => {
    loadStore({ activeWorkspaceId: "personal" });
    openPalette();
    expect(titles()).toContain("Spotify");
    expect(titles()).not.toContain("VS Code");
  });

  it("moves the selection around the list with the arrows, and text resets it", async () => {
    const field = openPalette();
    expect(selectedTitle()).toBe("Abrir Ajustes do Dock");
    fireEvent.keyDown(field, { key: "ArrowUp" });
    expect(selectedTitle()).toBe("Navegador");
    fireEvent.keyDown(field, { key: "ArrowDown" });
    fireEvent.keyDown(field, { key: "ArrowDown" });
    expect(selectedTitle()).toBe("Repositório GitHub do Quorin Dock");
    await userEvent.type(field, "a");
    expect(selectedTitle()).toBe("Abrir Ajustes do Dock");
  });

  it("Enter on a calculation copies its result and closes", async () => {
    const user = userEvent.setup(); // gives the page a clipboard
    const field = openPalette();
    await user.type(field, "120 * 4");
    expect(screen.getByText("Resultado do cálculo: 120 * 4 (clique ou Enter para copiar)")).toBeInTheDocument();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(await navigator.clipboard.readText()).toBe("480");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each<[string, () => void]>([
    ["Abrir Ajustes do Dock", () => expect(onOpenSettings).toHaveBeenCalledTimes(1)],
    ["Repositório GitHub do Quorin Dock", () => expect(window.open).toHaveBeenCalledWith(PROJECT_REPOSITORY_URL, "_blank", "noopener,noreferrer")],
    ["Terminal", () => expect(launchApp).toHaveBeenCalledWith("wt.exe")],
  ])("a click on %s runs it and closes", (title, check) => {
    vi.spyOn(window, "open").mockReturnValue(null);
    openPalette();
    fireEvent.click(screen.getByText(title));
    check();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("Escape and a click beside the panel close it; a click in the panel does not", () => {
    const field = openPalette();
    fireEvent.click(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: "Escape" });
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("starts empty at each opening", async () => {
    const { rerender } = render(<CommandPalette isOpen onClose={onClose} onOpenSettings={onOpenSettings} />);
    await userEvent.type(screen.getByRole("textbox"), "apps");
    rerender(<CommandPalette isOpen={false} onClose={onClose} onOpenSettings={onOpenSettings} />);
    rerender(<CommandPalette isOpen onClose={onClose} onOpenSettings={onOpenSettings} />);
    expect(screen.getByRole("textbox")).toHaveValue("");
    expect(screen.getByRole("textbox")).toHaveFocus();
  });
});
