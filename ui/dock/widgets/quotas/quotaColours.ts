// The colours of a quota: its badge by status, its bar by the share used.

const STATUS_BADGES: Record<string, string> = {
  exceeded: "border-rose-500/40 bg-rose-500/20 text-rose-300",
  warning: "border-amber-500/40 bg-amber-500/20 text-amber-300",
};
const OK_BADGE = "border-emerald-500/40 bg-emerald-500/20 text-emerald-300";

/** "exceeded" rose, "warning" amber, anything else green. */
export const statusBadgeClass = (status: string) => STATUS_BADGES[status] ?? OK_BADGE;

/** Above 90 % rose, above 70 % amber, else green. */
export function usageBarClass(percent: number): string {
  if (percent > 90) return "bg-rose-400";
  if (percent > 70) return "bg-amber-400";
  return "bg-emerald-400";
}

export const barWidth = (percent: number) => `${Math.min(100, percent)}%`;
