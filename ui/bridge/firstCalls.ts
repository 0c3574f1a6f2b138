import { isInShell } from "./isInShell";
import { loadInvoke } from "./shellFunctions";

// The dock's page cannot draw its bar before the configuration, the built-in workspaces and the
// clipboard library have answered. Asked for by the page's entry, before React and the view have
// loaded, the three trips overlap that loading instead of following it; the view's first call of
// each command then takes the answer already under way.
const FIRST_CALLS = ["load_config", "get_workspaces", "load_clipboard_library"] as const;

const early = new Map<string, Promise<unknown>>();

/** Sends the dock page's first calls at once (inside the shell only). */
export function sendFirstCalls(): void {
  if (!isInShell) return;
  const invoke = loadInvoke();
  for (const cmd of FIRST_CALLS) {
    const answer = invoke.then((call) => call(cmd, {}));
    answer.catch(() => {}); // the view's own call reports a failure
    early.set(cmd, answer);
  }
}

/** The answer of an early call of `cmd` with no arguments, once; later calls go to the back end. */
export function takeFirstCall<T>(cmd: string): Promise<T> | undefined {
  const answer = early.get(cmd);
  early.delete(cmd);
  return answer as Promise<T> | undefined;
}
