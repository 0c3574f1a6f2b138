// The interface's pages over a library of screenshots, against the real dock (headless, simulated
// desktop), side by side with the same library without its images.
//
//   node bench/screenshot_library.mjs [build dir] [rounds]   (default build/ci and 3; needs the ci build)
//
// Two pages are open, as on the desktop: the dock window's (the bar) and the clipboard-library
// window's. A library of 100 screenshots (previews of some 1.2 MB each, close to the 128 MB the
// dock keeps) is stored; then, each round:
// - an edit: a click on a card's pin in the library window, timed from the click until the save
//   leaves the page ("sent"), until its answer reaches the page ("saved"), and until both pages
//   have reloaded the library ("settled": the end of the last load);
// - a copy: a text set on the simulated clipboard, which the dock files and both pages reload.
// Each page records its long tasks (PerformanceObserver 'longtask', tasks over 50 ms); the figures
// are the longest task of each page during the edit or the copy, up to the moment both settled.
// Targets with the screenshots: an edit saved within 1 s and no task over 100 ms in either page;
// a copy never holds the bar's page more than 50 ms.
import { randomBytes } from "node:crypto";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync, crc32 } from "node:zlib";
import { median, startServed } from "./served.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "ci"));
const ROUNDS = Number(process.argv[3] ?? 3);
const require = createRequire(join(root, "ui", "package.json"));
const { chromium } = require("playwright-core");

