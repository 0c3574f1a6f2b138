import { Pause, Play, RotateCcw, Timer } from "lucide-react";
import { keepClickInside, SQUARE, tileClass } from "../common/tileClasses";
import { countdownText, usePomodoro } from "./usePomodoro";

const buttonClass = "rounded p-0.5 text-white/70 hover:bg-white/10 hover:text-white";

/** A focus countdown of the configured length, with start/stop and reset. */
export function PomodoroWidget() {
  const { remainingSeconds, countdownRunning, startStop, reset } = usePomodoro();
  const time = countdownText(remainingSeconds);

  return (
    <div title={`Pomodoro: ${time}`} className={tileClass(SQUARE)}>
      <span className="flex items-center gap-0.5 text-[8px] font-bold leading-none text-amber-300">
        <Timer size={8} />
        Foco
      </span>
      <span className="font-mono text-[11px] font-bold leading-tight">{time}</span>
      <span className="flex gap-0.5">
        <button
          type="button"
          aria-label={countdownRunning ? "Pausar" : "Iniciar"}
          onClick={(event) => {
            keepClickInside(event);
            startStop();
          }}
          className={buttonClass}
        >
          {countdownRunning ? <Pause size={10} className="text-amber-300" /> : <Play size={10} />}
        </button>
        <button
          type="button"
          aria-label="Reiniciar"
          onClick={(event) => {
            keepClickInside(event);
            reset();
          }}
          className={buttonClass}
        >
          <RotateCcw size={10} />
        </button>
      </span>
    </div>
  );
}
