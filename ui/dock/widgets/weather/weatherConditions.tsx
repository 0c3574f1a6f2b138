import { CloudRain, CloudSun, Sun, type LucideIcon } from "lucide-react";
import { DEFAULT_WEATHER_CITY } from "../../../bridge/configFields";

// There is no weather service behind the tile: every figure but the city is fixed.

export interface WeatherReading {
  city: string;
  temperature: number;
  condition: string;
  humidity: number;
}

export const readingFor = (city: string): WeatherReading => ({
  city: city || DEFAULT_WEATHER_CITY,
  temperature: 24,
  condition: "sunny",
  humidity: 65,
});

export const FORECAST = [
  { day: "Hoje", condition: "sunny", max: 26, min: 18 },
  { day: "Amanhã", condition: "partly-cloudy", max: 24, min: 17 },
  { day: "Sex", condition: "rainy", max: 22, min: 16 },
  { day: "Sáb", condition: "sunny", max: 25, min: 18 },
  { day: "Dom", condition: "sunny", max: 27, min: 19 },
] as const;

/** The glyph of a condition; an unknown condition is sunny. */
export function conditionIcon(condition: string): LucideIcon {
  if (condition === "rainy") return CloudRain;
  if (condition === "partly-cloudy") return CloudSun;
  return Sun;
}
