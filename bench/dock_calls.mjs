// The cost of the dock's most frequent calls, against the real dock (headless) and the bare echo
// server in the same run.
//
//   node bench/dock_calls.mjs [build dir]      (default build/ci; needs the ci build)
//
// 1. `load_config` over a raw keep-alive client against POST /echo of the echo server: the median
//    time of 2000 calls each, five alternating rounds. Target: at most 1.3 times the echo's.
// 2. `load_config` from a real page (the dock's own core module) against the same trip to the
//    echo server from its page. Target: at most 1.15 times the echo's.
// 3. The cursor poll of an idle dock page: `get_cursor_in_window` 22 times a second for 10 s; the
//    dock's processor time per second, from /proc. Target: at most 3 ms/s.
import { randomBytes } from "node:crypto";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { median, startServed } from "./served.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "ci"));
const require = createRequire(join(root, "ui", "package.json"));
const { chromium } = require("playwright-core");
const token = randomBytes(16).toString("hex");
const appdata = mkdtempSync(join(tmpdir(), "qd-bench-"));
const env = { QUORIN_SHELL_TOKEN: token, APPDATA: appdata, XDG_STATE_HOME: join(appdata, "state") };

const dock = await startServed(join(build, "quorin-dock"), { args: ["--headless", "--port", "0"], env });
const echo = await startServed(join(build, "bench", "echo_server"), { env });
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

function client(origin) {
  const { hostname, port } = new URL(origin);
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const post = (path, body) =>
    new Promise((done, fail) => {
      const request = http.request(
        { host: hostname, port, method: "POST", path, agent,
          headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", "Quorin-Window": "main", "Content-Length": Buffer.byteLength(body) } },
        (response) => {
          response.on("data", () => {});
          response.on("end", () => done(response.statusCode));
        },
      );
      request.on("error", fail);
      request.end(body);
    });
  return { post, agent };
}

const processorMs = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) * 10;  // utime + stime, in 10 ms ticks
};

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--no-first-run", "--disable-sync"],
});
try {
  // 1. Raw keep-alive client.
  const dockClient = client(dock.origin);
  const echoClient = client(echo.origin);
  const timed = async (post, path, body, count) => {
    const times = [];
    for (let i = 0; i < count; i++) {
      const t0 = process.hrtime.bigint();
      await post(path, body);
      times.push(Number(process.hrtime.bigint() - t0) / 1000);
    }
    return median(times);
  };
  await timed(dockClient.post, "/ipc/load_config", "{}", 200);
  await timed(echoClient.post, "/echo", "{}", 200);
  const dockRaw = [];
  const echoRaw = [];
  for (let round = 0; round < 5; round++) {
    dockRaw.push(await timed(dockClient.post, "/ipc/load_config", "{}", 2000));
    echoRaw.push(await timed(echoClient.post, "/echo", "{}", 2000));
  }
  const [d, e] = [median(dockRaw), median(echoRaw)];
  console.log(`raw client: load_config p50 ${d.toFixed(1)} µs, echo p50 ${e.toFixed(1)} µs, ratio ${(d / e).toFixed(3)} (target at most 1.3)`);

  // 2. From a page.
  const dockPage = await browser.newPage();
  await dockPage.goto(`${dock.origin}/index.html#window=main&token=${token}`);
  const dist = join(build, "src", "manifest", "ui-dist", "assets");
  const core = `/assets/${readdirSync(dist).find((f) => f.startsWith("core-"))}`;
  const echoPage = await browser.newPage();
  await echoPage.goto(`${echo.origin}/`);
  const TRIPS = 1000;
  const runDock = () =>
    dockPage.evaluate(async ({ core, trips }) => {
      const { invoke } = await import(core);
      await invoke("load_config", {});
      const t0 = performance.now();
      for (let i = 0; i < trips; i++) await invoke("load_config", {});
      return performance.now() - t0;
    }, { core, trips: TRIPS });
  const runEcho = () =>
    echoPage.evaluate(async ({ trips, token }) => {
      const call = async () => {
        const response = await fetch("/echo", {
          method: "POST",
          headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", "Quorin-Window": "main" },
          body: "{}",
        });
        return JSON.parse(await response.text());
      };
      await call();
      const t0 = performance.now();
      for (let i = 0; i < trips; i++) await call();
      return performance.now() - t0;
    }, { trips: TRIPS, token });
  const dockTimes = [];
  const echoTimes = [];
  // The page measured is brought to the front: a page in the background has its timers slowed.
  for (let round = 0; round < 7; round++) {
    await dockPage.bringToFront();
    dockTimes.push(await runDock());
    await echoPage.bringToFront();
    echoTimes.push(await runEcho());
  }
  const [pd, pe] = [median(dockTimes), median(echoTimes)];
  console.log(`page: load_config ${((pd / TRIPS) * 1000).toFixed(1)} µs per trip, echo ${((pe / TRIPS) * 1000).toFixed(1)} µs, ratio ${(pd / pe).toFixed(3)} (target at most 1.15)`);
  await dockPage.close();
  await echoPage.close();

  // 3. The idle page's cursor poll, and the same rhythm of echoes to the echo server.
  const poll = async (post, path, pid, seconds) => {
    const start = processorMs(pid);
    const t0 = performance.now();
    for (let i = 0; i < 22 * seconds; i++) {
      await post(path, "{}");
      await pause(Math.max(0, t0 + ((i + 1) * 1000) / 22 - performance.now()));
    }
    return (processorMs(pid) - start) / ((performance.now() - t0) / 1000);
  };
  await pause(1000);
  const idle0 = processorMs(dock.child.pid);
  await pause(5000);
  const idle = (processorMs(dock.child.pid) - idle0) / 5;
  const polled = await poll(dockClient.post, "/ipc/get_cursor_in_window", dock.child.pid, 10);
  const echoed = await poll(echoClient.post, "/echo", echo.child.pid, 10);
  console.log(`cursor poll: the dock ${polled.toFixed(1)} ms of processor per second at 22 calls/s, ${idle.toFixed(1)} ms/s without it; the echo server ${echoed.toFixed(1)} ms/s at the same rhythm (target at most 3)`);
  dockClient.agent.destroy();
  echoClient.agent.destroy();
} finally {
  await browser.close();
  dock.child.kill("SIGTERM");
  echo.child.kill("SIGTERM");
  await pause(300);
  rmSync(appdata, { recursive: true, force: true });
}
