import type { ContributionsSummary } from "../../../bridge/records";

const LEVEL_COLOURS = [
  "bg-white/10",
  "bg-emerald-800/90",
  "bg-emerald-600",
  "bg-emerald-500",
  "bg-emerald-400 shadow-[0_0_6px_rgba(52,211,153,0.6)]",
];

/** The cell colour of an activity level; anything but 1 to 4 is drawn as no activity. */
export function levelClass(level: number): string {
  return (Number.isInteger(level) && LEVEL_COLOURS[level]) || LEVEL_COLOURS[0];
}

const zeroWeeks = () => Array.from({ length: 9 }, () => [0, 0, 0, 0]);

/** What the widget shows before the first answer: no contributions yet. */
export const emptySummary = (username: string): ContributionsSummary => ({
  total_contributions: 0,
  weeks: zeroWeeks(),
  username,
});
