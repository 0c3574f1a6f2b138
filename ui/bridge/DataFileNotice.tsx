import { AlertTriangle, X } from "lucide-react";
import { useCallback, useState } from "react";
import { dockApi, type DataFileName } from "./dockApi";
import { isInShell } from "./isInShell";
import { useReloadOnEvents } from "./useReloadOnEvents";

/** What the user is told when the back end could not read a data file and kept it aside: the
 * kept file's path goes between the two texts. */
const WHAT_WAS_LOST: Record<DataFileName, [string, string]> = {
  "config.json": [
    "Não foi possível ler as configurações salvas. O arquivo danificado foi guardado como ",
    " e as configurações padrão estão em uso.",
  ],
  "clipboard_library.json": [
    "Não foi possível ler a biblioteca de clipboard salva. O arquivo danificado foi guardado como ",
    " e a biblioteca padrão está em uso.",
  ],
};

export interface DataFileNoticeProps {
  file: DataFileName;
  /** The events that bring the window forward: a file kept aside meanwhile is said then. */
  openedEvents: readonly string[];
  take?: (file: DataFileName) => Promise<string | null>;
  inShell?: boolean;
}

/**
 * Says once, in the window that shows a data file's data, that the file could not be read and
 * where it was kept: the back end hands each notice out once, and it stays here until closed.
 */
export function DataFileNotice({ file, openedEvents, take = dockApi.takeDataFileNotice, inShell = isInShell }: DataFileNoticeProps) {
  const [kept, setKept] = useState<string | null>(null);
  const ask = useCallback(async () => {
    if (!inShell) return;
    // A dock that cannot be asked has nothing to say here; the bridge logs the failure.
    const taken = await take(file).catch(() => null);
    if (taken !== null) setKept(taken);
  }, [file, take, inShell]);
  useReloadOnEvents(openedEvents, ask, inShell);

  if (kept === null) return null;
  return (
    <p role="alert" className="flex items-center gap-2 border-b border-amber-400/30 bg-amber-500/15 px-6 py-2 text-xs text-amber-100">
      <AlertTriangle size={16} className="shrink-0" />
      <span className="min-w-0 flex-1">
        {WHAT_WAS_LOST[file][0]}
        <span className="break-all font-mono">{kept}</span>
        {WHAT_WAS_LOST[file][1]}
      </span>
      <button
        type="button"
        aria-label="Fechar aviso"
        onClick={() => setKept(null)}
        className="shrink-0 rounded p-1 text-amber-100/70 hover:bg-white/10 hover:text-white"
      >
        <X size={14} />
      </button>
    </p>
  );
}
