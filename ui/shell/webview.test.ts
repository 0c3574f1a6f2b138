import { afterEach, describe, expect, it, vi } from "vitest";
import { installShellContext, SESSION_KEY } from "./context";
import { WebViewChannel, type WebViewPort } from "./core";

// A web view port whose messages the test answers as the native front does.
class FakePort implements WebViewPort {
  readonly sent: Array<{ id: number; cmd: string; args: Record<string, unknown> }> = [];
  private listeners: Array<(event: { data: unknown }) => void> = [];

  postMessage(message: unknown): void {
    this.sent.push(message as FakePort["sent"][number]);
  }
  addEventListener(_type: "message", listener: (event: { data: unknown }) => void): void {
    this.listeners.push(listener);
  }
  deliver(data: unknown): void {
    for (const listener of this.listeners) listener({ data });
  }
  last() {
    return this.sent[this.sent.length - 1];
  }
}

afterEach(() => {
  delete window.__QUORIN_SHELL__;
  delete window.chrome;
  sessionStorage.clear();
  history.replaceState(null, "", "/");
});

describe("WebViewChannel", () => {
  it("answers each call by its id, results and error texts alike", async () => {
    const port = new FakePort();
    const channel = new WebViewChannel(port);
    const first = channel.invoke<{ theme: string }>("get_config", {});
    const second = channel.invoke("save_config", { config: { theme: "dark" } });
    expect(port.sent).toEqual([
      { id: 1, cmd: "get_config", args: {} },
      { id: 2, cmd: "save_config", args: { config: { theme: "dark" } } },
    ]);
    port.deliver({ id: 2, err: "Falha ao salvar" });
    port.deliver({ id: 99, ok: "nobody asked" });
    port.deliver({ id: 1, ok: { theme: "light" } });
    await expect(first).resolves.toEqual({ theme: "light" });
    await expect(second).rejects.toBe("Falha ao salvar");
  });

  it("listens by event name only and stops on request", async () => {
    const port = new FakePort();
    const channel = new WebViewChannel(port);
    const seen: unknown[] = [];
    const listening = channel.listen("config-updated", (payload) => seen.push(payload));
    expect(port.last()).toEqual({ id: 1, cmd: "plugin:event|listen", args: { event: "config-updated" } });
    port.deliver({ id: 1, ok: 41 });
    const stop = await listening;

    port.deliver({ event: "config-updated", payload: { theme: "dark" } });
    port.deliver({ event: "global-hotkey", payload: "quick-paste" });
    expect(seen).toEqual([{ theme: "dark" }]);

    stop();
    stop();
    expect(port.sent.filter((m) => m.cmd === "plugin:event|unlisten")).toEqual([
      { id: 2, cmd: "plugin:event|unlisten", args: { event: "config-updated", eventId: 41 } },
    ]);
    port.deliver({ event: "config-updated", payload: {} });
    expect(seen).toHaveLength(1);
  });

  it("keeps an event that arrives before the listen call's answer, and drops the listener it refused", async () => {
    const port = new FakePort();
    const channel = new WebViewChannel(port);
    const seen: unknown[] = [];
    const listening = channel.listen("global-hotkey", (payload) => seen.push(payload));
    port.deliver({ event: "global-hotkey", payload: "quick-paste" });
    port.deliver({ id: 1, ok: 7 });
    await listening;
    expect(seen).toEqual(["quick-paste"]);

    const refused = channel.listen("config-updated", (payload) => seen.push(payload));
    port.deliver({ id: 2, err: "Command plugin:event|listen not allowed by ACL" });
    await expect(refused).rejects.toContain("not allowed");
    port.deliver({ event: "config-updated", payload: {} });
    expect(seen).toEqual(["quick-paste"]);
  });

  it("logs a listener that throws, and the other listeners and later events go on", async () => {
    const port = new FakePort();
    const channel = new WebViewChannel(port);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const seen: unknown[] = [];
    const listening = Promise.all([
      channel.listen("config-updated", () => {
        throw new Error("falha do ouvinte");
      }),
      channel.listen("config-updated", (payload) => seen.push(payload)),
    ]);
    port.deliver({ id: 1, ok: 1 });
    port.deliver({ id: 2, ok: 2 });
    await listening;
    port.deliver({ event: "config-updated", payload: "a" });
    port.deliver({ event: "config-updated", payload: "b" });
    expect(seen).toEqual(["a", "b"]);
    expect(logged).toHaveBeenCalledTimes(2);
    logged.mockRestore();
  });
});

describe("transport choice", () => {
  it("uses the web view's channel inside WebView2, with the label alone in the address", async () => {
    const port = new FakePort();
    window.chrome = { webview: port };
    history.replaceState(null, "", "/index.html?view=settings#window=settings");
    const bridge = installShellContext();
    expect(bridge).toEqual({ label: "settings", transport: { kind: "webview" } });
    expect(location.hash).toBe("");
    expect(JSON.parse(sessionStorage.getItem(SESSION_KEY)!)).toEqual({ label: "settings" });

    const { invoke } = await import("./core");
    const answer = invoke<string>("whoami", { x: 1 });
    expect(port.last()).toMatchObject({ cmd: "whoami", args: { x: 1 } });
    port.deliver({ id: port.last().id, ok: "settings" });
    await expect(answer).resolves.toBe("settings");
  });

  it("needs the secret outside WebView2", () => {
    history.replaceState(null, "", "/index.html#window=main");
    expect(installShellContext()).toBeUndefined();
  });
});
