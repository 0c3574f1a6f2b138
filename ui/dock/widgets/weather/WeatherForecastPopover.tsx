import { Droplets, MapPin, Wind } from "lucide-react";
import { WidgetPopover } from "../common/WidgetPopover";
import { conditionIcon, FORECAST, type WeatherReading } from "./weatherConditions";

const FORECAST_COLOURS: Record<string, string> = {
  sunny: "text-amber-400",
  rainy: "text-blue-400",
  "partly-cloudy": "text-amber-300",
};

/** The fixed reading in full and a fixed five-day forecast. */
export function WeatherForecastPopover({ reading }: { reading: WeatherReading }) {
  return (
    <WidgetPopover width="w-64">
      <div className="flex items-center justify-between text-xs">
        <span className="flex min-w-0 items-center gap-1.5 font-semibold">
          <MapPin size={14} className="shrink-0 text-rose-400" />
          <span className="truncate">{reading.city}</span>
        </span>
        <span className="text-white/50">Brasil</span>
      </div>
      <div className="mt-3 flex items-end justify-between gap-2">
        <div>
          <div className="text-4xl font-bold leading-none">
            {reading.temperature}
            <span className="text-lg text-white/60">°C</span>
          </div>
          <div className="mt-1 text-xs text-amber-400">Céu limpo e ensolarado</div>
        </div>
        <div className="shrink-0 space-y-1 whitespace-nowrap text-right text-[11px] text-white/70">
          <div className="flex items-center justify-end gap-1">
            <Droplets size={12} className="text-cyan-400" />
            65% umidade
          </div>
          <div className="flex items-center justify-end gap-1">
            <Wind size={12} className="text-emerald-400" />
            12 km/h vento
          </div>
        </div>
      </div>
      <div className="mb-2 mt-4 text-[10px] font-bold uppercase tracking-wider text-white/60">Previsão 5 Dias</div>
      <ul className="space-y-1.5 text-xs">
        {FORECAST.map(({ day, condition, max, min }) => {
          const Icon = conditionIcon(condition);
          return (
            <li key={day} className="grid grid-cols-4 items-center">
              <span className="col-span-2 text-white/80">{day}</span>
              <Icon size={14} className={FORECAST_COLOURS[condition]} />
              <span className="text-right">
                <span className="font-semibold">{max}°</span> <span className="text-white/60">{min}°</span>
              </span>
            </li>
          );
        })}
      </ul>
    </WidgetPopover>
  );
}
