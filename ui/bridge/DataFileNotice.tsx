import { AlertTriangle, X } from "lucide-react";
import { useCallback, useMemo, useState } from "react";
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

/** What the user is told while another program holds a data file open. */
const HELD_ELSEWHERE: Record<DataFileName, string> = {
  "config.json":
    "O arquivo de configurações está aberto em outro programa (um backup, um antivírus ou uma ferramenta de sincronização como o OneDrive). As configurações padrão estão em uso, sem alterar o arquivo, até que ele seja liberado.",
  "clipboard_library.json":
    "O arquivo da biblioteca de clipboard está aberto em outro programa (um backup, um antivírus ou uma ferramenta de sincronização como o OneDrive). A biblioteca padrão está em uso, sem alterar o arquivo, até que ele seja liberado.",
};

/** The event of each file's changes, also sent when the dock takes the file back from another program. */
const FILE_EVENT: Record<DataFileName, string> = {
  "config.json": "config-updated",
  "clipboard_library.json": "clipboard-library-updated",
};

const NOTICE_CLASS = "flex items-center gap-2 border-b border-amber-400/30 bg-amber-500/15 px-6 py-2 text-xs text-amber-100";

export interface DataFileNoticeProps {
  file: DataFileName;
  /** The events that bring the window forward: a file kept aside meanwhile is said then. */
  openedEvents: readonly string[];
  take?: (file: DataFileName) => Promise<string | null>;
  checkHeld?: (file: DataFileName) => Promise<boolean>;
  inShell?: boolean;
}

/**
 * Says once, in the window that shows a data file's data, that the file could not be read and
 * where it was kept: the back end hands each notice out once, and it stays here until closed.
 * Says too, for as long as it lasts, that another program holds the file open.
 */
export function DataFileNotice({
  file,
  openedEvents,
  take = dockApi.takeDataFileNotice,
  checkHeld = dockApi.checkDataFileHeld,
  inShell = isInShell,
}: DataFileNoticeProps) {
  const [kept, setKept] = useState<string | null>(null);
  const [held, setHeld] = useState(false);
  // A dock that cannot be asked has nothing to say here; the bridge logs the failure.
  const ask = useCallback(async () => {
    if (!inShell) return;
    const answers = [take(file).catch(() => null), checkHeld(file).catch(() => false)] as const;
    const taken = await answers[0];
    if (taken !== null) setKept(taken);
    setHeld(await answers[1]);
  }, [file, take, checkHeld, inShell]);
  // The file's event also comes when the dock takes the file back from another program.
  const events = useMemo(() => [...openedEvents, FILE_EVENT[file]], [openedEvents, file]);
  useReloadOnEvents(events, ask, inShell);

  return (
    <>
      {held && (
        <p role="alert" className={NOTICE_CLASS}>
          <AlertTriangle size={16} className="shrink-0" />
          <span className="min-w-0 flex-1">{HELD_ELSEWHERE[file]}</span>
        </p>
      )}
      {kept !== null && <KeptNotice file={file} kept={kept} onClose={() => setKept(null)} />}
    </>
  );
}

function KeptNotice({ file, kept, onClose }: { file: DataFileName; kept: string; onClose: () => void }) {
  return (
    <p role="alert" className={NOTICE_CLASS}>
      <AlertTriangle size={16} className="shrink-0" />
      <span className="min-w-0 flex-1">
        {WHAT_WAS_LOST[file][0]}
        <span className="break-all font-mono">{kept}</span>
        {WHAT_WAS_LOST[file][1]}
      </span>
      <button
        type="button"
        aria-label="Fechar aviso"
        onClick={onClose}
        className="shrink-0 rounded p-1 text-amber-100/70 hover:bg-white/10 hover:text-white"
      >
        <X size={14} />
      </button>
    </p>
  );
}
