// The dock store: this page's copy of the configuration, with the actions that change it. Every
// action that changes the configuration shows the change at once and saves it without waiting.
import { create } from "zustand";
import { configFields, DEFAULT_WEATHER_CITY, firstWorkspaceId, type ConfigFields } from "./configFields";
import { DEFAULT_SHORTCUTS } from "./defaultShortcuts";
import { dockApi, type DockApi } from "./dockApi";
import { errorText } from "./errorText";
import { DEFAULT_GITHUB_USERNAME } from "./productSettings";
import type { AppConfig, OpenWindowInfo, PinnedApp, ShortcutConfig, SystemMetrics, UpdateCheckResult, Workspace } from "./records";
import { editedMembers, toAppConfig } from "./toAppConfig";

export interface DockState extends ConfigFields {
  activeWorkspaceId: string;
  metrics: SystemMetrics | null;
  openWindows: OpenWindowInfo[];
  isLoading: boolean;
  updateInfo: UpdateCheckResult | null;
  isCheckingUpdate: boolean;
  /** Why the last update check failed, as the back end said it; null after one that answered. */
  updateCheckError: string | null;
  isUpdateDownloaded: boolean;
  /** The back end refused the last configuration save; a new object each time. */
  configSaveProblem: { text: string } | null;

  fetchWorkspaces(): Promise<void>;
  setActiveWorkspace(workspaceId: string): void;
  updateMetrics(): Promise<void>;
  fetchOpenWindows(): Promise<void>;
  launchApp(execPath: string): Promise<void>;
  setTheme(theme: string): void;
  setBarPosition(position: string): void;
  setIconSize(size: number): void;
  toggleAutoHide(): void;
  toggleAutostart(): Promise<void>;
  setGithubUsername(username: string): void;
  setWeatherCity(city: string): void;
  setPomodoroMinutes(minutes: number): void;
  /** Answers once the save has answered; a refused one sets `configSaveProblem`. */
  setShortcuts(shortcuts: ShortcutConfig): Promise<void>;
  resetShortcuts(): Promise<void>;
  checkForUpdates(): Promise<UpdateCheckResult | null>;
  addAppToWorkspace(name: string, execPath: string, iconName?: string): void;
  removeAppFromWorkspace(appId: string): void;
  /** Puts a removed application back into its workspace at its old position (an undo). */
  restoreApp(workspaceId: string, app: PinnedApp, index: number): void;
  toggleWidget(widgetType: string, title: string): void;
  togglePinApp(appId: string): void;
  reorderApps(fromIndex: number, toIndex: number): void;
  focusWindow(hwnd: number): Promise<void>;
  closeWindow(hwnd: number): Promise<void>;
}

/** Widgets that take the wide footprint when added; every other type is a tile. */
const WIDE_WIDGETS = new Set(["github", "weather", "media-player"]);

/** The workspaces with `app` put back into `workspaceId` at `index`; none when it is there or the workspace is gone. */
function withRestoredApp(workspaces: Workspace[], workspaceId: string, app: PinnedApp, index: number): Workspace[] | undefined {
  const target = workspaces.find((w) => w.id === workspaceId);
  if (!target || target.pinned_apps.some((pinned) => pinned.id === app.id)) return undefined;
  const pinned_apps = [...target.pinned_apps];
  pinned_apps.splice(Math.min(Math.max(index, 0), pinned_apps.length), 0, app);
  return workspaces.map((w) => (w === target ? { ...w, pinned_apps } : w));
}

/** A page's change to the configuration, made on the configuration as it is stored when it is saved. */
type ConfigChange = (stored: AppConfig) => Partial<AppConfig>;

