import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { CONFIG_CONFLICT, createDockApi, LIBRARY_CONFLICT } from "./dockApi";
import { builtInClipboardLibrary, builtInWorkspaces } from "./fixedRecords";
import { CLIPBOARD_LIBRARY_KEY, CONFIG_KEY } from "./pageStorage";
import { CONTRIBUTIONS_HOST, DEFAULT_GITHUB_USERNAME, UPDATE_PAGE_URL } from "./productSettings";
import type { Invoke } from "./shellFunctions";

const builtInConfig = { theme: "glass", auto_hide: false, bar_position: "bottom", workspaces: builtInWorkspaces() };
const outside = createDockApi(false, () => Promise.reject(new Error("no shell outside")));

/** A bridge inside the shell whose commands answer from a table; a missing command fails as the shell does. */
function inShell(answers: Record<string, unknown> = {}) {
  const calls: [string, unknown][] = [];
  const invoke = vi.fn(async (cmd: string, args?: Record<string, unknown>) => {
    calls.push([cmd, args]);
    if (cmd in answers) return answers[cmd];
    throw `Command ${cmd} not found`;
  }) as unknown as Invoke;
  return { api: createDockApi(true, async () => invoke), calls };
}

let errors: MockInstance;
let logs: MockInstance;
beforeEach(() => {
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
  logs = vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("outside the shell", () => {
  it("answers the fixed records", async () => {
    expect(await outside.getWorkspaces()).toEqual(builtInWorkspaces());
    expect(await outside.listMonitors()).toEqual([
      { index: 0, name: "Tela 1 (Principal)", width: 1920, height: 1080, is_current: true },
    ]);
    expect(await outside.checkFullscreenApp()).toBe(false);
    expect(await outside.getCursorInWindow()).toBeNull();
    expect(await outside.installUpdate("x")).toBe("Simulação de atualização concluída");
    expect(await outside.downloadUpdateSilent("x")).toBe("Simulação: download silencioso concluído");
    expect(await outside.checkForUpdates()).toEqual({
      current_version: "0.1.0",
      latest_version: "0.1.0",
      has_update: false,
      release_notes: "Você está usando a versão mais recente.",
      page_url: UPDATE_PAGE_URL,
      auto_update_enabled: false,
    });
    const metrics = await outside.getSystemMetrics();
    expect(Number.isInteger(metrics.cpu_usage) && metrics.cpu_usage >= 18 && metrics.cpu_usage <= 63).toBe(true);
    expect(await outside.launchApp("C:\\app.exe")).toBe("Iniciado: C:\\app.exe");
    expect(logs).toHaveBeenCalledWith("[Mock Launch]: C:\\app.exe");
    expect(errors).not.toHaveBeenCalled();
  });

  it("keeps the configuration in local storage", async () => {
    const config = { theme: "neon", auto_hide: true, bar_position: "top", workspaces: builtInWorkspaces().slice(1) };
    await outside.saveConfig(config);
    expect(JSON.parse(localStorage.getItem(CONFIG_KEY)!)).toEqual(config);
    expect(await outside.loadConfig()).toEqual(config);
  });

  it.each([
    ["nothing stored", null, false],
    ["a configuration without workspaces", JSON.stringify({ theme: "neon", workspaces: [] }), false],
    ["a value that is no object", "42", false],
    ["a damaged text", "{theme", true],
  ])("answers the minimal configuration for %s", async (_case, stored, damaged) => {
    if (stored !== null) localStorage.setItem(CONFIG_KEY, stored);
    expect(await outside.loadConfig()).toEqual({
      theme: "glass",
      auto_hide: false,
      bar_position: "bottom",
      workspaces: builtInWorkspaces(),
    });
    expect(errors.mock.calls.map((call) => call[0])).toEqual(damaged ? ["Erro ao ler do LocalStorage:"] : []);
  });

  it("keeps a clipboard library with a clip list and falls back to the built-in one otherwise", async () => {
    const library = { clips: [], collections: [{ id: "c", name: "C", color: "#000000" }] };
    await outside.saveClipboardLibrary(library);
    expect(await outside.loadClipboardLibrary()).toEqual(library);

    localStorage.setItem(CLIPBOARD_LIBRARY_KEY, JSON.stringify({ collections: [] }));
    expect(await outside.loadClipboardLibrary()).toEqual(builtInClipboardLibrary());

    localStorage.setItem(CLIPBOARD_LIBRARY_KEY, "[oops");
    expect(await outside.loadClipboardLibrary()).toEqual(builtInClipboardLibrary());
    expect(errors).toHaveBeenCalledWith("Erro ao ler biblioteca de clipboard do LocalStorage:", expect.any(SyntaxError));
  });

  it("asks for a file with the prompt; an empty or cancelled answer is none", async () => {
    const prompt = vi.fn().mockReturnValueOnce("D:\\tools\\x.exe").mockReturnValueOnce("").mockReturnValueOnce(null);
    vi.stubGlobal("prompt", prompt);
    expect(await outside.selectFile()).toBe("D:\\tools\\x.exe");
    expect(await outside.selectFile()).toBeNull();
    expect(await outside.selectFile()).toBeNull();
    expect(prompt).toHaveBeenCalledWith("Informe o caminho do executável (.exe):", "C:\\Program Files\\App\\app.exe");
  });

  it("opens the clipboard library as a page of its own", async () => {
    const open = vi.fn();
    vi.stubGlobal("open", open);
    await outside.openClipboardLibraryWindow();
    expect(open).toHaveBeenCalledWith("/?view=clipboard-library", "_blank", "width=1020,height=640");
  });
});

describe("inside the shell", () => {
  it("calls each command with its argument keys", async () => {
    const { api, calls } = inShell({
      position_dock_window: null,
      get_github_contributions: { total_contributions: 1, weeks: [], username: "ana" },
      save_clipboard_library: null,
      set_ignore_cursor_events: null,
      focus_window: null,
    });
    await api.positionDockWindow("top");
    await api.positionDockWindow("bottom", 1);
    await api.getGitHubContributions("ana");
    await api.saveClipboardLibrary({ clips: [], collections: [] });
    await api.setIgnoreCursorEvents(true);
    await api.focusWindow(-7);
    expect(calls).toEqual([
      ["position_dock_window", { position: "top", monitorIndex: null }],
      ["position_dock_window", { position: "bottom", monitorIndex: 1 }],
      ["get_github_contributions", { username: "ana" }],
      ["save_clipboard_library", { data: { clips: [], collections: [] } }],
      ["set_ignore_cursor_events", { ignore: true }],
      ["focus_window", { hwnd: -7 }],
    ]);
    expect(errors).not.toHaveBeenCalled();
  });

  it("falls back after a failed guarded command with one console line; a refused save still fails", async () => {
    const { api } = inShell({ get_workspaces: builtInWorkspaces().slice(0, 1) });
    const config = { theme: "dark", auto_hide: false, bar_position: "top", workspaces: builtInWorkspaces() };
    await expect(api.saveConfig(config)).rejects.toBe("Command save_config not found");
    expect(JSON.parse(localStorage.getItem(CONFIG_KEY)!)).toEqual(config);
    expect(errors).toHaveBeenLastCalledWith("Falha ao salvar configuração nativa:", "Command save_config not found");

    localStorage.clear();
    // The minimal configuration asks get_workspaces in its turn.
    expect((await api.loadConfig()).workspaces).toEqual(builtInWorkspaces().slice(0, 1));
    expect(errors).toHaveBeenLastCalledWith("Falha ao carregar configuração nativa:", "Command load_config not found");

    expect(await api.listOpenWindows()).toHaveLength(2);
    expect(errors).toHaveBeenLastCalledWith("Falha ao listar janelas:", "Command list_open_windows not found");
  });

  it("makes up nothing and saves nowhere else once the page's dock is gone", async () => {
    const lostText = "O Quorin Dock foi encerrado: esta página não está mais ligada a ele.";
    const gone = (() => Promise.reject(lostText)) as unknown as Invoke;
    const api = createDockApi(true, async () => gone, async () => true);
    const config = { ...builtInConfig, theme: "dark" };
    await expect(api.saveConfig(config)).rejects.toBe(lostText);
    await expect(api.saveClipboardLibrary({ clips: [], collections: [] })).rejects.toBe(lostText);
    await expect(api.loadConfig()).rejects.toBe(lostText);
    await expect(api.getSystemMetrics()).rejects.toBe(lostText);
    await expect(api.getGitHubContributions("ana")).rejects.toBe(lostText);
    expect(localStorage.getItem(CONFIG_KEY)).toBeNull();
    expect(localStorage.getItem(CLIPBOARD_LIBRARY_KEY)).toBeNull();
    expect(errors).not.toHaveBeenCalled();
  });

  it("hands saves to the shell one after another, each after the previous answered", async () => {
    const answers: (() => void)[] = [];
    const sent: number[] = [];
    const invoke = ((_cmd: string, args: { config: { icon_size: number } }) => {
      sent.push(args.config.icon_size);
      return new Promise<null>((done) => answers.push(() => done(null)));
    }) as unknown as Invoke;
    const api = createDockApi(true, async () => invoke);
    const config = (icon_size: number) => ({ ...builtInConfig, icon_size });
    const saves = [api.saveConfig(config(40)), api.saveConfig(config(42)), api.saveConfig(config(44))];
    await vi.waitFor(() => expect(sent).toEqual([40]));
    answers[0]();
    await vi.waitFor(() => expect(sent).toEqual([40, 42]));
    answers[1]();
    await vi.waitFor(() => expect(sent).toEqual([40, 42, 44]));
    answers[2]();
    await Promise.all(saves);
  });

  it("sends a save's revision when it has one and answers the dock's; a save laid over an older state only fails", async () => {
    const library = { clips: [], collections: [] };
    const config = { ...builtInConfig, theme: "dark" };
    const { api, calls } = inShell({ save_clipboard_library: 8, save_config: 3 });
    expect(await api.saveClipboardLibrary(library, 7)).toBe(8);
    expect(await api.saveConfig(config, 2)).toBe(3);
    await api.saveConfig(config, null);
    expect(calls).toEqual([
      ["save_clipboard_library", { data: library, revision: 7 }],
      ["save_config", { config, revision: 2 }],
      ["save_config", { config }],
    ]);

    const conflicts = createDockApi(true, async () => (async (cmd: string) => {
      throw cmd === "save_config" ? CONFIG_CONFLICT : LIBRARY_CONFLICT;
    }) as unknown as Invoke);
    await expect(conflicts.saveClipboardLibrary(library, 7)).rejects.toBe(LIBRARY_CONFLICT);
    await expect(conflicts.saveConfig(config, 2)).rejects.toBe(CONFIG_CONFLICT);
    expect(localStorage.getItem(CLIPBOARD_LIBRARY_KEY)).toBeNull();
    expect(localStorage.getItem(CONFIG_KEY)).toBeNull();
    expect(errors).not.toHaveBeenCalled();
  });

  it("asks whether another program holds a data file; outside the shell none is", async () => {
    const { api, calls } = inShell({ check_data_file_held: true });
    expect(await api.checkDataFileHeld("config.json")).toBe(true);
    expect(calls).toEqual([["check_data_file_held", { file: "config.json" }]]);
    expect(await outside.checkDataFileHeld("clipboard_library.json")).toBe(false);
  });

  it("answers null for the cursor after a failure, without a console line", async () => {
    expect(await inShell().api.getCursorInWindow()).toBeNull();
    expect(errors).not.toHaveBeenCalled();
  });

  it("writes the autostart and media lines after a successful command too", async () => {
    const { api } = inShell({ set_autostart: null });
    await api.setAutostart(true);
    await api.sendMediaCommand("next");
    expect(logs.mock.calls).toEqual([["[Autostart]: true"], ["[Media Command]: next"]]);
    expect(errors).toHaveBeenCalledWith("Falha ao enviar comando de mídia:", "Command send_media_command not found");
  });

  it("passes a direct command's failure on unchanged", async () => {
    await expect(inShell().api.launchApp("x.exe")).rejects.toBe("Command launch_app not found");
    await expect(inShell().api.openClipboardLibraryWindow()).rejects.toBe(
      "Command open_clipboard_library_window not found",
    );
  });

  it("turns a failed update check into an error with the command's text", async () => {
    await expect(inShell().api.checkForUpdates()).rejects.toThrow("Command check_for_updates not found");
    const silent = createDockApi(true, async () => (() => Promise.reject("")) as unknown as Invoke);
    await expect(silent.checkForUpdates()).rejects.toThrow("Erro ao verificar atualizações");
  });
});

describe("the contribution graph when the command is unavailable", () => {
  const day = (level?: number) => (level === undefined ? {} : { level, date: "2024-01-01" });

  it("keeps the levels of the last 36 days in groups of four", async () => {
    const contributions = [day(4), day(4), day(4), day(4), ...Array.from({ length: 36 }, (_, i) => day(i === 35 ? undefined : i % 5))];
    const fetchMock = vi.fn().mockResolvedValue(new Response(JSON.stringify({ total: { lastYear: 812 }, contributions })));
    vi.stubGlobal("fetch", fetchMock);
    const summary = await inShell().api.getGitHubContributions("");
    expect(fetchMock).toHaveBeenCalledWith(`https://${CONTRIBUTIONS_HOST}/v4/${DEFAULT_GITHUB_USERNAME}?y=last`);
    expect(summary.total_contributions).toBe(812);
    expect(summary.username).toBe(DEFAULT_GITHUB_USERNAME);
    expect(summary.weeks).toHaveLength(9);
    expect(summary.weeks[0]).toEqual([0, 1, 2, 3]);
    expect(summary.weeks[8]).toEqual([2, 3, 4, 0]);
  });

  it("does not pad a short year and reads a missing total as 0", async () => {
    vi.stubGlobal("fetch", vi.fn().mockResolvedValue(new Response(JSON.stringify({ contributions: [day(1), day(2)] }))));
    expect(await outside.getGitHubContributions("ana")).toEqual({ total_contributions: 0, weeks: [[1, 2]], username: "ana" });
  });

  it.each([
    ["an error status", () => Promise.resolve(new Response("{}", { status: 404 })), false],
    ["a request that fails", () => Promise.reject(new TypeError("Failed to fetch")), true],
    ["a body that is not JSON", () => Promise.resolve(new Response("<html>")), true],
  ])("answers the fixed summary after %s", async (_case, answer, logged) => {
    vi.stubGlobal("fetch", vi.fn(answer));
    const summary = await outside.getGitHubContributions("ana");
    expect(summary.total_contributions).toBe(49);
    expect(summary.weeks).toEqual([...Array.from({ length: 8 }, () => [0, 0, 0, 0]), [0, 0, 3, 0]]);
    expect(summary.username).toBe("ana");
    expect(errors.mock.calls.map((call) => call[0])).toEqual(logged ? ["Erro no fallback do GitHub:"] : []);
  });

  it("inside the shell answers no made-up figures: it fails with the back end's reason", async () => {
    vi.stubGlobal("fetch", vi.fn(() => Promise.reject(new TypeError("Failed to fetch"))));
    const refusing = createDockApi(true, async () => (() => Promise.reject("Nome de usuário GitHub inválido")) as unknown as Invoke);
    await expect(refusing.getGitHubContributions("joe.smith")).rejects.toThrow("Nome de usuário GitHub inválido");
  });

  it("keeps the account name to one path segment", async () => {
    const fetchMock = vi.fn().mockResolvedValue(new Response("{}", { status: 404 }));
    vi.stubGlobal("fetch", fetchMock);
    await outside.getGitHubContributions("../admin?x=1");
    expect(fetchMock).toHaveBeenCalledWith(`https://${CONTRIBUTIONS_HOST}/v4/..%2Fadmin%3Fx%3D1?y=last`);
  });
});
