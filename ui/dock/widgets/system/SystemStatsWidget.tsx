import { Cpu, MemoryStick } from "lucide-react";
import { useDockStore } from "../../../bridge/dockStore";
import { cpuLoad } from "../common/cpuLoad";
import { useEvery } from "../common/useEvery";
import { SQUARE, tileClass } from "../common/tileClasses";

const MEMORY_PLACEHOLDER = 48;

function cpuColour(cpu: number): string {
  if (cpu > 80) return "text-rose-300";
  if (cpu > 60) return "text-amber-300";
  return "text-emerald-300";
}

function LoadBar({ percent, colour }: { percent: number; colour: string }) {
  return (
    <span className="block h-1 w-full overflow-hidden rounded-full bg-white/10">
      <span className={`block h-full rounded-full transition-all duration-500 ${colour}`} style={{ width: `${Math.min(percent, 100)}%` }} />
    </span>
  );
}

/**
 * Processor and memory load, read every 3 s. The store skips the reading while a full-screen
 * program is in front, so the figures then stay as they were.
 */
export function SystemStatsWidget() {
  const metrics = useDockStore((state) => state.metrics);
  const updateMetrics = useDockStore((state) => state.updateMetrics);
  useEvery(3000, () => void updateMetrics(), { immediately: true });

  const cpu = Math.round(cpuLoad(metrics));
  const memory = Math.round(metrics?.memory_percentage || MEMORY_PLACEHOLDER);
  return (
    <div title={`CPU: ${cpu}% | RAM: ${memory}%`} className={tileClass(`${SQUARE} gap-1 px-1.5`)}>
      <span className={`flex items-center gap-0.5 text-[9px] font-bold leading-none ${cpuColour(cpu)}`}>
        <Cpu size={10} />
        {cpu}%
      </span>
      <span className="flex w-full flex-col gap-0.5">
        <LoadBar percent={cpu} colour="bg-emerald-400" />
        <LoadBar percent={memory} colour="bg-sky-400" />
      </span>
      <span className="flex items-center gap-0.5 text-[9px] font-bold leading-none text-sky-300">
        <MemoryStick size={10} />
        {memory}%
      </span>
    </div>
  );
}