export function createDockStore(api: DockApi) {
  return create<DockState>()((set, get) => {
    /** Sets the fields from the stored configuration; a reload keeps the workspace chosen in this page. */
    const loadStored = async () => {
      try {
        // Both at once: the bar waits for one round trip, not two.
        const builtInAnswer = api.getWorkspaces();
        const config = await api.loadConfig();
        const builtIn = await builtInAnswer;
        const workspaces = Array.isArray(config.workspaces) && config.workspaces.length > 0 ? config.workspaces : builtIn;
        const { isLoading, activeWorkspaceId } = get();
        const kept = !isLoading && workspaces.some((w) => w.id === activeWorkspaceId);
        set({ ...configFields(config, workspaces), activeWorkspaceId: kept ? activeWorkspaceId : firstWorkspaceId(workspaces), isLoading: false });
      } catch (error) {
        console.error("Erro ao carregar configurações:", error);
        const workspaces = await api.getWorkspaces();
        set({ workspaces, activeWorkspaceId: firstWorkspaceId(workspaces), isLoading: false });
      }
    };

    /** The edited members as stored now; this page's own when they cannot be read. */
    const storedConfig = async (): Promise<AppConfig> => {
      try {
        const stored = editedMembers(await api.loadStoredConfig());
        // A configuration without workspaces is shown with the built-in ones, which a change edits.
        return stored.workspaces?.length ? stored : { ...stored, workspaces: get().workspaces };
      } catch {
        return toAppConfig(get());
      }
    };

    // Saves run one after another, and each sends the configuration as stored when it runs with
    // only this page's change laid over it: a change another window saved meanwhile (an app
    // removed from the bar, a theme chosen in the settings) is never undone by this page's older
    // copy. A refused save is kept for the views to show until a save succeeds, and the fields
    // show the stored values again.
    let saving: Promise<void> = Promise.resolve();
    const save = (change: Partial<AppConfig> | ConfigChange): Promise<void> => {
      const run = async () => {
        const stored = await storedConfig();
        try {
          await api.saveConfig({ ...stored, ...(typeof change === "function" ? change(stored) : change) });
          if (get().configSaveProblem) set({ configSaveProblem: null });
        } catch (error) {
          await loadStored();
          set({ configSaveProblem: { text: errorText(error) || "Falha ao salvar arquivo de configuração." } });
        }
      };
      saving = saving.then(run);
      return saving;
    };

    /** Changes the active workspace only, leaves the others as they are, and saves. */
    const editActiveWorkspace = (edit: (workspace: Workspace) => Workspace) => {
      const { workspaces, activeWorkspaceId } = get();
      const editActive = (all: Workspace[]) => all.map((w) => (w.id === activeWorkspaceId ? edit(w) : w));
      set({ workspaces: editActive(workspaces) });
      void save((stored) => ({ workspaces: editActive(stored.workspaces) }));
    };

    return {
      workspaces: [],
      activeWorkspaceId: "work",
      metrics: null,
      openWindows: [],
      isLoading: true,
      theme: "glass",
      barPosition: "bottom",
      autoHide: false,
      iconSize: 48,
      autostart: false,
      updateInfo: null,
      isCheckingUpdate: false,
      updateCheckError: null,
      isUpdateDownloaded: false,
      configSaveProblem: null,
      githubUsername: DEFAULT_GITHUB_USERNAME,
      weatherCity: DEFAULT_WEATHER_CITY,
      pomodoroMinutes: 25,
      shortcuts: { ...DEFAULT_SHORTCUTS },

      // After this page's pending saves, so that what they stored is what is loaded.
      fetchWorkspaces: () => saving.then(loadStored),

      setActiveWorkspace: (workspaceId) => set({ activeWorkspaceId: workspaceId }),

      async updateMetrics() {
        try {
          if (await api.checkFullscreenApp()) return;
          set({ metrics: await api.getSystemMetrics() });
        } catch (error) {
          console.error("Erro ao atualizar métricas:", error);
        }
      },

      async fetchOpenWindows() {
        try {
          set({ openWindows: await api.listOpenWindows() });
        } catch (error) {
          console.error("Erro ao carregar janelas abertas:", error);
        }
      },

      async launchApp(execPath) {
        try {
          await api.launchApp(execPath);
        } catch (error) {
          console.error("Erro ao abrir app:", error);
        }
      },

      setTheme(theme) {
        set({ theme });
        void save({ theme });
      },

      setBarPosition(position) {
        set({ barPosition: position });
        void save({ bar_position: position });
        // At once, not after the save: the settings place the dock on their chosen monitor right after.
        void api.positionDockWindow(position);
      },

      setIconSize(size) {
        set({ iconSize: size });
        void save({ icon_size: size });
      },

      toggleAutoHide() {
        const autoHide = !get().autoHide;
        set({ autoHide });
        void save({ auto_hide: autoHide });
      },

      async toggleAutostart() {
        const autostart = !get().autostart;
        set({ autostart });
        await api.setAutostart(autostart);
        void save({ autostart });
      },

      // An empty name or city is saved empty and read back as the default, so it is shown so at once.
      setGithubUsername(username) {
        set({ githubUsername: username || DEFAULT_GITHUB_USERNAME });
        void save({ github_username: username });
      },

      setWeatherCity(city) {
        set({ weatherCity: city || DEFAULT_WEATHER_CITY });
        void save({ weather_city: city });
      },

      setPomodoroMinutes(minutes) {
        set({ pomodoroMinutes: minutes });
        void save({ pomodoro_minutes: minutes });
      },

      setShortcuts(shortcuts) {
        set({ shortcuts });
        return save({ shortcuts });
      },

      resetShortcuts() {
        const shortcuts = { ...DEFAULT_SHORTCUTS };
        set({ shortcuts });
        return save({ shortcuts });
      },

      async checkForUpdates() {
        set({ isCheckingUpdate: true });
        try {
          const result = await api.checkForUpdates();
          set({ updateInfo: result, isCheckingUpdate: false, updateCheckError: null });
          if (result.has_update && result.download_url) {
            api.downloadUpdateSilent(result.download_url).then(
              () => {
                console.log("[AutoUpdater] Atualização baixada com sucesso e pronta para reiniciar.");
                set({ isUpdateDownloaded: true });
              },
              (error) => console.warn("[AutoUpdater] Falha no download silencioso:", error),
            );
          }
          return result;
        } catch (error) {
          console.error("Erro na checagem de atualizações:", error);
          set({ isCheckingUpdate: false, updateCheckError: errorText(error) || null });
          return null;
        }
      },

      addAppToWorkspace(name, execPath, iconName) {
        editActiveWorkspace((workspace) => ({
          ...workspace,
          pinned_apps: [
            ...workspace.pinned_apps,
            { id: `app-${Date.now()}`, name, exec_path: execPath, icon_name: iconName || "Layers", is_running: false },
          ],
        }));
      },

      removeAppFromWorkspace(appId) {
        editActiveWorkspace((workspace) => ({
          ...workspace,
          pinned_apps: workspace.pinned_apps.filter((app) => app.id !== appId),
        }));
      },

      restoreApp(workspaceId, app, index) {
        const workspaces = withRestoredApp(get().workspaces, workspaceId, app, index);
        if (!workspaces) return;
        set({ workspaces });
        void save((stored) => ({ workspaces: withRestoredApp(stored.workspaces, workspaceId, app, index) ?? stored.workspaces }));
      },

      toggleWidget(widgetType, title) {
        editActiveWorkspace((workspace) => {
          const present = workspace.widgets.some((w) => w.widget_type === widgetType);
          const widgets = present
            ? workspace.widgets.filter((w) => w.widget_type !== widgetType)
            : [
                ...workspace.widgets,
                {
                  id: `widget-${widgetType}-${Date.now()}`,
                  widget_type: widgetType,
                  size: WIDE_WIDGETS.has(widgetType) ? "wide" : "tile",
                  title,
                },
              ];
          return { ...workspace, widgets };
        });
      },

      togglePinApp(appId) {
        editActiveWorkspace((workspace) => ({
          ...workspace,
          pinned_apps: workspace.pinned_apps.map((app) => (app.id === appId ? { ...app, is_running: !app.is_running } : app)),
        }));
      },

      reorderApps(fromIndex, toIndex) {
        editActiveWorkspace((workspace) => {
          const apps = [...workspace.pinned_apps];
          if (fromIndex < 0 || fromIndex >= apps.length) return workspace;
          const [moved] = apps.splice(fromIndex, 1);
          apps.splice(Math.min(Math.max(toIndex, 0), apps.length), 0, moved);
          return { ...workspace, pinned_apps: apps };
        });
      },

      async focusWindow(hwnd) {
        try {
          await api.focusWindow(hwnd);
        } catch (error) {
          console.error("Erro ao focar janela:", error);
        }
      },

      async closeWindow(hwnd) {
        try {
          await api.closeWindow(hwnd);
          await get().fetchOpenWindows();
        } catch (error) {
          console.error("Erro ao fechar janela:", error);
        }
      },
    };
  });
}

export const useDockStore = createDockStore(dockApi);
