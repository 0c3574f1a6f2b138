// Page-side event module of the window shell: listens to the back end's named events.
//
// Inside WebView2 the events come over the web view's message channel (webview.ts). In a
// browser, one Server-Sent Events stream per page carries the events; the stream first
// names itself, and each listen registers its event name for that stream with the shell (a shell
// function, checked against the window's permissions), so the shell sends a page only what it
// listens to.
import { callListener, dockLost, invoke, markDockLost, webViewChannel, webViewPort } from "./core";
import { eventStreamParser, type StreamMessage } from "./eventStreamReader";
import { EVENTS_MISSED, type BrowserTransport, type ShellBridge } from "./context";

export interface ShellEvent<T> {
  event: string;
  payload: T;
}

export type EventCallback<T> = (event: ShellEvent<T>) => void;

/** First message of every stream: its identifier, for the listen calls. */
const STREAM_EVENT = "quorin-shell:stream";
/**
 * The front showing or hiding one window's page: {window, action: "show" | "close"}. Every stream
 * receives it; the page of that window comes forward or closes itself, as a window of the
 * desktop would be shown or hidden.
 */
const PAGE_EVENT = "quorin-shell:page";


interface Listener {
  event: string;
  handler: EventCallback<unknown>;
  serverId: number | null;
}

/** How long a dropped stream waits before it is tried again (as the browser's own EventSource). */
const RETRY_MS = 3000;

class EventStream {
  private readonly listeners = new Map<number, Listener>();
  private nextId = 1;
  private streamId: Promise<string>;
  private resolveStream!: (id: string) => void;
  private currentStream: string | null = null;

  constructor(
    private readonly shell: ShellBridge,
    transport: BrowserTransport,
  ) {
    this.streamId = new Promise((resolve) => (this.resolveStream = resolve));
    const query = new URLSearchParams({ token: transport.token, window: shell.label });
    void this.follow(`/events?${query}`);
  }

  // The stream is read from its bytes (eventStreamReader.ts) rather than through EventSource,
  // which decodes every event's data on the page's thread, a library's in long stretches.
  private async follow(url: string): Promise<void> {
    for (;;) {
      const read = eventStreamParser((message) => this.receive(message));
      try {
        const response = await fetch(url, { headers: { Accept: "text/event-stream" }, cache: "no-store" });
        // A refused stream is closed for good (the dock is exiting, or another dock answers with
        // another secret).
        if (!response.ok || !response.body) {
          window.dispatchEvent(new Event(EVENTS_MISSED));
          markDockLost();
          return;
        }
        const reader = response.body.getReader();
        try {
          for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) read(chunk.value);
        } finally {
          // Whatever stopped the reading, the request ends with it, never left running unread.
          void reader.cancel().catch(() => {});
        }
      } catch {
        // Dropped: handled below like an ended stream.
      }
      // A dropped stream is tried again after a while. One call tells whether anything still
      // answers there (a failed call marks the dock lost). Either way, what the stream would have
      // carried until then is lost.
      window.dispatchEvent(new Event(EVENTS_MISSED));
      void invoke("plugin:app|version").catch(() => {});
      await new Promise((resume) => setTimeout(resume, RETRY_MS));
      if (dockLost()) return;
    }
  }

  private receive(message: StreamMessage): void {
    const { event } = message;
    if (event === STREAM_EVENT) {
      const id = JSON.parse(message.data()) as string;
      const reconnected = this.currentStream !== null && this.currentStream !== id;
      this.currentStream = id;
      this.resolveStream(id);
      this.streamId = Promise.resolve(id);
      // A new connection starts empty: register again what this page listens to.
      if (!reconnected) return;
      void Promise.all([...this.listeners.values()].map((listener) => this.register(listener))).finally(() =>
        window.dispatchEvent(new Event(EVENTS_MISSED)),
      );
    } else if (event === PAGE_EVENT) {
      const { window: label, action } = JSON.parse(message.data()) as { window?: unknown; action?: unknown };
      if (label !== this.shell.label) return;
      if (action === "show") window.focus();
      if (action === "close") window.close();
    } else {
      // Parsed when first read, once for all listeners: a listener that only reloads never reads
      // it (a library's event carries the whole library).
      let payload: { value: unknown } | null = null;
      const shellEvent = {
        event,
        get payload() {
          payload ??= { value: JSON.parse(message.data()) };
          return payload.value;
        },
      };
      for (const listener of this.listeners.values()) {
        if (listener.event === event) callListener(listener.handler, shellEvent);
      }
    }
  }

  private async register(listener: Listener): Promise<void> {
    const stream = await this.streamId;
    listener.serverId = await invoke<number>("plugin:event|listen", {
      event: listener.event,
      stream,
    });
  }

  async listen(event: string, handler: EventCallback<unknown>): Promise<() => void> {
    const listener: Listener = { event, handler, serverId: null };
    await this.register(listener);
    const id = this.nextId++;
    this.listeners.set(id, listener);
    return () => {
      if (!this.listeners.delete(id)) return;
      void this.streamId.then((stream) =>
        invoke("plugin:event|unlisten", { event, eventId: listener.serverId, stream }).catch(() => {
          // The stream may be gone already; nothing is left to release then.
        }),
      );
    };
  }
}

let stream: EventStream | null = null;

/**
 * Opens the page's event stream, if it is not open yet, so that the front reaches the page (to
 * bring it forward or close it) and the page notices when its dock goes away, whether or not the
 * page listens to any event. Nothing to do inside WebView2, whose page ends with its dock.
 */
export function connectEvents(): void {
  const shell = window.__QUORIN_SHELL__;
  if (shell?.transport.kind === "browser") stream ??= new EventStream(shell, shell.transport);
}

/**
 * Calls `handler` for every event of that name the back end emits; resolves with a function
 * that stops listening.
 */
export async function listen<T>(event: string, handler: EventCallback<T>): Promise<() => void> {
  const shell = window.__QUORIN_SHELL__;
  if (!shell) throw "A página não está rodando dentro do Quorin Dock";
  switch (shell.transport.kind) {
    case "browser":
      stream ??= new EventStream(shell, shell.transport);
      return stream.listen(event, handler as EventCallback<unknown>);
    case "webview": {
      const port = webViewPort();
      if (!port) throw "A página não está rodando dentro do Quorin Dock";
      return webViewChannel(port).listen(event, (payload) => handler({ event, payload: payload as T }));
    }
  }
}
