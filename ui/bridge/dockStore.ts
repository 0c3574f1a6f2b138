// The dock store: this page's copy of the configuration, with the actions that change it. Every
// action that changes the configuration shows the change at once and saves it without waiting.
import { create } from "zustand";
import { configFields, DEFAULT_WEATHER_CITY, firstWorkspaceId, type ConfigFields } from "./configFields";
import { DEFAULT_SHORTCUTS } from "./defaultShortcuts";
import { dockApi, type DockApi } from "./dockApi";
import { errorText } from "./errorText";
import { CONFIG_CONFLICT, isConflict, isKnown, isOlder, revisionOf, type Revision } from "./revisions";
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

  /**
   * Loads the configuration once this page's saves are done. `announced`, the revision an update
   * event announced, is no news when the page already shows that state: nothing is loaded then.
   */
  fetchWorkspaces(announced?: Revision): Promise<void>;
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
  /**
   * Puts a removed application back into its workspace (an undo), before the first of the apps
   * that followed it (`followers`, their ids) that is still there.
   */
  restoreApp(workspaceId: string, app: PinnedApp, followers: readonly string[]): void;
  toggleWidget(widgetType: string, title: string): void;
  togglePinApp(appId: string): void;
  /** Moves the app of id `appId` before the app of id `beforeId`, or to the end (null, or an app gone meanwhile). */
  reorderApps(appId: string, beforeId: string | null): void;
  focusWindow(hwnd: number): Promise<void>;
  closeWindow(hwnd: number): Promise<void>;
}

/** Widgets that take the wide footprint when added; every other type is a tile. */
const WIDE_WIDGETS = new Set(["github", "weather", "media-player"]);

/**
 * The workspaces with `app` put back into `workspaceId` before the first of `followers` still
 * there, else last; none when it is there or the workspace is gone.
 */
function withRestoredApp(workspaces: Workspace[], workspaceId: string, app: PinnedApp, followers: readonly string[]): Workspace[] | undefined {
  const target = workspaces.find((w) => w.id === workspaceId);
  if (!target || target.pinned_apps.some((pinned) => pinned.id === app.id)) return undefined;
  const pinned_apps = [...target.pinned_apps];
  const before = followers.map((id) => pinned_apps.findIndex((pinned) => pinned.id === id)).find((index) => index >= 0);
  pinned_apps.splice(before ?? pinned_apps.length, 0, app);
  return workspaces.map((w) => (w === target ? { ...w, pinned_apps } : w));
}

/** The apps with the one of id `appId` moved before the one of id `beforeId`, or last. */
function movedBefore(apps: PinnedApp[], appId: string, beforeId: string | null): PinnedApp[] {
  const moved = apps.find((app) => app.id === appId);
  if (!moved || appId === beforeId) return apps;
  const others = apps.filter((app) => app !== moved);
  const before = others.findIndex((app) => app.id === beforeId);
  others.splice(before < 0 ? others.length : before, 0, moved);
  return others;
}

/** A page's change to the configuration, made on the configuration as it is stored when it is saved. */
type ConfigChange = (stored: AppConfig) => Partial<AppConfig>;

export function createDockStore(api: DockApi) {
  return create<DockState>()((set, get) => {
    // The fields show the stored state of `revision` with this page's changes not yet saved laid
    // over it, unless `outOfStep`: then they may lack what another writer stored, or show a change
    // the dock refused, and they are loaded again once this page's saves are done.
    let revision: Revision = null;
    let outOfStep = false;
    // This page's changes still to be saved.
    let unsaved = 0;

    /** Sets the fields from the stored configuration; a reload keeps the workspace chosen in this page. */
    const loadStored = async () => {
      try {
        // Both at once: the bar waits for one round trip, not two.
        const builtInAnswer = api.getWorkspaces();
        const config = await api.loadConfig();
        const builtIn = await builtInAnswer;
        // An answer that lacks a change of this page not yet saved would show the old values again,
        // and so would one older than the state shown.
        const answered = revisionOf(config);
        if (unsaved > 0 || isOlder(answered, revision)) return;
        revision = answered;
        outOfStep = false;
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

    /** The edited members as stored now, with their revision; this page's own when they cannot be read. */
    const storedConfig = async (): Promise<{ config: AppConfig; base: Revision }> => {
      try {
        const loaded = await api.loadStoredConfig();
        const stored = editedMembers(loaded);
        // A configuration without workspaces is shown with the built-in ones, which a change edits.
        return { config: stored.workspaces?.length ? stored : { ...stored, workspaces: get().workspaces }, base: revisionOf(loaded) };
      } catch {
        return { config: toAppConfig(get()), base: null };
      }
    };

    /** Saves `change` over the configuration as stored now; answers whether it was stored. */
    const saveOnce = async (change: Partial<AppConfig> | ConfigChange): Promise<boolean> => {
      let conflicted: Revision = null;
      for (;;) {
        const { config: stored, base } = await storedConfig();
        try {
          const saved = await api.saveConfig({ ...stored, ...(typeof change === "function" ? change(stored) : change) }, base);
          // Laid over the state the fields show, the save is that state with this page's change,
          // and its echo is no news; laid over a newer one, the fields lack the rest.
          if (!outOfStep && base === revision) revision = saved;
          else outOfStep = true;
          return true;
        } catch (error) {
          // Laid again over the newer state, unless a reload brought none.
          if (isConflict(error, CONFIG_CONFLICT) && base !== conflicted) {
            conflicted = base;
            continue;
          }
          set({ configSaveProblem: { text: errorText(error) || "Falha ao salvar arquivo de configuração." } });
          return false;
        }
      }
    };

    // Saves run one after another, and each sends the configuration as stored when it runs with
    // only this page's change laid over it, and the revision of that state: a change another
    // window saved meanwhile (an app removed from the bar, a theme chosen in the settings) is never
    // undone by this page's older copy, and one saved between the load and the save makes the dock
    // refuse it, so the change is laid again over a fresh load. A refused save is kept for the views
    // to show until a save succeeds. Once the last save is done, fields that may not show what is
    // stored (a refused change, another writer's) are loaded again.
    let saving: Promise<void> = Promise.resolve();
    const save = (change: Partial<AppConfig> | ConfigChange): Promise<void> => {
      unsaved += 1;
      const run = async () => {
        const stored = await saveOnce(change);
        if (stored && get().configSaveProblem) set({ configSaveProblem: null });
        if (!stored) outOfStep = true;
        unsaved -= 1;
        if (unsaved === 0 && outOfStep) await loadStored();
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
      fetchWorkspaces: (announced) => saving.then(() => (!outOfStep && isKnown(announced ?? null, revision) ? undefined : loadStored())),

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

      restoreApp(workspaceId, app, followers) {
        const workspaces = withRestoredApp(get().workspaces, workspaceId, app, followers);
        if (!workspaces) return;
        set({ workspaces });
        void save((stored) => ({ workspaces: withRestoredApp(stored.workspaces, workspaceId, app, followers) ?? stored.workspaces }));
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

      reorderApps(appId, beforeId) {
        editActiveWorkspace((workspace) => ({ ...workspace, pinned_apps: movedBefore(workspace.pinned_apps, appId, beforeId) }));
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
