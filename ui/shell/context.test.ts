import { afterEach, describe, expect, it } from "vitest";
import { installShellContext, SESSION_KEY } from "./context";

afterEach(() => {
  delete window.__QUORIN_SHELL__;
  sessionStorage.clear();
  history.replaceState(null, "", "/");
});

describe("installShellContext", () => {
  it("takes the label and secret from the address, keeps them and clears the fragment", () => {
    history.replaceState(null, "", "/index.html?view=settings#window=settings&token=abc123");
    const bridge = installShellContext();
    expect(bridge).toEqual({ label: "settings", transport: { kind: "browser", token: "abc123" } });
    expect(window.__QUORIN_SHELL__).toBe(bridge);
    expect(location.hash).toBe("");
    expect(location.search).toBe("?view=settings");
    expect(JSON.parse(sessionStorage.getItem(SESSION_KEY)!)).toEqual({ label: "settings", token: "abc123" });
  });

  it("finds them again after a reload", () => {
    sessionStorage.setItem(SESSION_KEY, JSON.stringify({ label: "main", token: "t" }));
    expect(installShellContext()?.label).toBe("main");
  });

  it("leaves a plain browser page outside the shell", () => {
    sessionStorage.setItem(SESSION_KEY, "{damaged");
    history.replaceState(null, "", "/index.html#window=main");
    expect(installShellContext()).toBeUndefined();
    expect(window.__QUORIN_SHELL__).toBeUndefined();
  });
});
