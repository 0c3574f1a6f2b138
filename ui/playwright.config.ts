import { availableParallelism } from "node:os";
import { defineConfig } from "@playwright/test";

// End-to-end tests against the built executables (see e2e/dock.ts), in Debian's chromium.
export default defineConfig({
  testDir: "e2e",
  // Room for a run on two cores, where the heaviest views (every view drawn and measured) take
  // minutes; a hang still ends the test.
  timeout: 60_000,
  // Each worker runs a dock and a browser, two busy processes: a worker per two of the cores this
  // run may use (its CPU affinity, not the machine's size), or they starve each other's timed
  // checks (a toast's seconds, a watcher's periods).
  workers: Math.max(1, Math.min(4, Math.floor(availableParallelism() / 2))),
  reporter: process.env.CI ? "line" : "list",
  use: {
    browserName: "chromium",
    headless: true,
    launchOptions: {
      executablePath: "/usr/bin/chromium",
      args: [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--no-first-run",
        "--disable-sync",
      ],
    },
  },
});
