// The page's place in the window shell. The browser front opens each window's page with
// `#window=<label>&token=<secret>`; this module keeps both for the page's life (sessionStorage, so
// a reload keeps them), removes the fragment from the address bar and installs the bridge object
// through which the page-side modules reach the shell. Inside WebView2 (`chrome.webview` is
// there) the native front opens the page with `#window=<label>` only: calls and events then travel
// over the web view's message channel, and the shell knows the window without being told. A shell
// that injects the bridge itself is left alone.
import type {} from "./core"; // the type of `chrome.webview`

/**
 * Sent on the window when the page's event stream ended or came back as a new one: events sent
 * meanwhile never arrived, so a copy of back-end data that the page keeps may be stale.
 */
export const EVENTS_MISSED = "quorin-shell:events-missed";

export interface BrowserTransport {
  readonly kind: "browser";
  readonly token: string;
}

export interface WebViewTransport {
  readonly kind: "webview";
}

export type ShellTransport = BrowserTransport | WebViewTransport;

/**
 * How the browser front may carry a large call: `body` gives its arguments already encoded as the
 * JSON text that `args` would make, sent as they are; `read` reads its answer's body (received
 * off the page's thread), in place of parsing it as one JSON text. A
 * channel that carries objects (WebView2) uses neither.
 */
export interface HttpCoding<T> {
  body?: () => Blob | Promise<Blob>;
  read?: (body: Blob) => Promise<T>;
}

export interface ShellBridge {
  readonly label: string;
  readonly transport: ShellTransport;
}

declare global {
  interface Window {
    __QUORIN_SHELL__?: ShellBridge;
  }
}

export const SESSION_KEY = "quorin-shell";

interface SavedContext {
  label: string;
  token?: string;
}

// The browser front's pages need the secret too; WebView2 pages only their label.
function complete(context: SavedContext, inWebView: boolean): boolean {
  return inWebView || typeof context.token === "string";
}

function readFragment(hash: string, inWebView: boolean): SavedContext | null {
  const params = new URLSearchParams(hash.startsWith("#") ? hash.slice(1) : hash);
  const label = params.get("window");
  const token = params.get("token") ?? undefined;
  if (!label) return null;
  const context = token ? { label, token } : { label };
  return complete(context, inWebView) ? context : null;
}

function readSession(storage: Storage, inWebView: boolean): SavedContext | null {
  try {
    const saved = JSON.parse(storage.getItem(SESSION_KEY) ?? "null");
    if (saved && typeof saved.label === "string" && complete(saved, inWebView)) return saved;
  } catch {
    // A damaged entry is the same as none.
  }
  return null;
}

export function installShellContext(win: Window = window): ShellBridge | undefined {
  if (win.__QUORIN_SHELL__) return win.__QUORIN_SHELL__;
  const inWebView = win.chrome?.webview !== undefined;
  const fromAddress = readFragment(win.location.hash, inWebView);
  if (fromAddress) {
    win.sessionStorage.setItem(SESSION_KEY, JSON.stringify(fromAddress));
    win.history.replaceState(win.history.state, "", win.location.pathname + win.location.search);
  }
  const context = fromAddress ?? readSession(win.sessionStorage, inWebView);
  if (!context) return undefined;
  const transport: ShellTransport = inWebView
    ? { kind: "webview" }
    : { kind: "browser", token: context.token as string };
  const bridge: ShellBridge = Object.freeze({
    label: context.label,
    transport: Object.freeze(transport),
  });
  win.__QUORIN_SHELL__ = bridge;
  return bridge;
}
