// The dock store: this page's copy of the configuration, with the actions that change it. Every
// action that changes the configuration saves the whole of it at once, without waiting.
import { create } from "zustand";
import { configFields, DEFAULT_WEATHER_CITY, firstWorkspaceId, type ConfigFields } from "./configFields";
import { DEFAULT_SHORTCUTS } from "./defaultShortcuts";
import { dockApi, type DockApi } from "./dockApi";
import { errorText } from "./errorText";
import { DEFAULT_GITHUB_USERNAME } from "./productSettings";
import type { AppConfig, OpenWindowInfo, PinnedApp, ShortcutConfig, SystemMetrics, UpdateCheckResult, Workspace } from "./records";
import { toAppConfig } from "./toAppConfig";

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
  setShortcuts(shortcuts: ShortcutConfig): void;
  resetShortcuts(): void;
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

export function createDockStore(api: DockApi) {
  return create<DockState>()((set, get) => {
    /**
     * Sends the whole configuration with the changed member; the save is not waited for. A refusal
     * is kept for the views to show until a save succeeds.
     */
    const save = (patch: Partial<AppConfig>) =>
      void api.saveConfig(toAppConfig(get(), patch)).then(
        () => get().configSaveProblem && set({ configSaveProblem: null }),
        (error) => set({ configSaveProblem: { text: errorText(error) || "Falha ao salvar arquivo de configuração." } }),
      );

    /** Changes the active workspace only, leaves the others as they are, and saves. */
    const editActiveWorkspace = (edit: (workspace: Workspace) => Workspace) => {
      const { workspaces, activeWorkspaceId } = get();
      set({ workspaces: workspaces.map((w) => (w.id === activeWorkspaceId ? edit(w) : w)) });
      save({ workspaces: get().workspaces });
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

      async fetchWorkspaces() {
        try {
          // Both at once: the bar waits for one round trip, not two.
          const builtInAnswer = api.getWorkspaces();
          const config = await api.loadConfig();
          const builtIn = await builtInAnswer;
          const workspaces = Array.isArray(config.workspaces) && config.workspaces.length > 0 ? config.workspaces : builtIn;
          set({ ...configFields(config, workspaces), activeWorkspaceId: firstWorkspaceId(workspaces), isLoading: false });
        } catch (error) {
          console.error("Erro ao carregar configurações:", error);
          const workspaces = await api.getWorkspaces();
          set({ workspaces, activeWorkspaceId: firstWorkspaceId(workspaces), isLoading: false });
        }
      },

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
        save({ theme });
      },

      setBarPosition(position) {
        set({ barPosition: position });
        save({ bar_position: position });
        void api.positionDockWindow(position);
      },

      setIconSize(size) {
        set({ iconSize: size });
        save({ icon_size: size });
      },

      toggleAutoHide() {
        const autoHide = !get().autoHide;
        set({ autoHide });
        save({ auto_hide: autoHide });
      },

      async toggleAutostart() {
        const autostart = !get().autostart;
        set({ autostart });
        await api.setAutostart(autostart);
        save({ autostart });
      },

      // An empty name or city is saved empty and read back as the default, so it is shown so at once.
      setGithubUsername(username) {
        set({ githubUsername: username || DEFAULT_GITHUB_USERNAME });
        save({ github_username: username });
      },

      setWeatherCity(city) {
        set({ weatherCity: city || DEFAULT_WEATHER_CITY });
        save({ weather_city: city });
      },

      setPomodoroMinutes(minutes) {
        set({ pomodoroMinutes: minutes });
        save({ pomodoro_minutes: minutes });
      },

      setShortcuts(shortcuts) {
        set({ shortcuts });
        save({ shortcuts });
      },

      resetShortcuts() {
        const shortcuts = { ...DEFAULT_SHORTCUTS };
        set({ shortcuts });
        save({ shortcuts });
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
        const { workspaces } = get();
        const target = workspaces.find((w) => w.id === workspaceId);
        if (!target || target.pinned_apps.some((pinned) => pinned.id === app.id)) return;
        const pinned_apps = [...target.pinned_apps];
        pinned_apps.splice(Math.min(Math.max(index, 0), pinned_apps.length), 0, app);
        set({ workspaces: workspaces.map((w) => (w === target ? { ...w, pinned_apps } : w)) });
        save({ workspaces: get().workspaces });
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
