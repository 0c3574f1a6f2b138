import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// The module keeps whether the page lost its dock for the page's life: each case loads it afresh.
async function freshCore() {
  vi.resetModules();
  return import("./core");
}

beforeEach(() => {
  window.__QUORIN_SHELL__ = { label: "settings", transport: { kind: "browser", token: "t" } };
});
afterEach(() => {
  delete window.__QUORIN_SHELL__;
  vi.unstubAllGlobals();
});

describe("a browser page's calls", () => {
  it.each([
    ["nothing answers at the page's address", () => Promise.reject(new TypeError("Failed to fetch")), true],
    ["the dock is exiting", () => Promise.resolve(new Response('"the application is exiting"', { status: 503 })), true],
    ["another dock answers there", () => Promise.resolve(new Response('"unauthorized"', { status: 401 })), true],
    ["the command fails", () => Promise.resolve(new Response('"Command x not found"', { status: 400 })), false],
  ])("when %s", async (_case, answer, lost) => {
    const core = await freshCore();
    const fetchMock = vi.fn(answer);
    vi.stubGlobal("fetch", fetchMock);
    const told = vi.fn();
    core.onDockLost(told);

    await expect(core.invoke("x")).rejects.toBe(lost ? core.DOCK_LOST : "Command x not found");
    expect(core.dockLost()).toBe(lost);
    expect(told).toHaveBeenCalledTimes(lost ? 1 : 0);

    // A lost dock stays lost: later calls fail at once, without a request.
    await core.invoke("x").catch(() => {});
    expect(fetchMock).toHaveBeenCalledTimes(lost ? 1 : 2);
    const late = vi.fn();
    core.onDockLost(late);
    expect(late).toHaveBeenCalledTimes(lost ? 1 : 0);
  });
});
