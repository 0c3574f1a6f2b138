// Command round trips from a page, against a bare loopback echo server in the same run.
//
//   node bench/ipc_roundtrip.mjs [build dir]      (default build/ci; needs the ci build)
//
// The page of the test-only shell host calls `echo` 1000 times in a row through the page-side
// core module (fetch to /ipc/echo, the event loop, the answer); the echo server's page makes the
// same 1000 requests to its /echo. Nine rounds alternate the two; the figures are the medians.
// Target: the shell's time per trip at most 1.2 times the echo's.
import { randomBytes } from "node:crypto";
import { readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { median, startServed } from "./served.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "ci"));
const require = createRequire(join(root, "ui", "package.json"));
const { chromium } = require("playwright-core");

const TRIPS = 1000;
const ROUNDS = 9;
const token = randomBytes(16).toString("hex");

const start = (executable, args = []) =>
  startServed(executable, { args, env: { QUORIN_SHELL_TOKEN: token, XDG_STATE_HOME: join(build, "bench-state") } });

const shell = await start(join(build, "quorin-dock-e2e-host"), ["--headless", "--port", "0"]);
const echo = await start(join(build, "bench", "echo_server"));
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--no-first-run", "--disable-sync"],
});
try {
  const shellPage = await browser.newPage();
  await shellPage.goto(`${shell.origin}/index.html#window=main&token=${token}`);
  const dist = join(build, "src", "manifest", "ui-dist", "assets");
  const core = `/assets/${readdirSync(dist).find((f) => f.startsWith("core-"))}`;
  const echoPage = await browser.newPage();
  await echoPage.goto(`${echo.origin}/`);

  const args = { config: { theme: "glass", bar_position: "bottom", icon_size: 48 } };
  const runShell = () =>
    shellPage.evaluate(async ({ core, trips, args }) => {
      const { invoke } = await import(core);
      await invoke("echo", args);
      const t0 = performance.now();
      for (let i = 0; i < trips; i++) await invoke("echo", args);
      return performance.now() - t0;
    }, { core, trips: TRIPS, args });
  const runEcho = () =>
    echoPage.evaluate(async ({ trips, args, token }) => {
      const call = async () => {
        const response = await fetch("/echo", {
          method: "POST",
          headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", "Quorin-Window": "main" },
          body: JSON.stringify(args),
        });
        return JSON.parse(await response.text());
      };
      await call();
      const t0 = performance.now();
      for (let i = 0; i < trips; i++) await call();
      return performance.now() - t0;
    }, { trips: TRIPS, args, token });

  const shellTimes = [];
  const echoTimes = [];
  for (let round = 0; round < ROUNDS; round++) {
    if (round % 2 === 0) {
      shellTimes.push(await runShell());
      echoTimes.push(await runEcho());
    } else {
      echoTimes.push(await runEcho());
      shellTimes.push(await runShell());
    }
  }
  const perTrip = (ms) => ((ms / TRIPS) * 1000).toFixed(1);
  const s = median(shellTimes);
  const e = median(echoTimes);
  console.log(`shell: ${TRIPS} round trips in ${s.toFixed(1)} ms (${perTrip(s)} µs per trip)`);
  console.log(`echo:  ${TRIPS} round trips in ${e.toFixed(1)} ms (${perTrip(e)} µs per trip)`);
  console.log(`ratio: ${(s / e).toFixed(3)} (target at most 1.2)`);
} finally {
  await browser.close();
  shell.child.kill("SIGTERM");
  echo.child.kill("SIGTERM");
}
