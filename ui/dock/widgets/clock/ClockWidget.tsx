import { useState } from "react";
import { useFloatingLayer } from "../../../bridge/floatingLayer";
import { useEvery } from "../common/useEvery";
import { SQUARE, tileClass } from "../common/tileClasses";
import { CalendarPopover } from "./CalendarPopover";
import { timeText, weekdayText } from "./clockTexts";

/** The clock tile; a click opens or closes the month calendar above it. */
export function ClockWidget() {
  const [clockNow, setClockNow] = useState(() => new Date());
  const [calendarOpen, setCalendarOpen, layerMarks] = useFloatingLayer();
  useEvery(1000, () => setClockNow(new Date()), { immediately: true });

  return (
    <div className="relative" {...layerMarks}>
      <button
        type="button"
        title="Clique para abrir o calendário"
        onClick={() => setCalendarOpen(!calendarOpen)}
        className={tileClass(SQUARE, calendarOpen ? "border-blue-400/50 bg-blue-500/20" : undefined)}
      >
        <span className="text-[10px] font-bold leading-none text-red-300">{weekdayText(clockNow)}</span>
        <span className="text-sm font-semibold leading-tight">{timeText(clockNow)}</span>
        <span className="text-[9px] leading-none text-white/70">Dia {clockNow.getDate()}</span>
      </button>
      {calendarOpen && <CalendarPopover />}
    </div>
  );
}
