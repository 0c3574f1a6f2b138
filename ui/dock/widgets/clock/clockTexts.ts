// The clock's texts in the Brazilian Portuguese forms, written out rather than asked of the
// browser's date formatters: the first formatter a page makes loads the locale's data, which held
// the dock's first drawing of its bar back by tens of milliseconds.

const WEEKDAYS = ["DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"] as const;

const twoDigits = (value: number) => String(value).padStart(2, "0");

/** "SEG" for a Monday: the short weekday without its abbreviation point, in capitals. */
export const weekdayText = (date: Date) => WEEKDAYS[date.getDay()];

/** "09:05", on the 24-hour clock. */
export const timeText = (date: Date) => `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
