// Revisions of the dock's data files. The dock gives each state of the configuration and of the
// library a number that only grows while it runs: loads and update events carry it, and a save
// sends the revision it was laid over, which the dock refuses when the file has changed since.
import type { ShellEvent } from "../shell/event";
import { errorText } from "./errorText";

/** A revision as the dock gives it; null where there is none (outside the shell). */
export type Revision = number | null;

/** A record as loaded, with the revision of the state it is. */
export type Revised<T> = T & { revision?: Revision };

/** The dock's refusals of a save laid over an older state than the one it holds. */
export const LIBRARY_CONFLICT = "A biblioteca de clipboard mudou desde a última leitura desta janela.";
export const CONFIG_CONFLICT = "As configurações mudaram desde a última leitura desta janela.";

export const isConflict = (error: unknown, conflict: string) => errorText(error) === conflict;

/** The revision a loaded record carries, or null. */
export function revisionOf(record: unknown): Revision {
  const revision = typeof record === "object" && record !== null ? (record as { revision?: unknown }).revision : undefined;
  return typeof revision === "number" ? revision : null;
}

/**
 * Whether a state of revision `candidate` must not replace the one held: an older one, or one
 * without a revision (a stand-in for a failed load) once the dock has given one.
 */
export const isOlder = (candidate: Revision, held: Revision) => held !== null && (candidate === null || candidate < held);

/** Whether the state an event announces is the one held or an older one: no news. */
export const isKnown = (announced: Revision, held: Revision) => announced !== null && held !== null && announced <= held;

// The revision is the payload's last member: read from the end of its text, a library's event is
// never parsed for it.
const LAST_REVISION = /"revision":(\d+)\s*\}\s*$/;

/** The revision an update event announces; null for an event that carries none. */
export function announcedRevision(event: ShellEvent<unknown>): Revision {
  if (!event.payloadEnd) return revisionOf(event.payload);
  const found = LAST_REVISION.exec(event.payloadEnd(64));
  return found ? Number(found[1]) : null;
}
