import { Wind } from "lucide-react";
import { useMemo } from "react";
import { useFloatingLayer } from "../../../bridge/floatingLayer";
import { useDockStore } from "../../../bridge/dockStore";
import { tileClass } from "../common/tileClasses";
import { conditionIcon, readingFor } from "./weatherConditions";
import { WeatherForecastPopover } from "./WeatherForecastPopover";

const TILE_COLOURS: Record<string, string> = {
  sunny: "text-amber-300",
  rainy: "text-blue-300",
  "partly-cloudy": "text-amber-200",
};

/** A weather tile for the configured city; a city saved in the settings shows at once. */
export function WeatherWidget() {
  const weatherCity = useDockStore((state) => state.weatherCity);
  const reading = useMemo(() => readingFor(weatherCity), [weatherCity]);
  const [forecastOpen, setForecastOpen, layerMarks] = useFloatingLayer();
  const { city, temperature, condition, humidity } = reading;
  const Icon = conditionIcon(condition);

  return (
    <div className="relative" {...layerMarks}>
      <button
        type="button"
        title={`Clima em ${city}: ${temperature}°C, Umidade: ${humidity}%. Clique para previsão completa.`}
        onClick={() => setForecastOpen(!forecastOpen)}
        className={tileClass("h-12 min-w-[130px] gap-2 px-2 text-left", forecastOpen ? "border-amber-400/50 bg-amber-500/20" : undefined)}
      >
        <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-gradient-to-br from-amber-400/20 to-orange-500/20">
          <Icon size={18} className={TILE_COLOURS[condition] ?? TILE_COLOURS.sunny} />
        </span>
        <span className="flex min-w-0 flex-col">
          <span className="flex items-baseline gap-1.5">
            <span className="text-sm font-bold leading-tight">{temperature}°</span>
            <span className="max-w-[72px] truncate text-[10px] text-white/70">{city}</span>
          </span>
          <span className="flex items-center gap-1 text-[9px] text-white/70">
            <Wind size={10} />
            {humidity}% umid.
          </span>
        </span>
      </button>
      {forecastOpen && <WeatherForecastPopover reading={reading} />}
    </div>
  );
}
