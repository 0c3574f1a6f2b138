import { expect, test } from "@playwright/test";
import { DOCK, startDock, type RunningDock } from "./dock";

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK);
});
test.afterAll(async () => {
  await dock.stop();
});

const windows = [
  { label: "main", page: "/index.html", view: "main" },
  { label: "settings", page: "/index.html?view=settings", view: "settings" },
  { label: "clipboard-library", page: "/index.html?view=clipboard-library", view: "clipboard-library" },
];

for (const { label, page, view } of windows) {
  test(`the ${label} window's page loads under its policy`, async ({ page: tab }) => {
    const violations: string[] = [];
    tab.on("console", (message) => {
      if (message.text().includes("Content Security Policy")) violations.push(message.text());
    });
    const response = await tab.goto(`${dock.origin}${page}#window=${label}&token=${dock.token}`);
    const policy = response!.headers()["content-security-policy"];
    expect(policy).toMatch(/style-src 'self' 'unsafe-inline' 'nonce-\d+'/);
    // The page shell's own script (the dock's loading pill) by its nonce, the built ones by hash.
    expect(policy).toMatch(/script-src 'self' 'nonce-\d+'( 'sha256-[A-Za-z0-9+/]{43}=')+/);

    await expect(tab.locator("[data-view]")).toHaveAttribute("data-view", view);
    // The inline style of the page shell carries the nonce, so it applies.
    expect(await tab.evaluate(() => getComputedStyle(document.body).overflow)).toBe("hidden");
    // The page keeps its label and secret for its life and drops them from the address bar.
    expect(tab.url()).not.toContain("token=");
    expect(await tab.evaluate(() => window.__QUORIN_SHELL__?.label)).toBe(label);
    await tab.reload();
    expect(await tab.evaluate(() => window.__QUORIN_SHELL__?.label)).toBe(label);

    expect(violations, "the page's own scripts and styles pass its policy").toEqual([]);

    // A script injected into the page does not run.
    const injectedRan = await tab.evaluate(async () => {
      const blocked = new Promise((done) => document.addEventListener("securitypolicyviolation", done));
      const script = document.createElement("script");
      script.textContent = "window.__injected = true";
      document.head.append(script);
      await blocked;
      return (window as unknown as { __injected?: boolean }).__injected === true;
    });
    expect(injectedRan).toBe(false);
    expect(violations.length).toBeGreaterThan(0);
  });
}
