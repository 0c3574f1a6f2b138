import { Cpu } from "lucide-react";
import { useFloatingLayer } from "../../../bridge/floatingLayer";
import { tileClass } from "../common/tileClasses";
import { AiQuotaPopover, QuotaBadge } from "./AiQuotaPopover";
import { barWidth, usageBarClass } from "./quotaColours";
import { useAiQuotas } from "./useAiQuotas";

/** One AI coding tool's quota at a time, in turn; a click lists them all. */
export function AiQuotaWidget() {
  const { shownQuotas, shownQuota } = useAiQuotas();
  const [quotaPopoverOpen, setQuotaPopoverOpen, layerMarks] = useFloatingLayer();
  const { name, used_percentage: percent, resets_in } = shownQuota;

  return (
    <div className="relative" {...layerMarks}>
      <button
        type="button"
        title={`Cotas de IA: ${name} (${percent}% usado). Clique para ver todos os provedores.`}
        onClick={() => setQuotaPopoverOpen(!quotaPopoverOpen)}
        className={tileClass("h-12 min-w-[145px] gap-2 px-2 text-left", quotaPopoverOpen ? "border-purple-400/50 bg-purple-500/20" : undefined)}
      >
        <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-gradient-to-br from-purple-500 to-indigo-600">
          <Cpu size={16} className="animate-pulse" />
        </span>
        <span className="flex min-w-0 flex-1 flex-col gap-0.5">
          <span className="flex items-center gap-1">
            <span className="max-w-[70px] truncate text-[11px] font-bold leading-tight">{name}</span>
            <QuotaBadge quota={shownQuota} />
          </span>
          <span className="block h-1 overflow-hidden rounded-full bg-white/10">
            <span className={`block h-full rounded-full transition-all duration-500 ${usageBarClass(percent)}`} style={{ width: barWidth(percent) }} />
          </span>
          <span className="text-[8px] leading-none text-white/70">Reseta em {resets_in}</span>
        </span>
      </button>
      {quotaPopoverOpen && <AiQuotaPopover quotas={shownQuotas} onClose={() => setQuotaPopoverOpen(false)} />}
    </div>
  );
}
