// The month as the calendar lays it out: weeks start on Sunday.

export const MONTH_NAMES = [
  "Janeiro",
  "Fevereiro",
  "Março",
  "Abril",
  "Maio",
  "Junho",
  "Julho",
  "Agosto",
  "Setembro",
  "Outubro",
  "Novembro",
  "Dezembro",
] as const;

export const WEEKDAY_INITIALS = ["D", "S", "T", "Q", "Q", "S", "S"] as const;

export interface MonthGrid {
  /** Empty cells before the 1st: its weekday, 0 for Sunday. */
  leadingBlanks: number;
  dayCount: number;
}

/** `month` counts from 0, as `Date` does. */
export function monthGrid(year: number, month: number): MonthGrid {
  return {
    leadingBlanks: new Date(year, month, 1).getDay(),
    dayCount: new Date(year, month + 1, 0).getDate(),
  };
}

/** The first day of the month `step` months away from `date`'s, across years as needed. */
export function shiftMonth(date: Date, step: number): Date {
  return new Date(date.getFullYear(), date.getMonth() + step, 1);
}
