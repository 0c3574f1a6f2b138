import { render } from "@testing-library/react";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, expect, it } from "vitest";
import { LoadingScreen } from "../dock/root/LoadingScreen";

// The page's markup draws the dock's loading pill before any script loads: the very elements
// React draws, and only on the dock's page.
const page = readFileSync(join(__dirname, "..", "index.html"), "utf8");
const shellScript = /<script nonce="__QUORIN_SCRIPT_NONCE__">([\s\S]*?)<\/script>/.exec(page)![1];

afterEach(() => {
  sessionStorage.clear();
  delete window.__QUORIN_SHELL__;
  window.history.replaceState(null, "", "/");
});

it.each<[string, string, string | null, boolean]>([
  ["the dock's window in the browser front", "/index.html#window=main&token=t", null, true],
  ["the bare page of the native dock window", "/index.html", null, true],
  ["the settings window", "/index.html#window=settings&token=t", null, false],
  ["the library window by its query", "/index.html?view=clipboard-library", null, false],
  ["a reload of the library window (its label kept for the session)", "/index.html", "clipboard-library", false],
])("%s", (_, address, savedLabel, pill) => {
  window.history.replaceState(null, "", address);
  if (savedLabel) sessionStorage.setItem("quorin-shell", JSON.stringify({ label: savedLabel, token: "t" }));
  const root = document.createElement("div");
  root.id = "root";
  document.body.append(root);
  new Function(shellScript)();
  const { container } = render(<LoadingScreen />);
  expect(root.innerHTML).toBe(pill ? container.innerHTML : "");
  root.remove();
});
