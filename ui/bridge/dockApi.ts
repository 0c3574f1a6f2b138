// The command bridge: one asynchronous operation per back-end command. Inside the shell each
// operation calls its command; outside it (a plain browser page) each answers its fallback, and
// most also fall back after a failed command, so the page carries on.
import { fetchContributions } from "./contributionsFallback";
import { errorText } from "./errorText";
import {
  builtInAiQuotas,
  builtInWorkspaces,
  DEMO_OCR_TEXT,
  demoMediaTrack,
  demoMonitors,
  demoOpenWindows,
  demoWslImage,
  upToDateCheck,
} from "./fixedRecords";
import { isInShell } from "./isInShell";
import { CLIPBOARD_LIBRARY_KEY, CONFIG_KEY, storedClipboardLibrary, storedConfig, writeStored } from "./pageStorage";
import { DEFAULT_GITHUB_USERNAME } from "./productSettings";
import type {
  AiQuota,
  AppConfig,
  ClipboardLibraryData,
  ClipItem,
  ContributionsSummary,
  MediaTrackInfo,
  MonitorInfo,
  OpenWindowInfo,
  SystemMetrics,
  UpdateCheckResult,
  Workspace,
  WslImageResult,
} from "./records";
import { watchDockLost } from "./dockLost";
import { takeFirstCall } from "./firstCalls";
import { libraryBody, readLibrary } from "./libraryCoding";
import { CONFIG_CONFLICT, isConflict, LIBRARY_CONFLICT, type Revised, type Revision } from "./revisions";
import { loadDockLink, loadInvoke, type Invoke } from "./shellFunctions";
import type { HttpCoding } from "../shell/context";

type Args = Record<string, unknown>;

export { CONFIG_CONFLICT, LIBRARY_CONFLICT } from "./revisions";

/** The dock's data files, by their names in the data folder. */
export type DataFileName = "config.json" | "clipboard_library.json";

/**
 * Runs tasks one after another. Each save sends a whole file and the last one written wins, so a
 * save must not overtake the one before it on the way to the back end (the browser front carries
 * calls over several connections, which keep no order between them).
 */
function oneAtATime() {
  let previous: Promise<unknown> = Promise.resolve();
  return <T>(task: () => Promise<T>): Promise<T> => {
    const run = previous.then(task, task);
    previous = run.catch(() => undefined);
    return run;
  };
}

