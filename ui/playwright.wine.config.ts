import { defineConfig } from "@playwright/test";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import base from "./playwright.config";

// The Windows build: its executable, and the interface assets it embeds.
process.env.QUORIN_BUILD_DIR ??= join(dirname(fileURLToPath(import.meta.url)), "..", "build", "windows");

// The end-to-end run of the Windows executable under Wine (e2e-wine/wineDock.ts): one dock, one
// Wine desktop and one keyboard at a time. Run inside scripts/wine-session.sh, as
// scripts/test.sh does.
// The end of the session runs alone in a session of its own: Wine's leaves the session unfit for
// what would follow.
const endSession = process.env.QD_WINE_END_SESSION === "1";

export default defineConfig({
  ...base,
  testDir: "e2e-wine",
  ...(endSession ? { testMatch: "end-session.wine.spec.ts" } : { testIgnore: "end-session.wine.spec.ts" }),
  workers: 1,
  fullyParallel: false,
  timeout: 120_000,
  expect: { timeout: 20_000 },
});
