import { Terminal } from "lucide-react";
import { useState } from "react";
import { useDockStore } from "../../../bridge/dockStore";
import { cpuLoad } from "../common/cpuLoad";
import { useEvery } from "../common/useEvery";
import { tileClass } from "../common/tileClasses";
import { useTerminalLines } from "./useTerminalLines";

const IDLE_LOOK = "border-emerald-500/20 bg-black/85 hover:border-emerald-500/40";
const BUSY_LOOK = "border-emerald-400/50 bg-black/85 shadow-[0_0_12px_rgba(34,197,94,0.3)]";

/**
 * A decorative terminal that follows the processor load the system widget reads (it polls
 * nothing itself); a click starts Windows Terminal.
 */
export function MiniTerminalWidget() {
  const metrics = useDockStore((state) => state.metrics);
  const launchApp = useDockStore((state) => state.launchApp);
  const load = cpuLoad(metrics);
  const shownLoad = Math.round(load);
  const { terminalLines, busy } = useTerminalLines(load);
  const [terminalCursorVisible, setTerminalCursorVisible] = useState(true);
  useEvery(530, () => setTerminalCursorVisible((visible) => !visible));

  return (
    <button
      type="button"
      title={`Mini Terminal | CPU: ${shownLoad}% (${busy ? "Processando..." : "Ocioso"}). Clique para abrir o terminal.`}
      onClick={() => void launchApp("wt.exe")}
      className={tileClass("h-12 w-12 flex-col items-stretch justify-between px-1 py-1 font-mono", busy ? BUSY_LOOK : IDLE_LOOK)}
    >
      <span className="flex items-center gap-0.5">
        <span className="h-1 w-1 rounded-full bg-emerald-500" />
        <span className="h-1 w-1 rounded-full bg-emerald-500/60" />
        <Terminal size={8} className={`ml-auto text-emerald-400 ${busy ? "animate-pulse" : ""}`} />
      </span>
      {busy ? (
        <span className="flex flex-col text-left text-[7px] leading-tight">
          <span className="truncate text-emerald-500/80">{terminalLines[0]}</span>
          <span className="truncate text-emerald-300">{terminalLines[1]}</span>
        </span>
      ) : (
        <span className="flex items-center gap-0.5 text-[8px] leading-none">
          <span className="text-emerald-400">&gt;</span>
          <span className="text-white/80">sh</span>
          {terminalCursorVisible && <span data-cursor className="h-2 w-1 bg-emerald-400" />}
        </span>
      )}
      <span className="flex items-center justify-between text-[7px] leading-none">
        <span className="text-white/70">{shownLoad}%</span>
        {busy ? <span className="font-bold text-amber-300">BUSY</span> : <span className="text-emerald-400/80">IDLE</span>}
      </span>
    </button>
  );
}
