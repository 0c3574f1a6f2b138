import { Calendar, ChevronLeft, ChevronRight, Clock } from "lucide-react";
import { useState } from "react";
import { WidgetPopover } from "../common/WidgetPopover";
import { timeText } from "./clockTexts";
import { MONTH_NAMES, monthGrid, shiftMonth, WEEKDAY_INITIALS } from "./monthGrid";

const arrowClass = "rounded-lg p-1 text-white/60 hover:bg-white/10 hover:text-white";

/** The month calendar of the clock. Its owner redraws it every second, which keeps today fresh. */
export function CalendarPopover() {
  const today = new Date();
  const [viewMonth, setViewMonth] = useState(() => shiftMonth(today, 0));
  const year = viewMonth.getFullYear();
  const month = viewMonth.getMonth();
  const { leadingBlanks, dayCount } = monthGrid(year, month);
  const isToday = (day: number) =>
    day === today.getDate() && month === today.getMonth() && year === today.getFullYear();

  return (
    <WidgetPopover width="w-64">
      <div className="mb-3 flex items-center justify-between">
        <div className="flex items-center gap-2 text-sm font-semibold">
          <Calendar size={16} className="text-blue-400" />
          {MONTH_NAMES[month]} {year}
        </div>
        <div className="flex gap-1">
          <button type="button" aria-label="Mês anterior" className={arrowClass} onClick={() => setViewMonth(shiftMonth(viewMonth, -1))}>
            <ChevronLeft size={16} />
          </button>
          <button type="button" aria-label="Próximo mês" className={arrowClass} onClick={() => setViewMonth(shiftMonth(viewMonth, 1))}>
            <ChevronRight size={16} />
          </button>
        </div>
      </div>
      <div className="grid grid-cols-7 gap-1 text-center text-[10px] font-bold text-white/60">
        {WEEKDAY_INITIALS.map((initial, index) => (
          <span key={index}>{initial}</span>
        ))}
      </div>
      <div className="mt-1 grid grid-cols-7 gap-1 text-xs" role="grid">
        {Array.from({ length: leadingBlanks }, (_, index) => (
          <span key={`blank-${index}`} data-blank />
        ))}
        {Array.from({ length: dayCount }, (_, index) => {
          const day = index + 1;
          const today = isToday(day);
          return (
            <span
              key={day}
              aria-current={today ? "date" : undefined}
              className={`flex h-7 w-7 items-center justify-center rounded-xl ${
                today
                  ? "bg-blue-600 font-bold text-white shadow-lg shadow-blue-500/50 ring-2 ring-blue-300"
                  : "text-white/80 hover:bg-white/10 hover:text-white"
              }`}
            >
              {day}
            </span>
          );
        })}
      </div>
      {/* When the card is cut short (a large zoom), the days scroll under the time, which stays. */}
      <div className="sticky -bottom-4 -mx-4 -mb-4 mt-3 flex items-center justify-between border-t border-white/10 bg-neutral-900 px-4 pb-4 pt-3 text-xs text-white/60">
        <span className="flex items-center gap-1.5">
          <Clock size={12} />
          Horário de Brasília
        </span>
        <span className="font-mono text-white">{timeText(today)}</span>
      </div>
    </WidgetPopover>
  );
}
