// The page's place in the window shell. The shell opens each window's page with
// `#window=<label>&token=<secret>`; this module keeps both for the page's life (sessionStorage, so
// a reload keeps them), removes the fragment from the address bar and installs the bridge object
// through which the page-side modules reach the shell. A shell that injects the bridge itself
// (a native webview) is left alone.

export interface BrowserTransport {
  readonly kind: "browser";
  readonly token: string;
}

export type ShellTransport = BrowserTransport;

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

function readFragment(hash: string): { label: string; token: string } | null {
  const params = new URLSearchParams(hash.startsWith("#") ? hash.slice(1) : hash);
  const label = params.get("window");
  const token = params.get("token");
  return label && token ? { label, token } : null;
}

function readSession(storage: Storage): { label: string; token: string } | null {
  try {
    const saved = JSON.parse(storage.getItem(SESSION_KEY) ?? "null");
    if (saved && typeof saved.label === "string" && typeof saved.token === "string") return saved;
  } catch {
    // A damaged entry is the same as none.
  }
  return null;
}

export function installShellContext(win: Window = window): ShellBridge | undefined {
  if (win.__QUORIN_SHELL__) return win.__QUORIN_SHELL__;
  const fromAddress = readFragment(win.location.hash);
  if (fromAddress) {
    win.sessionStorage.setItem(SESSION_KEY, JSON.stringify(fromAddress));
    win.history.replaceState(win.history.state, "", win.location.pathname + win.location.search);
  }
  const context = fromAddress ?? readSession(win.sessionStorage);
  if (!context) return undefined;
  const bridge: ShellBridge = Object.freeze({
    label: context.label,
    transport: Object.freeze({ kind: "browser" as const, token: context.token }),
  });
  win.__QUORIN_SHELL__ = bridge;
  return bridge;
}
