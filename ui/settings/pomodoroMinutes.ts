const DEFAULT_MINUTES = 25;
const FEWEST_MINUTES = 5;
const MOST_MINUTES = 90;

/**
 * The minutes the field asks for: 25 when it is empty or 0, otherwise a whole number of minutes
 * within the field's range (the back end stores only whole, non-negative minutes, and a refused
 * value would make every later save of this page fail too).
 */
export function pomodoroMinutesFrom(field: string): number {
  const value = field.trim() === "" ? 0 : Number(field);
  if (!Number.isFinite(value) || value === 0) return DEFAULT_MINUTES;
  return Math.min(MOST_MINUTES, Math.max(FEWEST_MINUTES, Math.round(value)));
}
