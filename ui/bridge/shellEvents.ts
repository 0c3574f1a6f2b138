import type { EventCallback } from "../shell/event";
import { loadListen } from "./shellFunctions";

/** Subscribes to a back-end event; resolves with the function that ends the subscription. */
export async function listenToShell<T>(event: string, handler: EventCallback<T>): Promise<() => void> {
  const listen = await loadListen();
  return listen<T>(event, handler);
}
