import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { DEFAULT_SHORTCUTS } from "./defaultShortcuts";
import { CONFIG_CONFLICT, createDockApi, type DockApi } from "./dockApi";
import { createDockStore } from "./dockStore";
import { builtInWorkspaces } from "./fixedRecords";
import { DEFAULT_GITHUB_USERNAME } from "./productSettings";
import type { AppConfig, UpdateCheckResult, Workspace } from "./records";
import type { Revised, Revision } from "./revisions";
import { editedMembers, toAppConfig } from "./toAppConfig";

/** The outside-the-shell bridge with every operation spied on, so each test overrides what it needs. */
function fakeApi(overrides: Partial<DockApi> = {}): DockApi {
  const api = { ...createDockApi(false), ...overrides };
  for (const key of Object.keys(api) as (keyof DockApi)[]) {
    if (!vi.isMockFunction(api[key])) vi.spyOn(api, key);
  }
  return api;
}

const workspaces = (): Workspace[] => builtInWorkspaces();

function storeWith(api: DockApi, state: Partial<ReturnType<ReturnType<typeof createDockStore>["getState"]>> = {}) {
  const store = createDockStore(api);
  store.setState({ workspaces: workspaces(), activeWorkspaceId: "work", ...state });
  return store;
}

const savedConfigs = (api: DockApi) => vi.mocked(api.saveConfig).mock.calls.map((call) => call[0]);

