import { defineConfig } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import base from "./playwright.config";

process.env.QUORIN_BUILD_DIR ??= join(dirname(fileURLToPath(import.meta.url)), "..", "build", "windows");

// The end-to-end run of the Windows executable's native front under Wine: the dock as a user
// starts it, its web views pages of chromium through the WebView2 runtime double
// (e2e-native/runtimeDouble.ts). One dock, one Wine desktop at a time; inside
// scripts/wine-session.sh, as scripts/test.sh runs it.
export default defineConfig({
  ...base,
  testDir: "e2e-native",
  workers: 1,
  fullyParallel: false,
  timeout: 120_000,
  expect: { timeout: 20_000 },
});
