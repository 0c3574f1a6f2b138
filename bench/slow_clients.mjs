// A page's calls while hostile local clients hold connections to the dock: 64 that send their
// request head one line every 2 s (and come back whenever the dock ends them) and 16 event
// streams that listen to every configuration change and never read.
//
//   node bench/slow_clients.mjs [build dir]      (default build/ci; needs the ci build)
//
// For 25 s the page calls `load_config` every 20 ms, every other call on a new connection (a page
// that has just opened) and the rest on a kept one; every tenth call is a `save_config`, whose
// event goes to the unread streams. Prints the percentiles of the calls' times.
// Target: p99 under 50 ms.
import { randomBytes } from "node:crypto";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import http from "node:http";
import net from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startServed } from "./served.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "ci"));
const SLOW = 64;
const STREAMS = 16;
const MEASURED_MS = 25_000;
const token = randomBytes(16).toString("hex");
const appData = mkdtempSync(join(tmpdir(), "quorin-bench-"));
mkdirSync(join(appData, "tmp"));

const { child, origin } = await startServed(join(build, "quorin-dock"), {
  args: ["--headless", "--port", "0"],
  env: { QUORIN_SHELL_TOKEN: token, XDG_STATE_HOME: join(build, "bench-state"), APPDATA: appData, TMPDIR: join(appData, "tmp") },
});
const { hostname, port } = new URL(origin);
const host = `${hostname}:${port}`;

const kept = new http.Agent({ keepAlive: true, maxSockets: 1 });
function call(command, args, agent) {
  const body = JSON.stringify(args);
  return new Promise((done, fail) => {
    const t0 = process.hrtime.bigint();
    const request = http.request(
      {
        host: hostname, port, path: `/ipc/${command}`, method: "POST", agent,
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json",
                   "Content-Length": Buffer.byteLength(body), "Quorin-Window": "main" },
      },
      (response) => {
        let text = "";
        response.on("data", (chunk) => (text += chunk));
        response.on("end", () => {
          if (response.statusCode !== 200) fail(new Error(`${command}: ${response.statusCode} ${text}`));
          else done({ ms: Number(process.hrtime.bigint() - t0) / 1e6, text });
        });
      },
    );
    request.on("error", fail);
    request.end(body);
  });
}

let running = true;
const sockets = new Set();

// One header line every 2 s, for ever; a connection the dock ends is opened again.
function slowClient(index) {
  if (!running) return;
  const socket = net.connect({ host: hostname, port });
  sockets.add(socket);
  let line = 0;
  const timer = setInterval(() => socket.write(`X-Slow-${index}-${line++}: ${"v".repeat(20)}\r\n`), 2000);
  socket.on("connect", () => socket.write(`POST /ipc/load_config HTTP/1.1\r\nHost: ${host}\r\n`));
  socket.on("data", () => {});
  socket.on("error", () => {});
  socket.on("close", () => {
    clearInterval(timer);
    sockets.delete(socket);
    setTimeout(() => slowClient(index), 50);
  });
}

// Opens a stream, makes it listen to configuration changes, then never reads it again.
async function unreadStream() {
  const socket = net.connect({ host: hostname, port });
  sockets.add(socket);
  socket.on("error", () => {});
  const id = await new Promise((done) => {
    let seen = "";
    socket.on("connect", () =>
      socket.write(`GET /events?token=${token}&window=main HTTP/1.1\r\nHost: ${host}\r\n\r\n`));
    socket.on("data", function announced(chunk) {
      seen += chunk;
      const match = /event: quorin-shell:stream\ndata: "([^"]+)"/.exec(seen);
      if (match) {
        socket.off("data", announced);
        socket.pause();
        done(match[1]);
      }
    });
  });
  await call("plugin:event|listen", { event: "config-updated", stream: id });
}

try {
  for (let i = 0; i < SLOW; i++) slowClient(i);
  for (let i = 0; i < STREAMS; i++) await unreadStream();
  const { text: stored } = await call("load_config", {}, kept);
  const config = JSON.parse(stored);
  await new Promise((done) => setTimeout(done, 3000));  // every slow client has sent lines

  const times = [];
  const until = Date.now() + MEASURED_MS;
  for (let i = 0; Date.now() < until; i++) {
    const agent = i % 2 === 0 ? kept : false;
    const { ms } = i % 10 === 9 ? await call("save_config", { config }, agent)
                                : await call("load_config", {}, agent);
    times.push(ms);
    await new Promise((done) => setTimeout(done, 20));
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
  console.log(`${SLOW} slow clients, ${STREAMS} unread streams, ${times.length} calls`);
  console.log(`call times: p50 ${at(0.5)} ms, p90 ${at(0.9)} ms, p99 ${at(0.99)} ms, max ${at(1)} ms`);
  console.log(`p99: ${at(0.99)} ms (target under 50 ms)`);
} finally {
  running = false;
  for (const socket of sockets) socket.destroy();
  kept.destroy();
  child.kill("SIGTERM");
  rmSync(appData, { recursive: true, force: true });
}
