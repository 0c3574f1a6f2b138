// Time from the start of the process to its line "listening on ...", over 30 runs.
//
//   node bench/startup.mjs [build dir]      (default build/release)
//
// Target: under 50 ms. The figure includes the time Node takes to start the process.
import { spawn } from "node:child_process";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "release"));
const RUNS = 30;

function once() {
  return new Promise((done, fail) => {
    const t0 = process.hrtime.bigint();
    const child = spawn(join(build, "quorin-dock"), ["--headless", "--port", "0"], {
      env: { ...process.env, XDG_STATE_HOME: join(build, "bench-state") },
      stdio: ["ignore", "pipe", "ignore"],
    });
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
  });
}

const times = [];
for (let i = 0; i < RUNS; i++) times.push(await once());
times.sort((a, b) => a - b);
const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
console.log(`start to "listening": median ${at(0.5)} ms, min ${at(0)} ms, p90 ${at(0.9)} ms over ${RUNS} runs`);
