import { AlertCircle, Check, Download, ExternalLink, RefreshCw } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { UPDATE_PAGE_URL } from "../bridge/productSettings";
import type { UpdateCheckResult } from "../bridge/records";
import { SectionHeading } from "./SectionHeading";
import type { UpdateActions } from "./useUpdateActions";

const BOX = "rounded-2xl border border-white/10 bg-white/5 p-4";
const BUTTON = "flex items-center gap-2 rounded-xl px-4 py-2 text-xs transition-colors";
// Dark text: white on this cyan would not be readable (2.4:1).
const OFFER_BUTTON = `${BUTTON} bg-cyan-500 font-bold text-neutral-950 shadow-lg shadow-cyan-500/30 hover:bg-cyan-400`;

/**
 * The installed version (as the back end knows it, else as the last check gave it) and, on the
 * right, the newer version on offer, or "Atualizado" when the last check found none. Before any
 * check, or after one that failed, nothing is claimed there.
 */
function VersionsRow({ updateInfo, checkFailed }: { updateInfo: UpdateCheckResult | null; checkFailed: boolean }) {
  const installed = useInstalledVersion() ?? updateInfo?.current_version;
  return (
    <div className="flex items-center justify-between gap-4">
      <div>
        <p className="text-xs text-white/60">Versão Instalada</p>
        <p className="font-mono text-base font-bold">{installed ? `v${installed}` : "—"}</p>
      </div>
      {updateInfo?.has_update ? (
        <div className="text-right">
          <p className="text-xs font-semibold text-cyan-400">Nova versão disponível!</p>
          <p className="font-mono text-base font-bold text-cyan-300">v{updateInfo.latest_version}</p>
        </div>
      ) : (
        updateInfo &&
        !checkFailed && (
          <span className="flex items-center gap-1 rounded-lg border border-emerald-500/20 bg-emerald-500/10 px-2 py-1 text-xs text-emerald-400">
            <Check size={14} />
            Atualizado
          </span>
        )
      )}
    </div>
  );
}

/** The installed program's version from the back end; none until it answers, or outside the shell. */
function useInstalledVersion(): string | null {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    let shown = true;
    void dockApi.getAppVersion().then((answer) => shown && setVersion(answer));
    return () => {
      shown = false;
    };
  }, []);
  return version;
}

/** Opens in a new browsing context and sends no referrer. */
function ExternalAnchor(props: { href: string; className: string; title?: string; children: ReactNode }) {
  const { href, className, title, children } = props;
  return (
    <a href={href} target="_blank" rel="noreferrer" className={className} title={title}>
      {children}
    </a>
  );
}

/** The installed and the newest version, the check and install buttons, and the download page. */
export function UpdatesTab({ updateInstalling, updateErrorText, checkNow, installNow }: UpdateActions) {
  const updateInfo = useDockStore((state) => state.updateInfo);
  const isCheckingUpdate = useDockStore((state) => state.isCheckingUpdate);
  const offer = updateInfo?.has_update ? updateInfo : null;
  const downloadUrl = offer?.download_url;

  return (
    <section>
      <SectionHeading title="Atualizações do Quorin Dock" text="Verifique novas versões publicadas no servidor oficial de atualizações" />
      <div className={BOX}>
        <VersionsRow updateInfo={updateInfo} checkFailed={updateErrorText !== null} />
        <div className="mt-4 flex flex-wrap gap-3 border-t border-white/10 pt-4">
          <button
            type="button"
            onClick={() => void checkNow()}
            disabled={isCheckingUpdate || updateInstalling}
            className={`${BUTTON} bg-white/10 hover:bg-white/15 disabled:opacity-50`}
          >
            <RefreshCw size={14} className={isCheckingUpdate ? "animate-spin" : undefined} />
            {isCheckingUpdate ? "Verificando..." : "Buscar Atualizações"}
          </button>
          {downloadUrl && (
            <button type="button" onClick={() => void installNow(downloadUrl)} disabled={updateInstalling} className={OFFER_BUTTON}>
              <Download size={14} className={updateInstalling ? "animate-bounce" : undefined} />
              {updateInstalling ? "Baixando e Instalando..." : "Atualizar e Reiniciar Agora"}
            </button>
          )}
          {offer && !downloadUrl && (
            <ExternalAnchor href={offer.page_url || UPDATE_PAGE_URL} className={OFFER_BUTTON}>
              <ExternalLink size={14} />
              Baixar na página de downloads
            </ExternalAnchor>
          )}
        </div>
        {updateErrorText && (
          <p
            role="alert"
            className="mt-4 flex items-center gap-2 rounded-xl border border-rose-400/30 bg-rose-500/15 px-3 py-2 text-xs text-rose-300"
          >
            <AlertCircle size={16} className="shrink-0" />
            <span className="whitespace-pre-line">{updateErrorText}</span>
          </p>
        )}
      </div>
      {offer?.release_notes && (
        <div className={`${BOX} mt-4`}>
          <h4 className="text-xs font-bold text-white/80">Novidades da versão v{offer.latest_version}:</h4>
          <p className="mt-2 max-h-40 overflow-y-auto whitespace-pre-wrap text-xs leading-relaxed text-white/60">
            {offer.release_notes}
          </p>
        </div>
      )}
      <div className="mt-6 border-t border-white/10 pt-4">
        <p className="text-xs font-semibold">Página de downloads</p>
        <p className="mt-1 text-[11px] text-white/50">
          Os instaladores são assinados e conferidos antes de instalar. Também é possível baixá-los manualmente.
        </p>
        <ExternalAnchor
          href={UPDATE_PAGE_URL}
          title="Abrir página de downloads"
          className="mt-2 inline-flex items-center gap-2 break-all font-mono text-xs text-white/70 transition-colors hover:text-white"
        >
          {UPDATE_PAGE_URL}
          <ExternalLink size={16} />
        </ExternalAnchor>
      </div>
    </section>
  );
}
