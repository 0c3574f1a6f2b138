// The clock's texts in the Brazilian Portuguese forms. The formatters are made on first use: the
// first one a page makes loads the locale's data, which the page's first paint need not wait for.

let weekday: Intl.DateTimeFormat | undefined;
let hoursMinutes: Intl.DateTimeFormat | undefined;

/** "SEG" for a Monday: the short weekday without its abbreviation point, in capitals. */
export const weekdayText = (date: Date) =>
  (weekday ??= new Intl.DateTimeFormat("pt-BR", { weekday: "short" })).format(date).replace(".", "").toUpperCase();

/** "09:05". */
export const timeText = (date: Date) =>
  (hoursMinutes ??= new Intl.DateTimeFormat("pt-BR", { hour: "2-digit", minute: "2-digit", hourCycle: "h23" })).format(date);