let errors: MockInstance;
beforeEach(() => {
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("toAppConfig", () => {
  const state = {
    workspaces: [],
    theme: "neon",
    barPosition: "top",
    autoHide: true,
    iconSize: 36,
    autostart: false,
    githubUsername: "ana",
    weatherCity: "Recife",
    pomodoroMinutes: 30,
    shortcuts: { ...DEFAULT_SHORTCUTS },
  };

  it("sends ten members in the record's order and never the two the interface does not edit", () => {
    expect(Object.keys(toAppConfig(state))).toEqual([
      "theme",
      "bar_position",
      "auto_hide",
      "icon_size",
      "autostart",
      "github_username",
      "weather_city",
      "pomodoro_minutes",
      "shortcuts",
      "workspaces",
    ]);
  });

  it("lays the patch over the state's members", () => {
    expect(toAppConfig(state, { theme: "dark", icon_size: 56 })).toMatchObject({ theme: "dark", icon_size: 56, bar_position: "top" });
  });
});

describe("fetchWorkspaces", () => {
  const base: AppConfig = { theme: "dark", auto_hide: true, bar_position: "top", workspaces: workspaces().slice(1) };

  it.each<[string, Partial<AppConfig>, Record<string, unknown>]>([
    ["a full configuration", { icon_size: 56, autostart: true, github_username: "ana", weather_city: "Recife", pomodoro_minutes: 40 },
      { theme: "dark", barPosition: "top", autoHide: true, iconSize: 56, autostart: true, githubUsername: "ana", weatherCity: "Recife", pomodoroMinutes: 40 }],
    ["zeros and empty texts", { theme: "", bar_position: "", icon_size: 0, github_username: "", weather_city: "", pomodoro_minutes: 0 },
      { theme: "glass", barPosition: "bottom", iconSize: 48, githubUsername: DEFAULT_GITHUB_USERNAME, weatherCity: "São Paulo", pomodoroMinutes: 25 }],
    ["absent and null members", { icon_size: null, autostart: null, github_username: null, weather_city: undefined, shortcuts: null },
      { iconSize: 48, autostart: false, githubUsername: DEFAULT_GITHUB_USERNAME, weatherCity: "São Paulo", shortcuts: DEFAULT_SHORTCUTS }],
    ["some shortcuts", { shortcuts: { quick_paste: "Win+V", settings: "" } },
      { shortcuts: { ...DEFAULT_SHORTCUTS, quick_paste: "Win+V", settings: "" } }],
  ])("loads %s", async (_case, members, expected) => {
    const store = storeWith(fakeApi({ loadConfig: vi.fn().mockResolvedValue({ ...base, ...members }) }), { activeWorkspaceId: "work" });
    await store.getState().fetchWorkspaces();
    expect(store.getState()).toMatchObject({ ...expected, workspaces: base.workspaces, activeWorkspaceId: "personal", isLoading: false });
  });

  it("takes the built-in workspaces when the configuration has none", async () => {
    const api = fakeApi({ loadConfig: vi.fn().mockResolvedValue({ ...base, workspaces: [] }), getWorkspaces: vi.fn().mockResolvedValue([]) });
    const store = storeWith(api, { activeWorkspaceId: "personal" });
    await store.getState().fetchWorkspaces();
    expect(store.getState()).toMatchObject({ workspaces: [], activeWorkspaceId: "work", theme: "dark" });
    expect(api.getWorkspaces).toHaveBeenCalledTimes(1);
  });

  it("keeps the other fields when loading fails", async () => {
    const api = fakeApi({ loadConfig: vi.fn().mockRejectedValue(new Error("quebrado")) });
    const store = storeWith(api, { theme: "neon", workspaces: [] });
    await store.getState().fetchWorkspaces();
    expect(store.getState()).toMatchObject({ theme: "neon", workspaces: workspaces(), activeWorkspaceId: "work", isLoading: false });
    expect(errors).toHaveBeenCalledWith("Erro ao carregar configurações:", expect.any(Error));
  });

  it("never saves", async () => {
    const api = fakeApi();
    await storeWith(api).getState().fetchWorkspaces();
    expect(api.saveConfig).not.toHaveBeenCalled();
  });
});

describe("setters save their change over the stored configuration", () => {
  type Store = ReturnType<typeof storeWith>;
  // What another window stored since this page loaded: another theme, an app removed from the bar.
  const stored = (): AppConfig => ({
    theme: "dark",
    auto_hide: false,
    bar_position: "bottom",
    pause_in_fullscreen: true,
    shortcuts: { ...DEFAULT_SHORTCUTS },
    workspaces: workspaces().map((w) => (w.id === "work" ? { ...w, pinned_apps: w.pinned_apps.slice(1) } : w)),
  });
  it.each<[string, (s: Store) => unknown, Partial<AppConfig>]>([
    ["setTheme", (s) => s.getState().setTheme("neon"), { theme: "neon" }],
    ["setIconSize", (s) => s.getState().setIconSize(22), { icon_size: 22 }],
    ["toggleAutoHide", (s) => s.getState().toggleAutoHide(), { auto_hide: true }],
    ["setGithubUsername", (s) => s.getState().setGithubUsername("ana"), { github_username: "ana" }],
    ["setWeatherCity", (s) => s.getState().setWeatherCity("Belém"), { weather_city: "Belém" }],
    ["setPomodoroMinutes", (s) => s.getState().setPomodoroMinutes(50), { pomodoro_minutes: 50 }],
    ["setShortcuts", (s) => s.getState().setShortcuts({ ...DEFAULT_SHORTCUTS, toggle_dock: "F9" }), { shortcuts: { ...DEFAULT_SHORTCUTS, toggle_dock: "F9" } }],
    ["resetShortcuts", (s) => s.getState().resetShortcuts(), { shortcuts: DEFAULT_SHORTCUTS }],
    ["toggleAutostart", (s) => s.getState().toggleAutostart(), { autostart: true }],
  ])("%s", async (_action, act, changed) => {
    const api = fakeApi({ loadConfig: vi.fn(async () => stored()), loadStoredConfig: vi.fn(async () => stored()) });
    const store = storeWith(api, { shortcuts: { ...DEFAULT_SHORTCUTS, quick_paste: "Win+V" } });
    await act(store);
    await vi.waitFor(() => expect(savedConfigs(api)).toEqual([{ ...editedMembers(stored()), ...changed }]));
    expect(Object.keys(savedConfigs(api)[0])).toEqual(Object.keys(toAppConfig(store.getState())));
  });

  it("saves one after another, each over what the one before stored", async () => {
    const api = fakeApi();
    const store = storeWith(api);
    store.getState().setTheme("neon");
    store.getState().removeAppFromWorkspace("browser");
    store.getState().setIconSize(36);
    await store.getState().fetchWorkspaces();
    expect(savedConfigs(api)).toHaveLength(3);
    expect(savedConfigs(api)[2]).toMatchObject({ theme: "neon", icon_size: 36 });
    expect(savedConfigs(api)[2].workspaces[0].pinned_apps.map((a) => a.id)).toEqual(["code", "terminal"]);
  });

  it("after a refused save the fields show the stored values again, and the refusal stays until a save succeeds", async () => {
    const api = fakeApi({ loadConfig: vi.fn(async () => stored()), loadStoredConfig: vi.fn(async () => stored()) });
    vi.mocked(api.saveConfig).mockRejectedValueOnce("Falha ao salvar arquivo de configuração: disco cheio");
    const store = storeWith(api, { isLoading: false, activeWorkspaceId: "personal" });
    store.getState().setTheme("neon");
    expect(store.getState().theme).toBe("neon");
    await store.getState().fetchWorkspaces();
    expect(store.getState()).toMatchObject({ theme: "dark", activeWorkspaceId: "personal", configSaveProblem: { text: "Falha ao salvar arquivo de configuração: disco cheio" } });
    store.getState().setTheme("neon");
    await store.getState().fetchWorkspaces();
    expect(store.getState().configSaveProblem).toBeNull();
  });

  it("an empty account or city is saved empty and shown at once as the default it loads back as", async () => {
    const api = fakeApi();
    const store = storeWith(api, { githubUsername: "ana", weatherCity: "Belém" });
    store.getState().setGithubUsername("");
    store.getState().setWeatherCity("");
    expect(store.getState()).toMatchObject({ githubUsername: DEFAULT_GITHUB_USERNAME, weatherCity: "São Paulo" });
    await store.getState().fetchWorkspaces();
    expect(savedConfigs(api)[0]).toMatchObject({ github_username: "" });
    expect(savedConfigs(api)[1]).toMatchObject({ weather_city: "" });
  });

  it("setShortcuts and resetShortcuts answer once their save is done, stored or refused", async () => {
    const api = fakeApi();
    const store = storeWith(api);
    await store.getState().setShortcuts({ ...DEFAULT_SHORTCUTS, settings: "Ctrl+Alt+J" });
    expect(savedConfigs(api)).toHaveLength(1);
    vi.mocked(api.saveConfig).mockRejectedValueOnce("Falha ao salvar arquivo de configuração: disco cheio");
    await store.getState().resetShortcuts();
    expect(store.getState().configSaveProblem).toEqual({ text: "Falha ao salvar arquivo de configuração: disco cheio" });
  });

  it("resetShortcuts hands out a copy of the defaults", () => {
    const store = storeWith(fakeApi());
    store.getState().resetShortcuts();
    store.getState().shortcuts.quick_paste = "changed";
    expect(DEFAULT_SHORTCUTS.quick_paste).toBe("Ctrl+Alt+V");
  });

  it("setBarPosition places the dock at once and saves the position", async () => {
    const api = fakeApi();
    const store = storeWith(api);
    store.getState().setBarPosition("top");
    expect(api.positionDockWindow).toHaveBeenCalledWith("top");
    await store.getState().fetchWorkspaces();
    expect(savedConfigs(api)[0].bar_position).toBe("top");
  });

  it("toggleAutostart switches the system first and saves after it answered", async () => {
    let answer!: () => void;
    const api = fakeApi({ setAutostart: vi.fn(() => new Promise<void>((done) => (answer = done))) });
    const store = storeWith(api);
    const toggled = store.getState().toggleAutostart();
    expect(store.getState().autostart).toBe(true);
    expect(api.setAutostart).toHaveBeenCalledWith(true);
    expect(api.saveConfig).not.toHaveBeenCalled();
    answer();
    await toggled;
    await store.getState().fetchWorkspaces();
    expect(savedConfigs(api)[0].autostart).toBe(true);
  });
});

describe("workspace actions change only the active workspace", () => {
  const active = (store: ReturnType<typeof storeWith>) => store.getState().workspaces.find((w) => w.id === "work")!;

  it("toggleWidget removes every widget of a type present twice, and adds with the type's size", async () => {
    vi.spyOn(Date, "now").mockReturnValue(1700000000000);
    const api = fakeApi();
    const store = storeWith(api);
    const work = active(store);
    store.setState({
      workspaces: [{ ...work, widgets: [...work.widgets, { id: "clock-2", widget_type: "clock", size: "tile", title: "Outro" }] }, workspaces()[1]],
    });
    store.getState().toggleWidget("clock", "Relógio & Calendário");
    expect(active(store).widgets.some((w) => w.widget_type === "clock")).toBe(false);
    store.getState().toggleWidget("weather", "Clima ao Vivo");
    // The work space holds an AI-quota widget: the first toggle removes it, the second adds one.
    store.getState().toggleWidget("ai-quota", "Cotas de IA");
    store.getState().toggleWidget("ai-quota", "Cotas de IA");
    expect(active(store).widgets.slice(-2)).toEqual([
      { id: "widget-weather-1700000000000", widget_type: "weather", size: "wide", title: "Clima ao Vivo" },
      { id: "widget-ai-quota-1700000000000", widget_type: "ai-quota", size: "tile", title: "Cotas de IA" },
    ]);
    expect(store.getState().workspaces[1]).toEqual(workspaces()[1]);
    await store.getState().fetchWorkspaces();
    expect(savedConfigs(api)).toHaveLength(4);
  });

  it.each<[string, string, string | null, string[]]>([
    ["moves an app forward", "browser", "terminal", ["code", "browser", "terminal"]],
    ["moves an app back", "terminal", "browser", ["terminal", "browser", "code"]],
    ["moves an app to the end", "browser", null, ["code", "terminal", "browser"]],
    ["moves an app to the end when the one it was to go before is gone", "browser", "gone", ["code", "terminal", "browser"]],
    ["moves nothing for an app that is gone", "gone", "browser", ["browser", "code", "terminal"]],
  ])("reorderApps %s and saves", async (_case, appId, beforeId, order) => {
    const api = fakeApi();
    const store = storeWith(api);
    store.getState().reorderApps(appId, beforeId);
    expect(active(store).pinned_apps.map((a) => a.id)).toEqual(order);
    await store.getState().fetchWorkspaces();
    expect(savedConfigs(api)[0].workspaces).toEqual(store.getState().workspaces);
  });

  it("adds, flips and removes pinned apps", () => {
    vi.spyOn(Date, "now").mockReturnValue(42);
    const store = storeWith(fakeApi());
    store.getState().addAppToWorkspace("Notas", "C:\\notas.exe");
    expect(active(store).pinned_apps.at(-1)).toEqual({ id: "app-42", name: "Notas", exec_path: "C:\\notas.exe", icon_name: "Layers", is_running: false });
    store.getState().togglePinApp("browser");
    expect(active(store).pinned_apps[0].is_running).toBe(false);
    store.getState().removeAppFromWorkspace("browser");
    expect(active(store).pinned_apps.map((a) => a.id)).toEqual(["code", "terminal", "app-42"]);
    expect(store.getState().workspaces[1].pinned_apps[0].id).toBe("browser");
  });

  it("restoreApp puts a removed app back before the app that followed it, in its own workspace, once", async () => {
    const api = fakeApi();
    const store = storeWith(api);
    const code = active(store).pinned_apps[1];
    store.getState().removeAppFromWorkspace("code");
    // The user switched workspaces before undoing.
    store.getState().setActiveWorkspace("personal");
    store.getState().restoreApp("work", code, ["terminal"]);
    store.getState().restoreApp("work", code, ["terminal"]);
    expect(active(store).pinned_apps.map((a) => a.id)).toEqual(["browser", "code", "terminal"]);
    await store.getState().fetchWorkspaces();
    expect(savedConfigs(api)).toHaveLength(2);
    expect(savedConfigs(api)[1].workspaces).toEqual(store.getState().workspaces);
  });
});

describe("every window's change is kept", () => {
  /**
   * A dock that keeps the configuration with a revision: a save laid over another revision is
   * refused with the conflict text, and each write makes a new revision.
   */
  function configDock() {
    const dock = { config: { theme: "glass", auto_hide: false, bar_position: "bottom", workspaces: workspaces() } as AppConfig, revision: 500 };
    const answer = async (): Promise<Revised<AppConfig>> => ({ ...JSON.parse(JSON.stringify(dock.config)), revision: dock.revision });
    const api = fakeApi({
      loadConfig: vi.fn(answer),
      loadStoredConfig: vi.fn(answer),
      saveConfig: vi.fn(async (config: AppConfig, revision?: Revision) => {
        if (revision !== undefined && revision !== null && revision !== dock.revision) throw CONFIG_CONFLICT;
        dock.config = JSON.parse(JSON.stringify(config));
        return ++dock.revision;
      }),
    });
    /** Another window's save: a new revision, unknown to this page. */
    const otherWindow = (change: (config: AppConfig) => AppConfig) => {
      dock.config = change(dock.config);
      dock.revision += 1;
    };
    /** The other window saves right after this page has read the configuration for its next save. */
    const otherWindowBeforeNextSave = (change: (config: AppConfig) => AppConfig) =>
      vi.mocked(api.loadStoredConfig).mockImplementationOnce(async () => {
        const read = await answer();
        otherWindow(change);
        return read;
      });
    return { dock, api, otherWindow, otherWindowBeforeNextSave };
  }
  const workApps = (config: AppConfig) => config.workspaces.find((w) => w.id === "work")!.pinned_apps.map((app) => app.name);
  const withWorkApps = (config: AppConfig, edit: (apps: Workspace["pinned_apps"]) => Workspace["pinned_apps"]) => ({
    ...config,
    workspaces: config.workspaces.map((w) => (w.id === "work" ? { ...w, pinned_apps: edit(w.pinned_apps) } : w)),
  });
  const withoutVsCode = (config: AppConfig) => withWorkApps(config, (apps) => apps.filter((app) => app.id !== "code"));

  type Case = {
    case: string;
    /** What the dock holds when the page loads. */
    start?: (config: AppConfig) => AppConfig;
    other: (config: AppConfig) => AppConfig;
    act: (store: ReturnType<typeof storeWith>) => unknown;
    members?: Partial<AppConfig>;
    apps: string[];
  };
  it.each<Case>([
    {
      case: "a theme chosen in the settings while the bar removes an app",
      other: (config) => ({ ...config, theme: "neon" }),
      act: (store) => store.getState().removeAppFromWorkspace("code"),
      members: { theme: "neon" },
      apps: ["Navegador", "Terminal"],
    },
    {
      case: "an app removed in the settings while the bar changes the theme",
      other: withoutVsCode,
      act: (store) => store.getState().setTheme("dark"),
      members: { theme: "dark" },
      apps: ["Navegador", "Terminal"],
    },
    {
      case: "an app removed in another window while the bar drags Navegador to the end",
      other: withoutVsCode,
      act: (store) => store.getState().reorderApps("browser", null),
      apps: ["Terminal", "Navegador"],
    },
    {
      case: "Terminal moved first in another window while the bar puts VS Code back",
      start: withoutVsCode,
      other: (config) => withWorkApps(config, (apps) => [...apps].reverse()),
      act: (store) => store.getState().restoreApp("work", workspaces()[0].pinned_apps[1], ["terminal"]),
      apps: ["VS Code", "Terminal", "Navegador"],
    },
  ])("$case", async ({ start, other, act, members = {}, apps }) => {
    const { dock, api, otherWindow, otherWindowBeforeNextSave } = configDock();
    if (start) otherWindow(start);
    const store = storeWith(api);
    await store.getState().fetchWorkspaces();
    otherWindowBeforeNextSave(other);
    act(store);
    await store.getState().fetchWorkspaces();
    expect(dock.config).toMatchObject(members);
    expect(workApps(dock.config)).toEqual(apps);
    expect(store.getState().configSaveProblem).toBeNull();
  });

  it("loads for an event only what the page does not show: its own save's echo is no news, a save laid over another window's is", async () => {
    const { dock, api, otherWindowBeforeNextSave } = configDock();
    const store = storeWith(api);
    await store.getState().fetchWorkspaces();
    const loads = () => vi.mocked(api.loadConfig).mock.calls.length;

    store.getState().setTheme("neon");
    await store.getState().fetchWorkspaces(dock.revision + 1);
    expect(loads()).toBe(1);

    // Once its save is done, the page shows what the other window stored before it.
    otherWindowBeforeNextSave((config) => ({ ...config, icon_size: 64 }));
    await store.getState().setShortcuts({ ...DEFAULT_SHORTCUTS, settings: "Ctrl+Alt+J" });
    expect(store.getState()).toMatchObject({ iconSize: 64, shortcuts: { settings: "Ctrl+Alt+J" } });
    await store.getState().fetchWorkspaces(dock.revision);
    expect(loads()).toBe(2);
  });

  it("a load asked before a change never shows the old values again, and the fields catch up once the change is saved", async () => {
    const { dock, api, otherWindow } = configDock();
    const store = storeWith(api);
    await store.getState().fetchWorkspaces();
    /** The next call of `command` waits until released. */
    const holdNext = <A extends unknown[], R>(command: (...args: A) => Promise<R>) => {
      let release!: () => void;
      const released = new Promise<void>((done) => (release = done));
      const answer = vi.mocked(command).getMockImplementation()!;
      vi.mocked(command).mockImplementationOnce(async (...args: A) => {
        await released;
        return answer(...args);
      });
      return () => release();
    };

    otherWindow((config) => ({ ...config, icon_size: 64 }));
    const releaseLoad = holdNext(api.loadConfig);
    const late = store.getState().fetchWorkspaces(dock.revision);
    await vi.waitFor(() => expect(api.loadConfig).toHaveBeenCalledTimes(2));
    const releaseSave = holdNext(api.saveConfig);
    store.getState().setTheme("neon");
    releaseLoad();
    await late;
    expect(store.getState().theme).toBe("neon");
    releaseSave();
    await store.getState().fetchWorkspaces(dock.revision + 1);
    expect(store.getState()).toMatchObject({ theme: "neon", iconSize: 64 });
  });
});

describe("checkForUpdates", () => {
  const result = (over: Partial<UpdateCheckResult>): UpdateCheckResult => ({
    current_version: "0.4.1",
    latest_version: "0.5.0",
    has_update: true,
    release_notes: "",
    page_url: "",
    auto_update_enabled: true,
    ...over,
  });

  it("downloads an offered installer in the background", async () => {
    const api = fakeApi({
      checkForUpdates: vi.fn().mockResolvedValue(result({ download_url: "https://x/setup.exe" })),
      downloadUpdateSilent: vi.fn().mockResolvedValue("ok"),
    });
    const store = storeWith(api);
    const answered = await store.getState().checkForUpdates();
    expect(answered?.latest_version).toBe("0.5.0");
    expect(store.getState()).toMatchObject({ updateInfo: answered, isCheckingUpdate: false });
    expect(api.downloadUpdateSilent).toHaveBeenCalledWith("https://x/setup.exe");
    await vi.waitFor(() => expect(store.getState().isUpdateDownloaded).toBe(true));
  });

  it("starts no download without an address, and warns when a download fails", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const api = fakeApi({
      checkForUpdates: vi.fn().mockResolvedValueOnce(result({ download_url: null })).mockResolvedValueOnce(result({ download_url: "u" })),
      downloadUpdateSilent: vi.fn().mockRejectedValue("disco cheio"),
    });
    const store = storeWith(api);
    await store.getState().checkForUpdates();
    expect(api.downloadUpdateSilent).not.toHaveBeenCalled();
    await store.getState().checkForUpdates();
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith("[AutoUpdater] Falha no download silencioso:", "disco cheio"));
    expect(store.getState().isUpdateDownloaded).toBe(false);
  });

  it("keeps the last result when a check fails", async () => {
    const first = result({ has_update: false });
    const api = fakeApi({ checkForUpdates: vi.fn().mockResolvedValueOnce(first).mockRejectedValueOnce(new Error("offline")) });
    const store = storeWith(api);
    await store.getState().checkForUpdates();
    expect(await store.getState().checkForUpdates()).toBeNull();
    expect(store.getState()).toMatchObject({ updateInfo: first, isCheckingUpdate: false });
    expect(errors).toHaveBeenCalledWith("Erro na checagem de atualizações:", expect.any(Error));
  });
});

describe("desktop actions", () => {
  it("leaves the metrics alone while a full-screen app is in front", async () => {
    const api = fakeApi({ checkFullscreenApp: vi.fn().mockResolvedValueOnce(true).mockResolvedValueOnce(false) });
    const store = storeWith(api);
    await store.getState().updateMetrics();
    expect(store.getState().metrics).toBeNull();
    await store.getState().updateMetrics();
    expect(store.getState().metrics?.memory_total_mb).toBe(16384);
  });

  it("logs a failed launch and closes a window before listing them again", async () => {
    const api = fakeApi({ launchApp: vi.fn().mockRejectedValue("Falha ao iniciar aplicativo: x") });
    const store = storeWith(api);
    await store.getState().launchApp("x.exe");
    expect(errors).toHaveBeenCalledWith("Erro ao abrir app:", "Falha ao iniciar aplicativo: x");
    await store.getState().closeWindow(101);
    expect(api.closeWindow).toHaveBeenCalledWith(101);
    expect(store.getState().openWindows).toHaveLength(2);
  });
});
