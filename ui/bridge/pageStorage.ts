// The page's local storage, where the configuration and the clipboard library live outside the
// shell (and after a failed save or load inside it).
import { builtInClipboardLibrary } from "./fixedRecords";
import type { AppConfig, ClipboardLibraryData } from "./records";

export const CONFIG_KEY = "quorin_dock_config";
export const CLIPBOARD_LIBRARY_KEY = "quorin_clipboard_library";

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Reads and parses a stored JSON text; undefined when nothing is stored or it does not parse. */
function readStored(key: string, parseErrorText: string): unknown {
  try {
    const text = localStorage.getItem(key);
    return text === null ? undefined : JSON.parse(text);
  } catch (error) {
    console.error(parseErrorText, error);
    return undefined;
  }
}

export function writeStored(key: string, value: unknown): void {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch (error) {
    // Storage full or switched off: the value lives on in the page's store only.
    console.error("Falha ao gravar no LocalStorage:", error);
  }
}

/** The stored configuration, when it holds at least one workspace. */
export function storedConfig(): AppConfig | undefined {
  const stored = readStored(CONFIG_KEY, "Erro ao ler do LocalStorage:");
  return isObject(stored) && Array.isArray(stored.workspaces) && stored.workspaces.length > 0
    ? (stored as unknown as AppConfig)
    : undefined;
}

/** The stored clipboard library when it holds a clip list, else the built-in library. */
export function storedClipboardLibrary(): ClipboardLibraryData {
  const stored = readStored(CLIPBOARD_LIBRARY_KEY, "Erro ao ler biblioteca de clipboard do LocalStorage:");
  return isObject(stored) && Array.isArray(stored.clips)
    ? (stored as unknown as ClipboardLibraryData)
    : builtInClipboardLibrary();
}