const CLIPS = 100;
const token = randomBytes(16).toString("hex");
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// A real PNG of noise (stored, not compressed), so its preview is as large as a screenshot's and
// the browser has a picture to decode: 560 x 540 pixels, about 1.2 MB as a data URL.
function noisePng(width = 560, height = 540) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB
  const rows = Buffer.alloc((width * 3 + 1) * height);
  randomBytes(rows.length).copy(rows);
  for (let y = 0; y < height; y++) rows[y * (width * 3 + 1)] = 0;  // no filter
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 0 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString("base64")}`;
}

function library(withImages) {
  const clips = Array.from({ length: CLIPS }, (_, i) => ({
    id: `clip-img-${i}`, content: `/mnt/c/Users/joão/Imagens/print-${i}.png`, clip_type: "image", pinned: false,
    timestamp: "Agora", image_preview: withImages ? noisePng() : undefined,
    windows_path: `C:\\Users\\joão\\Imagens\\print-${i}.png`, wsl_path: `/mnt/c/Users/joão/Imagens/print-${i}.png`,
    dimensions: "560x540",
  }));
  return JSON.stringify({ data: { clips, collections: [] } });
}

function post(origin, route, body) {
  const { hostname, port } = new URL(origin);
  return new Promise((done, fail) => {
    const request = http.request(
      { host: hostname, port, method: "POST", path: route, timeout: 120_000,
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) } },
      (response) => {
        const chunks = [];
        response.on("data", (chunk) => chunks.push(chunk));
        response.on("end", () => done({ status: response.statusCode, body: Buffer.concat(chunks).toString() }));
      },
    );
    request.on("error", fail);
    request.end(body);
  });
}

// Each page keeps its long tasks, with their start on the page's clock.
const recordLongTasks = () => {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "longtask" });
};
const longestSince = (page, since) =>
  page.evaluate((since) => Math.max(0, ...window.__longTasks.filter((t) => t.start + t.duration >= since).map((t) => t.duration)), since);
const pageNow = (page) => page.evaluate(() => performance.now());

// Follows a page's calls that load or save the library (the bar also polls other commands all
// the time): how many are under way, and when the last one ended.
function followCalls(page) {
  const calls = { open: 0, lastEnd: performance.now(), loads: 0 };
  const ipc = (request) => /\/ipc\/(load|save)_clipboard_library$/.test(request.url());
  page.on("request", (request) => ipc(request) && calls.open++);
  const ended = (request) => {
    if (!ipc(request)) return;
    calls.open--;
    calls.lastEnd = performance.now();
    if (request.url().endsWith("/ipc/load_clipboard_library")) calls.loads++;
  };
  page.on("requestfinished", ended);
  page.on("requestfailed", ended);
  return calls;
}

// Waits until each page has loaded the library `loads` more times and then made no call for a
// second, its main thread free (an evaluation runs only between the page's own tasks).
async function settled(pages, loadsBefore) {
  const deadline = performance.now() + 180_000;
  for (;;) {
    if (performance.now() > deadline) {
      throw new Error(`the pages did not settle: ${JSON.stringify(pages.map(({ calls }) => calls))}, loads before ${loadsBefore}`);
    }
    const loaded = pages.every(({ calls }, i) => calls.loads > loadsBefore[i]);
    await Promise.all(pages.map(({ page }) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))))));
    const quiet = pages.every(({ calls }) => calls.open === 0 && performance.now() - calls.lastEnd > 1000);
    if (loaded && quiet) return;
    await pause(100);
  }
}

async function run(withImages) {
  const appData = mkdtempSync(join(tmpdir(), "quorin-bench-"));
  mkdirSync(join(appData, "tmp"));
  const { child, origin } = await startServed(join(build, "quorin-dock"), {
    args: ["--headless", "--port", "0", "--sim-control"],
    env: { QUORIN_SHELL_TOKEN: token, XDG_STATE_HOME: join(build, "bench-state"), APPDATA: appData, TMPDIR: join(appData, "tmp") },
  });
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
           "--disable-component-update", "--no-first-run", "--disable-sync"],
  });
  const figures = { sent: [], saved: [], settled: [], editLibrary: [], editBar: [], copyBar: [], copyLibrary: [] };
  try {
    const stored = await post(origin, "/ipc/save_clipboard_library", library(withImages));
    if (stored.status !== 200) throw new Error(`library not stored: ${stored.status} ${stored.body.slice(0, 200)}`);
    const context = await browser.newContext();
    await context.addInitScript(recordLongTasks);
    const open = async (window, width, height) => {
      const page = await context.newPage();
      await page.setViewportSize({ width, height });
      const calls = followCalls(page);
      await page.goto(`${origin}/index.html#window=${window}&token=${token}`);
      return { page, calls };
    };
    const bar = await open("main", 1360, 480);
    const libraryWindow = await open("clipboard-library", 1020, 640);
    const pages = [bar, libraryWindow];
    const cards = libraryWindow.page.locator('[role="option"]');
    await cards.nth(CLIPS - 1).waitFor();
    await bar.page.locator("[data-dock-bar]").waitFor();
    await settled(pages, [0, 0]);

    for (let round = 0; round < ROUNDS; round++) {
      // An edit: pin (or unpin) a card of the library window.
      let loads = pages.map(({ calls }) => calls.loads);
      let since = await Promise.all(pages.map(({ page }) => pageNow(page)));
      const isSave = (request) => request.url().endsWith("/ipc/save_clipboard_library");
      const sent = libraryWindow.page.waitForEvent("request", { predicate: isSave, timeout: 120_000 }).then(() => performance.now());
      const saved = libraryWindow.page.waitForEvent("requestfinished", {
        predicate: (request) => request.url().endsWith("/ipc/save_clipboard_library"),
        timeout: 120_000,
      });
      const t0 = performance.now();
      await cards.nth(5 + round).getByTitle("Fixar / Desafixar").click({ noWaitAfter: true, timeout: 120_000 });
      await saved;
      figures.saved.push(performance.now() - t0);
      figures.sent.push((await sent) - t0);
      await settled(pages, loads);
      figures.settled.push(Math.max(...pages.map(({ calls }) => calls.lastEnd)) - t0);
      figures.editBar.push(await longestSince(bar.page, since[0]));
      figures.editLibrary.push(await longestSince(libraryWindow.page, since[1]));

      // A copy on the desktop, which the dock files.
      loads = pages.map(({ calls }) => calls.loads);
      since = await Promise.all(pages.map(({ page }) => pageNow(page)));
      const copied = await post(origin, "/sim/set_clipboard_text", JSON.stringify({ text: `Reunião às 15h, rodada ${round} (${withImages})` }));
      if (copied.status !== 200) throw new Error(`copy refused: ${copied.status} ${copied.body}`);
      await settled(pages, loads);
      figures.copyBar.push(await longestSince(bar.page, since[0]));
      figures.copyLibrary.push(await longestSince(libraryWindow.page, since[1]));
    }
  } finally {
    await browser.close();
    child.kill("SIGTERM");
    if (child.exitCode === null && child.signalCode === null) await new Promise((done) => child.once("exit", done));
    rmSync(appData, { recursive: true, force: true });
  }
  return figures;
}

const ms = (values) => `${median(values).toFixed(0)} ms (max ${Math.max(...values).toFixed(0)})`;
for (const withImages of [false, true]) {
  const f = await run(withImages);
  const name = withImages ? `${CLIPS} screenshots` : `${CLIPS} clips without images`;
  console.log(`${name}: edit sent by the page in ${ms(f.sent)}, saved in ${ms(f.saved)}, both pages settled in ${ms(f.settled)}`);
  console.log(`${name}: longest task during an edit: library window ${ms(f.editLibrary)}, bar ${ms(f.editBar)}`);
  console.log(`${name}: longest task during a copy: bar ${ms(f.copyBar)}, library window ${ms(f.copyLibrary)}`);
}
console.log("targets with the screenshots: edit saved within 1000 ms, no task over 100 ms in either page; a copy no task over 50 ms in the bar");
