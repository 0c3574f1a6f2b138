import { SlidersVertical } from "lucide-react";
import { useDockStore } from "../../bridge/dockStore";

/** Opens the settings; a dot on its corner tells of an update on offer, or downloaded. */
export function SettingsButton({ side, onOpenSettings }: { side: number; onOpenSettings: () => void }) {
  const updateOnOffer = useDockStore((state) => state.updateInfo?.has_update === true);
  const downloaded = useDockStore((state) => state.isUpdateDownloaded);
  return (
    <button
      type="button"
      title="Ajustes do Quorin Dock"
      onClick={onOpenSettings}
      style={{ width: side, height: side }}
      className="relative flex shrink-0 items-center justify-center rounded-xl bg-white/5 text-white/80 transition-colors hover:bg-white/15 hover:text-white"
    >
      <SlidersVertical size={16} />
      {updateOnOffer && (
        <span
          data-testid="update-badge"
          title={downloaded ? "Atualização pronta para reiniciar!" : "Nova atualização disponível"}
          className={`absolute -right-1 -top-1 h-2.5 w-2.5 rounded-full border-2 border-neutral-900 ${
            downloaded ? "bg-emerald-400" : "animate-pulse bg-cyan-400"
          }`}
        />
      )}
    </button>
  );
}
