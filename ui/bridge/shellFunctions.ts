// The shell's page functions, each loaded on first use and reused afterwards.
import type { HttpCoding } from "../shell/context";
import type { EventCallback } from "../shell/event";

export type Invoke = <T>(cmd: string, args?: Record<string, unknown>, coding?: HttpCoding<T>) => Promise<T>;
export type Listen = <T>(event: string, handler: EventCallback<T>) => Promise<() => void>;

let core: Promise<Invoke> | null = null;
let events: Promise<Listen> | null = null;

export function loadInvoke(): Promise<Invoke> {
  core ??= import("../shell/core").then((module) => module.invoke);
  // A failed load is tried again by the next call rather than remembered.
  core.catch(() => (core = null));
  return core;
}

export function loadListen(): Promise<Listen> {
  events ??= import("../shell/event").then((module) => module.listen);
  events.catch(() => (events = null));
  return events;
}

export interface DockLink {
  /** Whether the page's dock is gone (it quit, or stopped answering this page). */
  dockLost(): boolean;
  /** Calls the handler once the dock is gone; at once when it is already. */
  onDockLost(handler: () => void): () => void;
  /** Opens the page's event stream, through which the page hears that its dock went away. */
  connectEvents(): void;
}

/** The page's link to its dock, from the two shell modules. */
export async function loadDockLink(): Promise<DockLink> {
  const [coreModule, eventModule] = await Promise.all([import("../shell/core"), import("../shell/event")]);
  return { dockLost: coreModule.dockLost, onDockLost: coreModule.onDockLost, connectEvents: eventModule.connectEvents };
}
