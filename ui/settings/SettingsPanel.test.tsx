import { act, fireEvent, render, screen, waitForElementToBeRemoved, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_SHORTCUTS } from "../bridge/defaultShortcuts";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { CONFIG_KEY } from "../bridge/pageStorage";
import type { AppConfig, MonitorInfo } from "../bridge/records";
import { SettingsPanel } from "./SettingsPanel";

// The panel runs against the real store and the bridge outside the shell, so every save lands in
// the page's local storage; `saved` answers once the page's saves have landed.
const stored = (): AppConfig => JSON.parse(localStorage.getItem(CONFIG_KEY) ?? "null");
const saved = async (): Promise<AppConfig> => {
  await act(() => useDockStore.getState().fetchWorkspaces());
  return stored();
};

async function renderPanel(props: Partial<Parameters<typeof SettingsPanel>[0]> = {}) {
  const onClose = vi.fn();
  const view = render(<SettingsPanel isOpen isStandaloneWindow onClose={onClose} {...props} />);
  // The monitor list arrives after the first draw.
  await screen.findByText("Monitor / Tela do Dock");
  return { ...view, onClose };
}

const openTab = (label: string) => fireEvent.click(screen.getByRole("tab", { name: label }));

beforeEach(async () => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  useDockStore.setState(useDockStore.getInitialState(), true);
  await useDockStore.getState().fetchWorkspaces();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("frame", () => {
  it("draws nothing while closed; its close button calls onClose", async () => {
    const { rerender, onClose, container } = await renderPanel();
    fireEvent.click(screen.getByRole("button", { name: "Fechar" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    rerender(<SettingsPanel isOpen={false} onClose={onClose} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("as an overlay, closes only through its close button", async () => {
    const { onClose } = await renderPanel({ isStandaloneWindow: false });
    const card = screen.getByRole("heading", { name: "Ajustes do Quorin Dock" }).closest("header")!.parentElement!;
    fireEvent.click(card.parentElement!);
    fireEvent.click(card);
    expect(onClose).not.toHaveBeenCalled();
    expect(card).toHaveClass("max-w-4xl");
    expect(card.parentElement).toHaveClass("fixed", "inset-0", "z-50");
  });

  it.each([
    ["Aparência", "Tema Visual"],
    ["Ambientes", "Ambientes Configurados"],
    ["Widgets", "Catálogo de Widgets"],
    ["Atalhos", "Atalhos Globais do Sistema"],
    ["Segurança", "Garantias de Segurança"],
  ])("the tab %s shows %s", async (tab, heading) => {
    await renderPanel();
    openTab(tab);
    expect(screen.getByRole("tab", { name: tab })).toHaveAttribute("aria-selected", "true");
    expect(within(screen.getByRole("tabpanel")).getByRole("heading", { name: heading })).toBeInTheDocument();
  });

  it("moves between tabs with the arrow keys, Home and End; only the chosen tab is a Tab stop", async () => {
    await renderPanel();
    const tab = (label: string) => screen.getByRole("tab", { name: label });
    tab("Aparência").focus();
    for (const [key, label] of [
      ["ArrowUp", "Atualizações"],
      ["ArrowDown", "Aparência"],
      ["ArrowDown", "Ambientes"],
      ["End", "Atualizações"],
      ["Home", "Aparência"],
    ]) {
      fireEvent.keyDown(document.activeElement!, { key });
      expect(tab(label)).toHaveFocus();
      expect(tab(label)).toHaveAttribute("aria-selected", "true");
      expect(screen.getAllByRole("tab").filter((t) => t.tabIndex === 0)).toEqual([tab(label)]);
    }
  });

  it("marks the updates tab while an update is on offer", async () => {
    await renderPanel();
    expect(screen.queryByTestId("update-dot")).toBeNull();
    const offer = { ...(await dockApi.checkForUpdates()), has_update: true };
    act(() => useDockStore.setState({ updateInfo: offer }));
    expect(within(screen.getByRole("tab", { name: "Atualizações" })).getByTestId("update-dot")).toBeInTheDocument();
  });
});

describe("appearance", () => {
  it("saves the theme, the icon size and the switches", async () => {
    await renderPanel();
    fireEvent.click(screen.getByRole("button", { name: /Cyber Neon/ }));
    expect((await saved()).theme).toBe("neon");
    expect(screen.getByRole("button", { name: /Cyber Neon/ })).toHaveAttribute("aria-pressed", "true");

    fireEvent.click(screen.getByRole("button", { name: "Mini (24px)" }));
    expect((await saved()).icon_size).toBe(24);
    fireEvent.change(screen.getByRole("slider", { name: "Tamanho dos ícones" }), { target: { value: "40" } });
    expect((await saved()).icon_size).toBe(40);
    expect(screen.getByText("40px", { selector: "span.font-mono" })).toBeInTheDocument();

    fireEvent.click(screen.getByRole("switch", { name: "Ocultar Automaticamente (Auto-Hide)" }));
    expect((await saved()).auto_hide).toBe(true);
    fireEvent.click(screen.getByRole("switch", { name: "Iniciar com o Windows" }));
    await vi.waitFor(() => expect(stored()?.autostart).toBe(true));
    expect(screen.getByRole("switch", { name: "Iniciar com o Windows" })).toHaveAttribute("aria-checked", "true");
  });

  it("places the dock on the selected monitor", async () => {
    const monitors: MonitorInfo[] = [
      { index: 0, name: "DELL U2720Q", width: 3840, height: 2160, is_current: false },
      { index: 1, name: "Tela 2", width: 1920, height: 1080, is_current: true },
    ];
    vi.spyOn(dockApi, "listMonitors").mockResolvedValue(monitors);
    const position = vi.spyOn(dockApi, "positionDockWindow");
    await renderPanel();
    const second = screen.getByRole("button", { name: /Tela 2\s*1920x1080/ });
    expect(second).toHaveAttribute("aria-pressed", "true");

    fireEvent.click(screen.getByRole("button", { name: "Superior" }));
    expect(position.mock.calls).toEqual([["top"], ["top", 1]]);
    expect((await saved()).bar_position).toBe("top");

    localStorage.clear();
    fireEvent.click(screen.getByRole("button", { name: /DELL U2720Q/ }));
    expect(position).toHaveBeenLastCalledWith("top", 0);
    expect(screen.getByRole("button", { name: /DELL U2720Q/ })).toHaveAttribute("aria-pressed", "true");
    expect(await saved()).toBeNull();
  });

  it("hides the monitor section while the list is empty", async () => {
    vi.spyOn(dockApi, "listMonitors").mockResolvedValue([]);
    render(<SettingsPanel isOpen isStandaloneWindow onClose={() => {}} />);
    await vi.waitFor(() => expect(dockApi.listMonitors).toHaveBeenCalled());
    expect(screen.queryByText("Monitor / Tela do Dock")).toBeNull();
  });
});

describe("workspaces and widgets", () => {
  it("lists the workspaces and chooses the one the catalogue edits, without saving", async () => {
    await renderPanel();
    openTab("Ambientes");
    const work = screen.getByRole("button", { name: /Trabalho/ });
    expect(work).toHaveTextContent("3 apps fixados · 6 widgets");
    expect(within(work).getByText("Ativo")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: /Pessoal/ }));
    expect(useDockStore.getState().activeWorkspaceId).toBe("personal");
    expect(await saved()).toBeNull();

    openTab("Widgets");
    expect(screen.getByRole("button", { name: /Clima ao Vivo.*Ativo/ })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: /Relógio & Calendário.*Adicionar/ }));
    const personal = (await saved()).workspaces.find((w) => w.id === "personal")!;
    expect(personal.widgets.at(-1)).toMatchObject({ widget_type: "clock", size: "tile", title: "Relógio & Calendário" });
    expect(screen.getByRole("button", { name: /Relógio & Calendário.*Ativo/ })).toBeInTheDocument();
  });

  const fieldNamed = (field: string) =>
    screen.getByRole(field === "Minutos do Pomodoro" ? "spinbutton" : "textbox", { name: field }) as HTMLInputElement;
  const saveField = (input: HTMLInputElement) =>
    fireEvent.click(within(input.closest("form")!).getByRole("button", { name: "Salvar" }));

  it.each([
    ["  ana  ", "Usuário do GitHub", { github_username: "ana" }, "ana", null],
    ["@@octo-cat", "Usuário do GitHub", { github_username: "octo-cat" }, "octo-cat", null],
    ["  Recife ", "Cidade", { weather_city: "Recife" }, "Recife", null],
    ["   ", "Cidade", { weather_city: "" }, "São Paulo", null],
    ["", "Minutos do Pomodoro", { pomodoro_minutes: 25 }, "25", null],
    ["0", "Minutos do Pomodoro", { pomodoro_minutes: 25 }, "25", null],
    ["42.6", "Minutos do Pomodoro", { pomodoro_minutes: 43 }, "43", "Ajustado para 43 minutos: o ciclo é um número inteiro de 5 a 90."],
    ["-5", "Minutos do Pomodoro", { pomodoro_minutes: 5 }, "5", "Ajustado para 5 minutos: o ciclo é um número inteiro de 5 a 90."],
    ["9999", "Minutos do Pomodoro", { pomodoro_minutes: 90 }, "90", "Ajustado para 90 minutos: o ciclo é um número inteiro de 5 a 90."],
  ])("saves %j typed in the field %s, then the field shows what was kept", async (typed, field, expected, shown, note) => {
    await renderPanel();
    openTab("Widgets");
    const input = fieldNamed(field);
    fireEvent.change(input, { target: { value: typed } });
    expect(await saved()).toBeNull();
    saveField(input);
    expect(await saved()).toMatchObject(expected);
    expect(input.value).toBe(shown);
    if (note) expect(input).toHaveAccessibleDescription(note);
    else expect(input).not.toHaveAttribute("aria-describedby");
    expect(input).not.toHaveAttribute("aria-invalid");
  });

  it("says so when the back end refuses a save and shows the stored value again, until a save succeeds", async () => {
    const refusal = "Falha ao salvar arquivo de configuração: disco cheio";
    vi.spyOn(dockApi, "saveConfig").mockRejectedValueOnce(refusal).mockResolvedValue();
    await renderPanel();
    const theme = screen.getByRole("button", { name: /Cyber Neon/ });
    fireEvent.click(theme);
    expect(await screen.findByRole("alert")).toHaveTextContent(refusal);
    expect(theme).toHaveAttribute("aria-pressed", "false");
    expect(screen.getByRole("button", { name: /Glass/ })).toHaveAttribute("aria-pressed", "true");
    fireEvent.click(theme);
    await waitForElementToBeRemoved(() => screen.queryByRole("alert"));
    expect(theme).toHaveAttribute("aria-pressed", "true");

    // A field shows its stored value again too.
    vi.mocked(dockApi.saveConfig).mockRejectedValueOnce(refusal);
    openTab("Widgets");
    const city = screen.getByRole("textbox", { name: "Cidade" });
    fireEvent.change(city, { target: { value: "Recife" } });
    fireEvent.click(within(city.closest("form")!).getByRole("button", { name: "Salvar" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(refusal);
    expect(city).toHaveValue("São Paulo");
  });

  it("a save keeps what another window stored, and the panel learns it keeping its tab and a field being typed", async () => {
    await renderPanel();
    openTab("Widgets");
    fireEvent.change(screen.getByRole("textbox", { name: "Cidade" }), { target: { value: "Belé" } });
    // The bar removed an app from the work space since the panel loaded.
    const config = await dockApi.loadConfig();
    const work = config.workspaces.find((w) => w.id === "work")!;
    await dockApi.saveConfig({ ...config, workspaces: config.workspaces.map((w) => (w === work ? { ...w, pinned_apps: w.pinned_apps.slice(1) } : w)) });

    fireEvent.click(screen.getByRole("button", { name: /Cotas de IA.*Ativo/ }));
    const stored = (await saved()).workspaces.find((w) => w.id === "work")!;
    expect(stored.pinned_apps).toHaveLength(2);
    expect(stored.widgets.some((w) => w.widget_type === "ai-quota")).toBe(false);
    // What config-updated brings is loaded; the tab and the typed text stay.
    expect(screen.getByRole("tab", { name: "Widgets" })).toHaveAttribute("aria-selected", "true");
    expect(screen.getByRole("textbox", { name: "Cidade" })).toHaveValue("Belé");
    openTab("Ambientes");
    expect(screen.getByRole("button", { name: /Trabalho/ })).toHaveTextContent("2 apps fixados · 5 widgets");

    // A capture under way stays through a reload too.
    openTab("Atalhos");
    const toggleDock = screen.getByRole("button", { name: /^Atalho: Exibir \/ Ocultar Barra do Dock: / });
    fireEvent.click(toggleDock);
    await act(() => useDockStore.getState().fetchWorkspaces());
    expect(toggleDock).toHaveTextContent("Pressione as teclas...");
  });

  it("refuses an account the contribution fetch would refuse, says so next to the field and keeps the saved one", async () => {
    await renderPanel();
    openTab("Widgets");
    const input = fieldNamed("Usuário do GitHub");
    fireEvent.change(input, { target: { value: "joe.smith" } });
    saveField(input);
    expect(await saved()).toBeNull();
    expect(input.value).toBe("quorin");
    expect(input).toHaveAttribute("aria-invalid", "true");
    expect(input).toHaveAccessibleDescription(
      "Nome de usuário GitHub inválido: “joe.smith”. Use apenas letras, números e hífen.",
    );
    fireEvent.change(input, { target: { value: "joe-smith" } });
    expect(input).not.toHaveAttribute("aria-invalid");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows the account's profile address and fills the fields from the configuration when it arrives", async () => {
    useDockStore.setState(useDockStore.getInitialState(), true);
    localStorage.setItem(
      CONFIG_KEY,
      JSON.stringify({ ...stored(), ...(await dockApi.loadConfig()), github_username: "bia", pomodoro_minutes: 50 }),
    );
    render(<SettingsPanel isOpen isStandaloneWindow onClose={() => {}} />);
    openTab("Widgets");
    expect(screen.getByRole("textbox", { name: "Usuário do GitHub" })).toHaveValue("quorin");
    await act(() => useDockStore.getState().fetchWorkspaces());
    expect(screen.getByRole("textbox", { name: "Usuário do GitHub" })).toHaveValue("bia");
    expect(screen.getByRole("spinbutton", { name: "Minutos do Pomodoro" })).toHaveValue(50);
    expect(screen.getByText("github.com/bia")).toBeInTheDocument();

    // A later reload redraws what reads the store but leaves the fields as the user left them.
    fireEvent.change(screen.getByRole("textbox", { name: "Usuário do GitHub" }), { target: { value: "rascunho" } });
    await act(() => useDockStore.getState().fetchWorkspaces());
    expect(screen.getByRole("textbox", { name: "Usuário do GitHub" })).toHaveValue("rascunho");
  });
});

describe("shortcut capture", () => {
  // A shortcut button is named by its row and by the combination it shows.
  const row = (title: string) => screen.getByRole("button", { name: (name) => name.startsWith(`Atalho: ${title}: `) });
  const confirmationShown = () => !screen.getByRole("status").classList.contains("invisible");
  const QUICK = "Quick Paste Anywhere (Colagem Rápida & OCR)";
  const DOCK = "Exibir / Ocultar Barra do Dock";

  it("records the pressed combination, saves it and confirms for 2.2 s", async () => {
    await renderPanel();
    openTab("Atalhos");
    vi.useFakeTimers();
    const otherHandler = vi.fn();
    window.addEventListener("keydown", otherHandler);

    fireEvent.click(row(QUICK));
    expect(row(QUICK)).toHaveTextContent("Pressione as teclas...");
    fireEvent.keyDown(document.body, { key: "Shift", code: "ShiftLeft", shiftKey: true });
    expect(row(QUICK)).toHaveTextContent("Pressione as teclas...");
    const press = fireEvent.keyDown(document.body, { key: "K", code: "KeyK", ctrlKey: true, shiftKey: true });

    expect(press).toBe(false); // the default action was cancelled
    expect(otherHandler).not.toHaveBeenCalled();
    expect(row(QUICK)).toHaveTextContent("Ctrl+Shift+K");
    expect((await saved()).shortcuts).toEqual({ ...DEFAULT_SHORTCUTS, quick_paste: "Ctrl+Shift+K" });
    expect(row(QUICK)).toHaveAccessibleName(`Atalho: ${QUICK}: Ctrl+Shift+K`);
    expect(screen.getByRole("status")).toHaveTextContent("Atalho global atualizado e registrado no Windows imediatamente!");
    expect(confirmationShown()).toBe(true);

    act(() => vi.advanceTimersByTime(2199));
    expect(confirmationShown()).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(confirmationShown()).toBe(false);

    // The listener is gone once the capture ended.
    fireEvent.keyDown(document.body, { key: "J", code: "KeyJ", ctrlKey: true });
    expect(otherHandler).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", otherHandler);
  });

  it("ends a capture on Escape, a second click or another row, changing nothing", async () => {
    await renderPanel();
    openTab("Atalhos");
    fireEvent.click(row(QUICK));
    fireEvent.keyDown(document.body, { key: "Escape", code: "Escape" });
    expect(row(QUICK)).toHaveTextContent("Ctrl+Alt+V");

    fireEvent.click(row(QUICK));
    fireEvent.click(row(QUICK));
    expect(row(QUICK)).toHaveTextContent("Ctrl+Alt+V");

    fireEvent.click(row(QUICK));
    fireEvent.click(row(DOCK));
    expect(row(QUICK)).toHaveTextContent("Ctrl+Alt+V");
    fireEvent.keyDown(document.body, { key: "F9", code: "F9" });
    expect(row(DOCK)).toHaveTextContent("F9");
    expect((await saved()).shortcuts).toEqual({ ...DEFAULT_SHORTCUTS, toggle_dock: "F9" });
    expect(confirmationShown()).toBe(true);
  });

  it("refuses a combination that another action holds, says which, and keeps the old one", async () => {
    await renderPanel();
    openTab("Atalhos");
    fireEvent.click(row(DOCK));
    fireEvent.keyDown(document.body, { key: "v", code: "KeyV", ctrlKey: true, altKey: true });

    expect(row(DOCK)).toHaveTextContent("Ctrl+Alt+Space");
    expect((await saved())?.shortcuts ?? DEFAULT_SHORTCUTS).toEqual(DEFAULT_SHORTCUTS);
    expect(screen.getByRole("alert")).toHaveTextContent(`Ctrl+Alt+V já é o atalho de "${QUICK}". O atalho anterior foi mantido.`);
    expect(row(DOCK)).toHaveAccessibleDescription(`Ctrl+Alt+V já é o atalho de "${QUICK}". O atalho anterior foi mantido.`);
    expect(confirmationShown()).toBe(false);

    // The next capture takes the refusal away; a free combination is then saved and confirmed.
    fireEvent.click(row(DOCK));
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.keyDown(document.body, { key: "F9", code: "F9" });
    expect((await saved()).shortcuts).toEqual({ ...DEFAULT_SHORTCUTS, toggle_dock: "F9" });
    expect(confirmationShown()).toBe(true);
  });

  it.each([
    ["a recorded combination", () => {
      fireEvent.click(row(DOCK));
      fireEvent.keyDown(document.body, { key: "F9", code: "F9" });
    }],
    ["Restaurar Padrões", () => fireEvent.click(screen.getByRole("button", { name: "Restaurar Padrões" }))],
  ])("confirms %s only once its save was stored, never beside a refusal", async (_case, change) => {
    await renderPanel();
    openTab("Atalhos");
    const answers: Array<(refusal?: string) => void> = [];
    vi.spyOn(dockApi, "saveConfig").mockImplementation(
      () => new Promise((done, fail) => answers.push((refusal) => (refusal ? fail(refusal) : done()))),
    );

    change();
    await vi.waitFor(() => expect(answers).toHaveLength(1));
    expect(confirmationShown()).toBe(false);
    await act(async () => answers[0]("Falha ao salvar arquivo de configuração: disco cheio"));
    expect(screen.getByRole("alert")).toHaveTextContent("Falha ao salvar arquivo de configuração: disco cheio");
    expect(confirmationShown()).toBe(false);

    change();
    await vi.waitFor(() => expect(answers).toHaveLength(2));
    expect(confirmationShown()).toBe(false);
    await act(async () => answers[1]());
    expect(confirmationShown()).toBe(true);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("ends a capture on Tab without recording it, and lets the focus move on", async () => {
    await renderPanel();
    openTab("Atalhos");
    fireEvent.click(row(QUICK));
    const press = fireEvent.keyDown(document.body, { key: "Tab", code: "Tab" });
    expect(press).toBe(true); // the browser moves the focus as usual
    expect(row(QUICK)).toHaveTextContent("Ctrl+Alt+V");
    expect((await saved())?.shortcuts ?? DEFAULT_SHORTCUTS).toEqual(DEFAULT_SHORTCUTS);
    expect(confirmationShown()).toBe(false);
  });

  it("shows a row's default while its text is empty and restores every default", async () => {
    useDockStore.setState({ shortcuts: { ...DEFAULT_SHORTCUTS, settings: "", quick_paste: "Win+V" } });
    await renderPanel();
    openTab("Atalhos");
    expect(row("Ajustes do Quorin Dock")).toHaveTextContent("Ctrl+Alt+S");
    expect(screen.getByText("(Padrão: Ctrl+Alt+V)")).toBeInTheDocument();
    fireEvent.click(row(QUICK));
    fireEvent.click(screen.getByRole("button", { name: "Restaurar Padrões" }));
    expect(row(QUICK)).toHaveTextContent("Ctrl+Alt+V");
    expect((await saved()).shortcuts).toEqual(DEFAULT_SHORTCUTS);
    expect(confirmationShown()).toBe(true);
  });

  it("opens the clipboard library", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await renderPanel();
    openTab("Atalhos");
    await userEvent.click(screen.getByRole("button", { name: "Abrir Biblioteca" }));
    expect(open).toHaveBeenCalledWith("/?view=clipboard-library", "_blank", "width=1020,height=640");
  });
});
