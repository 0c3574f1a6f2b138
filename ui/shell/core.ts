// Page-side core module of the window shell: calls a command of the back end.
import type { BrowserTransport, ShellBridge } from "./context";
import { webViewChannel, webViewPort } from "./webview";

function bridge(): ShellBridge {
  const shell = window.__QUORIN_SHELL__;
  if (!shell) throw "A página não está rodando dentro do Quorin Dock";
  return shell;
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
): Promise<T> {
  let response: Response;
  try {
    response = await fetch(`/ipc/${encodeURIComponent(cmd)}`, {
      method: "POST",
      headers: {
        Authorization: `Bearer ${transport.token}`,
        "Content-Type": "application/json",
        "Quorin-Window": shell.label,
      },
      body: JSON.stringify(args),
    });
  } catch (error) {
    throw String(error);
  }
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
 * rejects with the command's error text (a string).
 */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const shell = bridge();
  switch (shell.transport.kind) {
    case "browser":
      return invokeOverHttp<T>(shell, shell.transport, cmd, args);
    case "webview": {
      const port = webViewPort();
      if (!port) throw "A página não está rodando dentro do Quorin Dock";
      return webViewChannel(port).invoke<T>(cmd, args);
    }
  }
}