export function createDockApi(
  inShell: boolean,
  invokeLoader: () => Promise<Invoke> = loadInvoke,
  isDockLost: () => Promise<boolean> = async () => (await loadDockLink()).dockLost(),
) {
  async function call<T>(cmd: string, args: Args = {}, coding?: HttpCoding<T>): Promise<T> {
    const sent = Object.keys(args).length === 0 ? takeFirstCall<T>(cmd) : undefined;
    if (sent) return sent;
    const invoke = await invokeLoader();
    return invoke<T>(cmd, args, coding);
  }

  /**
   * A failed command leaves one console error line (when a text is given) and the fallback. The
   * fallbacks stand in for a dock that is not there only on a page opened outside the shell: a
   * shell page whose dock is gone gets the error, and nothing it saves goes anywhere else.
   */
  async function guarded<T>(
    cmd: string,
    args: Args,
    failureText: string | null,
    fallback: () => T | Promise<T>,
    coding?: HttpCoding<T>,
  ): Promise<T> {
    if (inShell) {
      try {
        return await call<T>(cmd, args, coding);
      } catch (error) {
        if (await isDockLost()) throw error;
        if (failureText !== null) console.error(failureText, error);
      }
    }
    return fallback();
  }

  /** A failed command reaches the caller unchanged; the fallback serves only outside the shell. */
  function direct<T>(cmd: string, args: Args, fallback: () => T | Promise<T>): Promise<T> {
    return inShell ? call<T>(cmd, args) : Promise.resolve().then(fallback);
  }

  /**
   * A save: outside the shell into local storage; inside it through its command, and when the back
   * end refuses it, into local storage as well, while the refusal still reaches the caller to be shown.
   * A save laid over an older state (`conflict`, the dock's text for it) only reaches the caller,
   * which lays its change again over the newer state. Answers the revision the dock gave the write.
   */
  async function keptEvenIfRefused(
    cmd: string,
    args: Args,
    failureText: string,
    conflict: string,
    key: string,
    value: unknown,
    coding?: HttpCoding<Revision>,
  ): Promise<Revision> {
    if (inShell) {
      try {
        return await call<Revision>(cmd, args, coding);
      } catch (error) {
        if (isConflict(error, conflict)) throw error;
        // A page whose dock is gone keeps nothing anywhere else.
        if (await isDockLost()) throw error;
        console.error(failureText, error);
        writeStored(key, value);
        throw error;
      }
    }
    writeStored(key, value);
    return null;
  }

  /** A save's arguments: the revision goes only when there is one, so an absent one keeps the old behaviour. */
  const withRevision = (args: Args, revision: Revision | undefined): Args =>
    revision === null || revision === undefined ? args : { ...args, revision };

  const nothing = () => undefined;
  // Outside the shell a save is a synchronous write to local storage and keeps its order anyway.
  const inOrder = () => (inShell ? oneAtATime() : <T>(task: () => Promise<T>) => task());
  const configSaves = inOrder();
  const librarySaves = inOrder();

  const configOutsideShell = async (): Promise<Revised<AppConfig>> =>
    storedConfig() ?? { theme: "glass", auto_hide: false, bar_position: "bottom", workspaces: await api.getWorkspaces() };

  const api = {
    /** The configuration, with the revision of the state it is (null outside the shell). */
    loadConfig: (): Promise<Revised<AppConfig>> =>
      guarded("load_config", {}, "Falha ao carregar configuração nativa:", configOutsideShell),
    /** The configuration as stored, for a change to be laid over: a failed load is the caller's, never a stand-in. */
    loadStoredConfig: (): Promise<Revised<AppConfig>> => direct("load_config", {}, configOutsideShell),
    /**
     * Saves `config` laid over the stored state of `revision`; answers the new revision (null
     * without one). Fails with CONFIG_CONFLICT when the stored state has changed since.
     */
    saveConfig: (config: AppConfig, revision?: Revision): Promise<Revision> =>
      configSaves(() =>
        keptEvenIfRefused(
          "save_config",
          withRevision({ config }, revision),
          "Falha ao salvar configuração nativa:",
          CONFIG_CONFLICT,
          CONFIG_KEY,
          config,
        ),
      ),
    getWorkspaces: (): Promise<Workspace[]> =>
      guarded("get_workspaces", {}, "Falha ao chamar get_workspaces:", builtInWorkspaces),
    checkFullscreenApp: (): Promise<boolean> =>
      guarded("check_fullscreen_app", {}, "Falha ao verificar app em tela cheia:", () => false),
    getSystemMetrics: (): Promise<SystemMetrics> =>
      guarded("get_system_metrics", {}, "Falha ao chamar get_system_metrics:", () => ({
        cpu_usage: Math.round(18 + 45 * Math.random()),
        memory_used_mb: 8400,
        memory_total_mb: 16384,
        memory_percentage: 51.2,
      })),
    listOpenWindows: (): Promise<OpenWindowInfo[]> =>
      guarded("list_open_windows", {}, "Falha ao listar janelas:", demoOpenWindows),
    registerAppBar: (hwnd: number, position: string, height: number): Promise<void> =>
      guarded("register_app_bar", { hwnd, position, height }, "Falha ao registrar AppBar:", nothing),
    focusWindow: (hwnd: number): Promise<void> =>
      guarded("focus_window", { hwnd }, "Falha ao focar janela:", () => console.log(`[Mock Focus Window]: ${hwnd}`)),
    closeWindow: (hwnd: number): Promise<void> =>
      guarded("close_window", { hwnd }, "Falha ao fechar janela:", () => console.log(`[Mock Close Window]: ${hwnd}`)),
    setAutostart: async (enable: boolean): Promise<void> => {
      await guarded("set_autostart", { enable }, "Falha ao definir autostart:", nothing);
      console.log(`[Autostart]: ${enable}`);
    },
    selectFile: (): Promise<string | null> =>
      guarded("select_file", {}, "Falha ao abrir seletor nativo:", () => {
        const answer = window.prompt("Informe o caminho do executável (.exe):", "C:\\Program Files\\App\\app.exe");
        return answer ? answer : null;
      }),
    extractIcon: (path: string): Promise<string | null> =>
      guarded("extract_icon", { path }, "Falha ao extrair ícone:", () => null),
    getAIQuotas: (): Promise<AiQuota[]> =>
      guarded("get_ai_quotas", {}, "Falha ao coletar cotas de IA nativas:", builtInAiQuotas),
    getMediaTrack: (): Promise<MediaTrackInfo> =>
      guarded("get_media_track", {}, "Falha ao obter mídia nativa:", demoMediaTrack),
    sendMediaCommand: async (command: string): Promise<void> => {
      await guarded("send_media_command", { command }, "Falha ao enviar comando de mídia:", nothing);
      console.log(`[Media Command]: ${command}`);
    },
    openSettingsWindow: (): Promise<void> =>
      guarded("open_settings_window", {}, "Falha ao abrir janela nativa de ajustes:", nothing),
    closeSettingsWindow: (): Promise<void> =>
      guarded("close_settings_window", {}, "Falha ao fechar janela nativa de ajustes:", nothing),
    startDragWindow: (): Promise<void> =>
      guarded("start_drag_window", {}, "Falha ao iniciar arraste da janela:", nothing),
    setIgnoreCursorEvents: (ignore: boolean): Promise<void> =>
      guarded("set_ignore_cursor_events", { ignore }, "Falha ao configurar click-through da janela:", nothing),
    getCursorInWindow: (): Promise<[number, number] | null> =>
      guarded("get_cursor_in_window", {}, null, () => null),
    listMonitors: (): Promise<MonitorInfo[]> => guarded("list_monitors", {}, "Falha ao listar monitores:", demoMonitors),
    positionDockWindow: (position: string, monitorIndex?: number): Promise<void> =>
      guarded(
        "position_dock_window",
        { position, monitorIndex: monitorIndex ?? null },
        "Falha ao posicionar janela do dock:",
        nothing,
      ),
    /** Inside the shell it fails, with the back end's reason, rather than answer made-up figures. */
    getGitHubContributions: async (username?: string): Promise<ContributionsSummary> => {
      const name = username || DEFAULT_GITHUB_USERNAME;
      if (!inShell) return fetchContributions(name);
      try {
        return await call<ContributionsSummary>("get_github_contributions", { username: username ?? null });
      } catch (error) {
        if (await isDockLost()) throw error;
        console.error("Falha ao obter contribuições nativas do GitHub:", error);
        return fetchContributions(name, errorText(error));
      }
    },
    /** The version of the installed program, as the back end knows it; null outside the shell. */
    getAppVersion: (): Promise<string | null> =>
      guarded("plugin:app|version", {}, "Falha ao obter a versão instalada:", () => null),
    /** The title of this page's window, as its window definition gives it; null outside the shell. */
    getWindowTitle: (): Promise<string | null> =>
      guarded("plugin:window|title", {}, "Falha ao obter o título da janela:", () => null),
    /**
     * The path where the back end kept a data file ("config.json", "clipboard_library.json") that
     * it could not read, once per time it did; null when it kept none since it was last asked.
     */
    takeDataFileNotice: (file: DataFileName): Promise<string | null> =>
      guarded("take_data_file_notice", { file }, "Falha ao consultar arquivos de dados guardados:", () => null),
    /** Whether the dock runs on defaults because another program holds the data file open. */
    checkDataFileHeld: (file: DataFileName): Promise<boolean> =>
      guarded("check_data_file_held", { file }, "Falha ao consultar arquivos de dados em uso:", () => false),
    checkForUpdates: async (): Promise<UpdateCheckResult> => {
      if (!inShell) return upToDateCheck();
      try {
        return await call<UpdateCheckResult>("check_for_updates");
      } catch (error) {
        throw new Error(errorText(error) || "Erro ao verificar atualizações");
      }
    },
    installUpdate: (downloadUrl: string): Promise<string> =>
      direct("install_update", { downloadUrl }, () => "Simulação de atualização concluída"),
    downloadUpdateSilent: (downloadUrl: string): Promise<string> =>
      direct("download_update_silent", { downloadUrl }, () => "Simulação: download silencioso concluído"),
    restartAndUpdate: (): Promise<void> => direct("restart_and_update", {}, nothing),
    saveClipboardImageForWsl: (): Promise<WslImageResult> => direct("save_clipboard_image_for_wsl", {}, demoWslImage),
    copyImageFileToClipboard: (windowsPath: string): Promise<void> =>
      direct("copy_image_file_to_clipboard", { windowsPath }, nothing),
    openClipboardLibraryWindow: (): Promise<void> =>
      direct("open_clipboard_library_window", {}, () => {
        window.open(`${window.location.pathname}?view=clipboard-library`, "_blank", "width=1020,height=640");
      }),
    closeClipboardLibraryWindow: (): Promise<void> => direct("close_clipboard_library_window", {}, nothing),
    /**
     * The library, with the revision of the state it is (null outside the shell). `held`: the clips
     * the page holds; the answer keeps their image previews where unchanged.
     */
    loadClipboardLibrary: (held?: readonly ClipItem[]): Promise<Revised<ClipboardLibraryData>> =>
      guarded("load_clipboard_library", {}, "Falha ao carregar biblioteca de clipboard nativa:", storedClipboardLibrary, {
        read: (body) => readLibrary(body, held),
      }),
    readSystemClipboardText: (): Promise<string | null> =>
      guarded("read_system_clipboard_text", {}, "Falha ao ler clipboard nativo do sistema:", async () => {
        if (!navigator.clipboard?.readText) return null;
        try {
          return await navigator.clipboard.readText();
        } catch {
          return null;
        }
      }),
    /**
     * Saves `data` laid over the stored state of `revision`; answers the new revision (null without
     * one). Fails with LIBRARY_CONFLICT when the stored library has changed since. A save the back
     * end refuses otherwise (a library past its limit) is kept in local storage and still fails.
     */
    saveClipboardLibrary: (data: ClipboardLibraryData, revision?: Revision): Promise<Revision> =>
      librarySaves(() =>
        keptEvenIfRefused(
          "save_clipboard_library",
          withRevision({ data }, revision),
          "Falha ao salvar biblioteca de clipboard nativa:",
          LIBRARY_CONFLICT,
          CLIPBOARD_LIBRARY_KEY,
          data,
          { body: () => libraryBody(data, revision ?? null) },
        ),
      ),
    extractImageOcr: (windowsPath: string): Promise<string> =>
      direct("extract_image_ocr", { windowsPath }, () => DEMO_OCR_TEXT),
    pasteIntoActiveApp: (text: string): Promise<void> =>
      direct("paste_into_active_app", { text }, () => navigator.clipboard.writeText(text)),
    launchApp: (path: string): Promise<string> =>
      direct("launch_app", { path }, () => {
        console.log(`[Mock Launch]: ${path}`);
        return `Iniciado: ${path}`;
      }),
  };
  return api;
}

export type DockApi = ReturnType<typeof createDockApi>;

export const dockApi: DockApi = createDockApi(isInShell);

if (isInShell) void watchDockLost();
