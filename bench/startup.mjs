// Time from the start of the process to its line "listening on ...": the dock (headless) against
// the bare echo server of bench/echo_server.cpp, its floor, in the same run.
//
//   node bench/startup.mjs [build dir]      (default build/ci)
//
// The two are started in turn, 40 times each after two warm-up starts (the dock's data folder is
// then in place, as on every start but the first); the figures are the medians and the ratio of
// the dock's to the echo server's. Both include the time Node takes to start a process.
// Target: at most 1.3 times the echo server.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "ci"));
const RUNS = 40;
const WARM_UP = 2;
const TARGET = 1.3;

const home = mkdtempSync(join(tmpdir(), "quorin-startup-"));
const env = { ...process.env, XDG_STATE_HOME: join(home, "state"), APPDATA: join(home, "appdata") };

function once(executable, args) {
  return new Promise((done, fail) => {
    const t0 = process.hrtime.bigint();
    const child = spawn(executable, args, { env, stdio: ["ignore", "pipe", "ignore"] });
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk;
      if (seen.includes("listening on")) {
        const ms = Number(process.hrtime.bigint() - t0) / 1e6;
        child.on("exit", () => done(ms));
        child.kill("SIGTERM");
      }
    });
    child.on("error", fail);
    child.on("exit", (code) => {
      if (!seen.includes("listening on")) fail(new Error(`${executable} exited with ${code}`));
    });
  });
}

const dock = () => once(join(build, "quorin-dock"), ["--headless", "--port", "0"]);
const echo = () => once(join(build, "bench", "echo_server"), []);

const times = { dock: [], echo: [] };
try {
  for (let i = 0; i < WARM_UP; i++) {
    await dock();
    await echo();
  }
  for (let i = 0; i < RUNS; i++) {
    times.dock.push(await dock());
    times.echo.push(await echo());
  }
} finally {
  rmSync(home, { recursive: true, force: true });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const dockMedian = median(times.dock);
const echoMedian = median(times.echo);
const ratio = dockMedian / echoMedian;
console.log(
  `start to "listening": dock ${dockMedian.toFixed(1)} ms, echo server ${echoMedian.toFixed(1)} ms ` +
    `(medians of ${RUNS})`,
);
console.log(`  ratio ${ratio.toFixed(2)}x (target: at most ${TARGET}x) ${ratio <= TARGET ? "ok" : "OVER"}`);
