// The clock's texts in the Brazilian Portuguese forms. The first formatter a page makes loads the
// locale's data, which takes a while: the formatters are made in the page's first idle moment
// (the dock is then waiting for its configuration), or on first use if that comes sooner.

let formatters: { weekday: Intl.DateTimeFormat; hoursMinutes: Intl.DateTimeFormat } | undefined;

function clockFormatters() {
  formatters ??= {
    weekday: new Intl.DateTimeFormat("pt-BR", { weekday: "short" }),
    hoursMinutes: new Intl.DateTimeFormat("pt-BR", { hour: "2-digit", minute: "2-digit", hourCycle: "h23" }),
  };
  return formatters;
}

if (typeof requestIdleCallback === "function") requestIdleCallback(clockFormatters);

/** "SEG" for a Monday: the short weekday without its abbreviation point, in capitals. */
export const weekdayText = (date: Date) => clockFormatters().weekday.format(date).replace(".", "").toUpperCase();

/** "09:05". */
export const timeText = (date: Date) => clockFormatters().hoursMinutes.format(date);
