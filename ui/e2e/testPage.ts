// Builds the test-only page of the dock window (e2e/testPage) and serves it to a browser page
// under the dock's own origin, so the page reaches the real back end as the dock window's page
// does.
import react from "@vitejs/plugin-react";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "@playwright/test";
import { build } from "vite";
import productConfig from "../vite.config";
import type { RunningDock } from "./dock";

const ui = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const BASE = "/e2e-test-page/";
const TYPES: Record<string, string> = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

/** What the page shows: the active workspace's widgets, or the clipboard widget and quick paste. */
export type TestPageView = "widgets" | "clipboard";

/** Builds the page once and answers the folder it was written to. */
export async function buildTestPage(): Promise<string> {
  const outDir = mkdtempSync(join(tmpdir(), "quorin-test-page-"));
  await build({
    configFile: false,
    root: ui,
    base: BASE,
    logLevel: "warn",
    plugins: [react()],
    define: productConfig.define,
    build: {
      outDir,
      emptyOutDir: true,
      modulePreload: false,
      rollupOptions: { input: join(ui, "e2e", "testPage", "index.html") },
    },
  });
  return outDir;
}

/** Opens the built page in `page` as the dock window `main`, with the run's secret. */
export async function openTestPage(page: Page, dock: RunningDock, builtPage: string, view: TestPageView) {
  await page.route(`${dock.origin}${BASE}**`, (route) => {
    const path = new URL(route.request().url()).pathname.slice(BASE.length);
    const file = join(builtPage, path);
    route.fulfill({ body: readFileSync(file), contentType: TYPES[extname(file)] ?? "application/octet-stream" });
  });
  await page.goto(`${dock.origin}${BASE}e2e/testPage/index.html?view=${view}#window=main&token=${dock.token}`);
}
