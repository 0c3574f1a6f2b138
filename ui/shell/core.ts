// Page-side core module of the window shell: calls a command of the back end, over HTTP in a
// browser, or over the web view's message channel inside WebView2. The channel lives here (the
// event module reaches it through this module), so that the shell's page side stays two modules.
import type { BrowserTransport, HttpCoding, ShellBridge } from "./context";

// The message channel of the native (WebView2) front. Inside WebView2 the page has no address
// of a server to call: every call and every event travels over `chrome.webview`:
//
//   page -> shell   {id, cmd, args}
//   shell -> page   {id, ok} | {id, err}       the answer to the call with that id
//                   {event, payload}           an event the page listens to
//
// The shell knows which window the web view belongs to; the page never says it. Listening is the
// shell function `plugin:event|listen` with only the event name: the shell sends this page's
// events on the web view's own channel.

export interface WebViewPort {
  postMessage(message: unknown): void;
  addEventListener(type: "message", listener: (event: { data: unknown }) => void): void;
}

declare global {
  interface Window {
    chrome?: { webview?: WebViewPort };
  }
}

/** The web view's port when the page runs inside WebView2. */
export function webViewPort(win: Window = window): WebViewPort | undefined {
  return win.chrome?.webview;
}

interface Pending {
  resolve(value: unknown): void;
  reject(reason: string): void;
}

type EventHandler = (payload: unknown) => void;

/**
 * Calls one listener of an event. A listener's failure is its own: it is logged, and the other
 * listeners, the channel or stream and the events after it go on as if it had returned.
 */
export function callListener<T>(listener: (value: T) => void, value: T): void {
  try {
    listener(value);
  } catch (error) {
    console.error("Falha em um ouvinte de evento do Quorin Dock:", error);
  }
}

export class WebViewChannel {
  private readonly pending = new Map<number, Pending>();
  private readonly handlers = new Map<string, Set<EventHandler>>();
  private nextId = 1;

  constructor(private readonly port: WebViewPort) {
    port.addEventListener("message", (message) => this.receive(message.data));
  }

  invoke<T>(cmd: string, args: Record<string, unknown>): Promise<T> {
    const id = this.nextId++;
    return new Promise<T>((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
      try {
        this.port.postMessage({ id, cmd, args });
      } catch (error) {
        this.pending.delete(id);
        reject(String(error));
      }
    });
  }

  /** Calls `handler` with each payload of the event; answers a function that stops it. */
  async listen(event: string, handler: EventHandler): Promise<() => void> {
    let handlers = this.handlers.get(event);
    if (!handlers) this.handlers.set(event, (handlers = new Set()));
    // Each registration is its own entry, even for the same function. It is in place before the
    // shell answers: an event the shell sends right after it registered the listener may arrive
    // ahead of the answer.
    const entry: EventHandler = (payload) => handler(payload);
    handlers.add(entry);
    let eventId: number;
    try {
      eventId = await this.invoke<number>("plugin:event|listen", { event });
    } catch (error) {
      handlers.delete(entry);
      throw error;
    }
    let listening = true;
    return () => {
      if (!listening) return;
      listening = false;
      handlers!.delete(entry);
      this.invoke("plugin:event|unlisten", { event, eventId }).catch(() => {
        // A reloaded page has a new channel: nothing is left to release then.
      });
    };
  }

  private receive(data: unknown): void {
    if (typeof data !== "object" || data === null) return;
    const message = data as { id?: unknown; ok?: unknown; err?: unknown; event?: unknown; payload?: unknown };
    if (typeof message.id === "number") {
      const pending = this.pending.get(message.id);
      if (!pending) return;
      this.pending.delete(message.id);
      if ("err" in message) pending.reject(String(message.err));
      else pending.resolve(message.ok);
    } else if (typeof message.event === "string") {
      for (const handler of this.handlers.get(message.event) ?? []) callListener(handler, message.payload);
    }
  }
}

let channel: WebViewChannel | null = null;

/** The page's one channel (the page runs inside WebView2). */
export function webViewChannel(port: WebViewPort): WebViewChannel {
  channel ??= new WebViewChannel(port);
  return channel;
}

function bridge(): ShellBridge {
  const shell = window.__QUORIN_SHELL__;
  if (!shell) throw "A página não está rodando dentro do Quorin Dock";
  return shell;
}

/**
 * The error of every call once the page's dock is gone: it quit, or another program now answers
 * at its address. A page never gets its dock back (a new dock opens new pages), so this is final.
 */
export const DOCK_LOST = "O Quorin Dock foi encerrado: esta página não está mais ligada a ele.";

let lost = false;
const lostHandlers = new Set<() => void>();

/** Whether this page has lost its dock. */
export function dockLost(): boolean {
  return lost;
}

/** Calls `handler` once the page loses its dock (at once when it has); answers a function that stops it. */
export function onDockLost(handler: () => void): () => void {
  if (lost) {
    handler();
    return () => {};
  }
  lostHandlers.add(handler);
  return () => lostHandlers.delete(handler);
}

/** Records that the dock no longer answers this page, and tells whoever waits for it. */
export function markDockLost(): void {
  if (lost) return;
  lost = true;
  for (const handler of lostHandlers) handler();
  lostHandlers.clear();
}

/** The label of the window this page runs in. */
export function currentWindowLabel(): string {
  return bridge().label;
}

async function invokeOverHttp<T>(
  shell: ShellBridge,
  transport: BrowserTransport,
  cmd: string,
  args: Record<string, unknown>,
  coding: HttpCoding<T>,
): Promise<T> {
  if (lost) throw DOCK_LOST;
  const body = coding.body ? await coding.body() : JSON.stringify(args);
  let response: Response;
  try {
    response = await fetch(`/ipc/${encodeURIComponent(cmd)}`, {
      method: "POST",
      headers: {
        Authorization: `Bearer ${transport.token}`,
        "Content-Type": "application/json",
        "Quorin-Window": shell.label,
      },
      body,
    });
  } catch {
    // Nothing listens at the page's own address any more.
    markDockLost();
    throw DOCK_LOST;
  }
  // 503: the dock is exiting; 401: another dock, with another secret, took the address.
  if (response.status === 503 || response.status === 401) {
    markDockLost();
    throw DOCK_LOST;
  }
  if (response.status === 200 && coding.read) return coding.read(await response.blob());
  const text = await response.text();
  if (response.status === 200) return JSON.parse(text) as T;
  if (response.status === 400) {
    // The command's error text, sent as a JSON string.
    let message: unknown = text;
    try {
      message = JSON.parse(text);
    } catch {
      // Not JSON: keep the raw text.
    }
    throw typeof message === "string" ? message : text;
  }
  throw `HTTP ${response.status}: ${text}`;
}

/**
 * Calls a command of the back end with its named arguments. Resolves with the command's answer;
 * rejects with the command's error text (a string). `coding` may spare the browser front the
 * encoding of a large call or the parsing of its answer.
 */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}, coding: HttpCoding<T> = {}): Promise<T> {
  const shell = bridge();
  switch (shell.transport.kind) {
    case "browser":
      return invokeOverHttp<T>(shell, shell.transport, cmd, args, coding);
    case "webview": {
      const port = webViewPort();
      if (!port) throw "A página não está rodando dentro do Quorin Dock";
      return webViewChannel(port).invoke<T>(cmd, args);
    }
  }
}
