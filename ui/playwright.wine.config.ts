import { defineConfig } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import base from "./playwright.config";

// The Windows build: its executable, and the interface assets it embeds.
process.env.QUORIN_BUILD_DIR ??= join(dirname(fileURLToPath(import.meta.url)), "..", "build", "windows");

// The end-to-end run of the Windows executable under Wine (e2e-wine/wineDock.ts): one dock, one
// Wine desktop and one keyboard at a time. Run inside scripts/wine-session.sh, as
// scripts/test.sh does.
export default defineConfig({
  ...base,
  testDir: "e2e-wine",
  workers: 1,
  fullyParallel: false,
  timeout: 120_000,
  expect: { timeout: 20_000 },
});
