import type { SystemMetrics } from "../../../bridge/records";

/** Shown while there is no reading yet, and for a reading of exactly 0. */
export const CPU_PLACEHOLDER = 12;

/** The processor load the widgets show, unrounded. */
export function cpuLoad(metrics: SystemMetrics | null): number {
  return metrics?.cpu_usage || CPU_PLACEHOLDER;
}
