// Large libraries and strangers at the connection cap, against the real dock (headless).
//
//   node bench/large_library.mjs [build dir] [--attack-only]   (default build/ci; needs the ci build)
//
// 1. A page listening to `clipboard-library-updated` saves libraries of growing size (image clips
//    of 2 MB previews): the largest saved and heard back in full, and the time a save of it takes
//    (call answered and event received).
// 2. The resident memory after ten 10 MB calls, against the memory before them.
// 3. 256 strangers (no secret) each pipeline 4000 `GET /` and read nothing for 15 s: whether a
//    page's call and a new event stream still get through, the dock's resident memory and the
//    kernel's TCP memory (all sockets of the machine) during the attack.
import { randomBytes } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import http from "node:http";
import net from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startServed } from "./served.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "ci"));
const token = randomBytes(16).toString("hex");
const appdata = mkdtempSync(join(tmpdir(), "qd-bench-"));

const { child, origin } = await startServed(join(build, "quorin-dock"), {
  args: ["--headless", "--port", "0"],
  env: { QUORIN_SHELL_TOKEN: token, APPDATA: appdata, XDG_STATE_HOME: join(appdata, "state") },
});
const { hostname, port } = new URL(origin);
const residentMb = () =>
  Number(/VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${child.pid}/status`, "utf8"))[1]) / 1024;
const tcpMemoryMb = () => (Number(/TCP:.* mem (\d+)/.exec(readFileSync("/proc/net/sockstat", "utf8"))[1]) * 4096) / 2 ** 20;
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

const agent = new http.Agent({ keepAlive: true, maxSockets: 4 });
function call(command, body, timeout = 60_000) {
  return new Promise((done, fail) => {
    const request = http.request(
      { host: hostname, port, method: "POST", path: `/ipc/${command}`, agent, timeout,
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", "Quorin-Window": "main", "Content-Length": Buffer.byteLength(body) } },
      (response) => {
        const chunks = [];
        response.on("data", (chunk) => chunks.push(chunk));
        response.on("end", () => done({ status: response.statusCode, body: Buffer.concat(chunks).toString() }));
      },
    );
    request.on("error", fail);
    request.on("timeout", () => request.destroy(new Error("timed out")));
    request.end(body);
  });
}

// An event stream that listens to `event` and hands each payload's length to `heard`.
function openStream(event, heard) {
  return new Promise((done, fail) => {
    const request = http.get({ host: hostname, port, path: `/events?token=${token}&window=main`, timeout: 5000 }, (response) => {
      if (response.statusCode !== 200) return fail(new Error(`stream: ${response.statusCode}`));
      // Read line by line: a line is kept as text only when short (the event name, the stream's
      // id); of a library's data line only its length counts.
      let line = [];
      let lineLength = 0;
      let name = null;
      let data = null;
      let dataLength = 0;
      const endLine = async () => {
        const text = lineLength < 1000 ? Buffer.concat(line).toString() : null;
        if (text === "") {
          if (name === "quorin-shell:stream") {
            const listening = await call("plugin:event|listen", JSON.stringify({ event, stream: JSON.parse(data) }));
            if (listening.status !== 200) console.log(`listen: ${listening.status} ${listening.body}`);
            request.setTimeout(0);
            done({ close: () => request.destroy(), response });
          } else if (name === event) {
            heard(dataLength);
          }
          name = data = null;
          dataLength = 0;
        } else if (text?.startsWith("event: ")) {
          name = text.slice(7);
        } else {
          data = text?.slice(6) ?? null;
          dataLength += lineLength - 6;
        }
        line = [];
        lineLength = 0;
      };
      response.on("data", async (chunk) => {
        let from = 0;
        for (let end = chunk.indexOf(10); end !== -1; end = chunk.indexOf(10, from)) {
          line.push(chunk.subarray(from, end));
          lineLength += end - from;
          from = end + 1;
          await endLine();
        }
        line.push(chunk.subarray(from));
        lineLength += chunk.length - from;
      });
    });
    request.on("error", fail);
    request.on("timeout", () => request.destroy(new Error("stream timed out")));
  });
}

const clip = (i, previewBytes) => ({
  id: `clip-img-${i}`, content: `/mnt/c/t/clip-${i}.png`, clip_type: "image", pinned: false,
  timestamp: "Agora", image_preview: `data:image/png;base64,${"A".repeat(previewBytes)}`,
  windows_path: `C:\\t\\clip-${i}.png`, wsl_path: `/mnt/c/t/clip-${i}.png`, dimensions: "1920x1080",
});
const library = (count) => JSON.stringify({ data: { clips: Array.from({ length: count }, (_, i) => clip(i, 2_000_000)), collections: [] } });

let lastHeard = 0;
const stream = await openStream("clipboard-library-updated", (length) => (lastHeard = length));
try {
  // 1. Growing libraries.
  let largest = null;
  for (const count of process.argv[3] === "--attack-only" ? [] : [5, 10, 20, 32, 48, 64, 66, 80]) {
    const body = library(count);
    lastHeard = 0;
    const t0 = performance.now();
    const answer = await call("save_clipboard_library", body).catch((error) => ({ status: error.code, body: "" }));
    const answeredMs = performance.now() - t0;
    while (answer.status === 200 && lastHeard === 0 && performance.now() - t0 < 30_000) await pause(1);
    const ms = performance.now() - t0;
    const ok = answer.status === 200 && lastHeard > 0;
    console.log(`library of ${count} screenshots, ${(body.length / 2 ** 20).toFixed(1)} MiB: ${ok ? `saved in ${answeredMs.toFixed(0)} ms, heard in ${ms.toFixed(0)} ms` : `refused (${answer.status} ${answer.body.slice(0, 90)})`}`);
    if (ok) largest = { mib: body.length / 2 ** 20, ms };
  }
  if (largest) console.log(`largest library a page can change: ${largest.mib.toFixed(1)} MiB, one change ${largest.ms.toFixed(0)} ms`);
  await call("save_clipboard_library", library(1));

  // 2. Memory after large calls.
  await pause(500);
  const before = residentMb();
  const big = library(5);  // ~10 MB
  for (let i = 0; i < 10; i++) await call("save_clipboard_library", big);
  await call("save_clipboard_library", library(1));
  await pause(1000);
  console.log(`resident memory: ${before.toFixed(1)} MB before ten 10 MB calls, ${residentMb().toFixed(1)} MB after`);

  // 3. Strangers who pipeline and never read.
  const tcpBefore = tcpMemoryMb();
  const strangers = [];
  const pipeline = `GET / HTTP/1.1\r\nHost: ${hostname}:${port}\r\n\r\n`.repeat(4000);
  for (let i = 0; i < 256; i++) {
    const socket = net.connect({ host: hostname, port });
    socket.on("error", () => {});
    socket.pause();  // never reads
    socket.write(pipeline);
    strangers.push(socket);
  }
  await pause(13_000);
  const t0 = performance.now();
  const during = await call("load_config", "{}", 5000).catch((error) => ({ status: error.message }));
  const callMs = performance.now() - t0;
  const newStream = await openStream("x", () => {}).then((s) => (s.close(), "opened"), (error) => error.message);
  console.log(`under attack: page call ${during.status} in ${callMs.toFixed(0)} ms, new event stream ${newStream}`);
  console.log(`under attack: dock resident ${residentMb().toFixed(1)} MB, kernel TCP memory ${(tcpMemoryMb() - tcpBefore).toFixed(1)} MB above before`);
  await pause(2000);
  for (const socket of strangers) socket.destroy();
  await pause(1000);
  console.log(`after the attack: dock resident ${residentMb().toFixed(1)} MB`);
} finally {
  stream.close();
  agent.destroy();
  child.kill("SIGTERM");
  await pause(300);
  rmSync(appdata, { recursive: true, force: true });
}
