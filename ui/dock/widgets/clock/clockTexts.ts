// The clock's texts in the Brazilian Portuguese forms.

const WEEKDAY = new Intl.DateTimeFormat("pt-BR", { weekday: "short" });
const HOURS_MINUTES = new Intl.DateTimeFormat("pt-BR", { hour: "2-digit", minute: "2-digit", hourCycle: "h23" });

/** "SEG" for a Monday: the short weekday without its abbreviation point, in capitals. */
export const weekdayText = (date: Date) => WEEKDAY.format(date).replace(".", "").toUpperCase();

/** "09:05". */
export const timeText = (date: Date) => HOURS_MINUTES.format(date);
