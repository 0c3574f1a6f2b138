import { Cpu, RefreshCw, TriangleAlert } from "lucide-react";
import type { AiQuota } from "../../../bridge/records";
import { WidgetPopover } from "../common/WidgetPopover";
import { barWidth, statusBadgeClass, usageBarClass } from "./quotaColours";

export function QuotaBadge({ quota }: { quota: AiQuota }) {
  return (
    <span className={`rounded border px-1 text-[9px] font-bold leading-tight ${statusBadgeClass(quota.status)}`}>
      {quota.used_percentage}%
    </span>
  );
}

function QuotaEntry({ quota }: { quota: AiQuota }) {
  const cost = quota.cost_estimate_usd;
  return (
    <li className="rounded-xl border border-white/10 bg-white/5 p-2.5">
      <div className="flex items-center justify-between gap-2">
        <span className="flex min-w-0 items-center gap-1 text-xs font-semibold">
          <span>{quota.name}</span>
          {quota.status === "exceeded" && <TriangleAlert size={12} className="shrink-0 text-rose-400" />}
        </span>
        <span className="flex shrink-0 items-center gap-1.5">
          <span className="text-[10px] text-white/50">
            {quota.used_requests}/{quota.total_requests} reqs
          </span>
          <QuotaBadge quota={quota} />
        </span>
      </div>
      <div className="mt-2 h-1.5 overflow-hidden rounded-full bg-white/10">
        <div className={`h-full rounded-full ${usageBarClass(quota.used_percentage)}`} style={{ width: barWidth(quota.used_percentage) }} />
      </div>
      <div className="mt-1.5 flex justify-between text-[10px] text-white/60">
        <span>
          Reseta em: <b className="text-white/80">{quota.resets_in}</b>
        </span>
        {cost != null && <span>Gasto: ${cost.toFixed(2)}</span>}
      </div>
    </li>
  );
}

/** Every provider's quota, in list order. */
export function AiQuotaPopover({ quotas, onClose }: { quotas: AiQuota[]; onClose: () => void }) {
  return (
    <WidgetPopover width="w-80" alignRight>
      <div className="mb-3 flex items-start justify-between gap-2">
        <div className="flex items-start gap-2">
          <Cpu size={16} className="mt-0.5 shrink-0 text-purple-400" />
          <div>
            <div className="text-sm font-semibold">Cotas de IA & Modelos</div>
            <div className="truncate text-[10px] text-white/50">Uso das ferramentas de código com IA</div>
          </div>
        </div>
        <span className="flex shrink-0 items-center gap-1 text-[10px] text-emerald-400">
          <RefreshCw size={10} />
          Ao vivo
        </span>
      </div>
      <ul className="max-h-60 space-y-2 overflow-y-auto">
        {quotas.map((quota) => (
          <QuotaEntry key={quota.id} quota={quota} />
        ))}
      </ul>
      <div className="mt-3 flex items-center justify-between border-t border-white/10 pt-3 text-[10px] text-white/50">
        <span>Sincronizado localmente (zero envio de chaves)</span>
        <button type="button" onClick={onClose} className="rounded-lg bg-white/10 px-2.5 py-1 text-xs text-white hover:bg-white/15">
          Fechar
        </button>
      </div>
    </WidgetPopover>
  );
}
