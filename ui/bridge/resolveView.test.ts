import { afterEach, expect, it } from "vitest";
import { resolveView } from "./resolveView";

afterEach(() => {
  delete window.__QUORIN_SHELL__;
  history.replaceState(null, "", "/");
});

it.each([
  ["main", "/index.html?view=settings", "settings"],
  ["settings", "/index.html", "settings"],
  ["clipboard-library", "/index.html", "clipboard-library"],
  ["main", "/index.html", "main"],
  [undefined, "/index.html?view=clipboard-library", "clipboard-library"],
  [undefined, "/index.html?view=unknown", "main"],
  [undefined, "/index.html", "main"],
])("a window labelled %s at %s shows the view %s", (label, address, view) => {
  if (label) window.__QUORIN_SHELL__ = { label, transport: { kind: "browser", token: "t" } };
  history.replaceState(null, "", address);
  expect(resolveView()).toBe(view);
});

it("shows the dock's view without a window object", () => {
  expect(resolveView(undefined)).toBe("main");
});
