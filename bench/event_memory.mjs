// The back end's memory while event streams go unread: 16 streams listen to an event and never
// read, the event is emitted 300 times with a payload of 500 KB (a large clipboard library saved
// 300 times), then the streams close.
//
//   node bench/event_memory.mjs [build dir]      (default build/ci; needs the ci build)
//
// Prints the resident memory of the test-only shell host (the browser front with its `emit`
// command) when settled, after the emits, and once the streams have closed.
// Target: bounded while the streams are open, and back within a few MB of settled once closed.
import { randomBytes } from "node:crypto";
import { readFileSync } from "node:fs";
import http from "node:http";
import net from "node:net";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startServed } from "./served.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "ci"));
const STREAMS = 16;
const EMITS = 300;
const PAYLOAD = 500_000;
const token = randomBytes(16).toString("hex");

const { child, origin } = await startServed(join(build, "quorin-dock-e2e-host"), {
  args: ["--headless", "--port", "0"],
  env: { QUORIN_SHELL_TOKEN: token, XDG_STATE_HOME: join(build, "bench-state") },
});
const { hostname, port } = new URL(origin);

const residentMb = () => {
  const status = readFileSync(`/proc/${child.pid}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) / 1024;
};
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
function call(command, args) {
  const body = JSON.stringify(args);
  return new Promise((done, fail) => {
    const request = http.request(
      {
        host: hostname, port, path: `/ipc/${command}`, method: "POST", agent,
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json",
                   "Content-Length": Buffer.byteLength(body), "Quorin-Window": "main" },
      },
      (response) => {
        let text = "";
        response.on("data", (chunk) => (text += chunk));
        response.on("end", () =>
          response.statusCode === 200 ? done(text) : fail(new Error(`${command}: ${text}`)));
      },
    );
    request.on("error", fail);
    request.end(body);
  });
}

// Opens a stream, makes it listen to `big`, then never reads it again.
async function unreadStream() {
  const socket = net.connect({ host: hostname, port });
  const id = await new Promise((done) => {
    let seen = "";
    socket.on("connect", () =>
      socket.write(`GET /events?token=${token}&window=main HTTP/1.1\r\nHost: ${hostname}:${port}\r\n\r\n`));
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
  socket.on("error", () => {});
  await call("plugin:event|listen", { event: "big", stream: id });
  return socket;
}

try {
  for (let i = 0; i < 20; i++) await call("echo", { warm: i });
  await pause(1000);
  const settled = residentMb();

  const sockets = [];
  for (let i = 0; i < STREAMS; i++) sockets.push(await unreadStream());
  const text = "x".repeat(PAYLOAD);
  let peak = 0;
  for (let i = 0; i < EMITS; i++) {
    await call("emit", { event: "big", text });
    if (i % 10 === 0) peak = Math.max(peak, residentMb());
  }
  peak = Math.max(peak, residentMb());

  for (const socket of sockets) socket.destroy();
  await pause(2000);
  const closed = residentMb();

  console.log(`${STREAMS} unread streams, ${EMITS} events of ${PAYLOAD / 1000} KB`);
  console.log(`resident memory: settled ${settled.toFixed(1)} MB, ` +
              `with the streams open at most ${peak.toFixed(1)} MB, ` +
              `after they closed ${closed.toFixed(1)} MB (${(closed - settled).toFixed(1)} MB above settled)`);
} finally {
  agent.destroy();
  child.kill("SIGTERM");
}
