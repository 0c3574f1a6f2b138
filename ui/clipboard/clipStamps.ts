// Ids and display times of what the interface files.

let lastNow = 0;
let lastStamp = 0;

/**
 * A prefix and the current time in milliseconds, e.g. "clip-1717000000000". Changes find their
 * clips by id, so two asked for within one millisecond take the following ones.
 */
export function newId(prefix: "clip-" | "clip-img-" | "col-"): string {
  const now = Date.now();
  lastStamp = now >= lastNow && now <= lastStamp ? lastStamp + 1 : now;
  lastNow = now;
  return `${prefix}${lastStamp}`;
}

/** The local time of day as hour and minute on the 24-hour clock, e.g. "09:05". */
export const clipTimestamp = (now = new Date()) =>
  now.toLocaleTimeString("pt-BR", { hour: "2-digit", minute: "2-digit", hourCycle: "h23" });
