// Ids and display times of what the interface files.

/** A prefix and the current time in milliseconds, e.g. "clip-1717000000000". */
export const newId = (prefix: "clip-" | "clip-img-" | "col-") => `${prefix}${Date.now()}`;

/** The local time of day as hour and minute on the 24-hour clock, e.g. "09:05". */
export const clipTimestamp = (now = new Date()) =>
  now.toLocaleTimeString("pt-BR", { hour: "2-digit", minute: "2-digit", hourCycle: "h23" });
