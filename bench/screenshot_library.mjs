// The interface's pages over a library of screenshots, against the real dock (headless, simulated
// desktop), side by side with the same library without its images, and the back end alone against
// what the same bytes cost a plain program.
//
//   node bench/screenshot_library.mjs [build dir] [rounds]   (default build/ci and 3; needs the ci build)
//
// A library of 100 screenshots (previews of some 1.2 MB each, close to the 128 MB the dock keeps)
// is stored. Then, before any page opens, each round times the back end alone beside its floors:
// - a save of the library (a call with the body a page sends, until its answer) beside a plain
//   program writing the same bytes as the dock's file into a new file of the data folder with one
//   fsync;
// - a load (a call, until the last byte of its answer) beside a plain HTTP server
//   (bench/file_server.mjs) answering the same bytes from a file.
// Two pages are then open, as on the desktop: the dock window's (the bar) and the clipboard-library
// window's. The bar's clipboard popover is opened once (timed from the click until its list shows
// its first row) and stays open. Each round:
// - an edit: a click on a card's pin in the library window, timed from the click until the save
//   leaves the page ("sent"), until its answer reaches the page ("saved"), until the pin shows in
//   the bar's popover ("shown"), and until both pages have reloaded the library ("settled": the
//   end of the last load);
// - a copy: a text set on the simulated clipboard, which the dock files; timed until the text
//   shows in both windows.
// Each page records its long tasks (PerformanceObserver 'longtask', tasks over 50 ms); the figures
// are the longest task of each page during the opening, the edit or the copy, up to the moment
// both settled.
// Targets with the screenshots: the back end's save at most 2.5x its floor and its load at most
// 3x; an edit saved within 2x the back end's own save (its median) and shown in every window
// within 2x; the popover open within 1 s with no task over 100 ms; no task over 100 ms in either
// page during an edit; a copy never holds the bar's page more than 50 ms.
import { randomBytes } from "node:crypto";
import { closeSync, fsyncSync, mkdtempSync, mkdirSync, openSync, readFileSync, rmSync, unlinkSync, writeFileSync, writeSync } from "node:fs";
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

function library(withImages, pinned = -1) {
  const clips = Array.from({ length: CLIPS }, (_, i) => ({
    id: `clip-img-${i}`, content: `/mnt/c/Users/joão/Imagens/print-${i}.png`, clip_type: "image", pinned: i === pinned,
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

// A call timed from its start until the last byte of its answer, which is only counted (the
// client's own cost stays the same for the dock and for the plain server).
function timedCall(origin, route, body) {
  const { hostname, port } = new URL(origin);
  return new Promise((done, fail) => {
    const t0 = performance.now();
    const request = http.request(
      { host: hostname, port, method: "POST", path: route, timeout: 120_000, agent: false,
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", "Content-Length": body.length } },
      (response) => {
        let bytes = 0;
        const kept = [];
        response.on("data", (chunk) => {
          bytes += chunk.length;
          if (bytes < 1000) kept.push(chunk);
        });
        response.on("end", () => done({ status: response.statusCode, bytes, ms: performance.now() - t0, head: Buffer.concat(kept).toString() }));
      },
    );
    request.on("error", fail);
    request.end(body);
  });
}

// The same bytes written by a plain program: a new file in the same folder, one fsync.
function plainWrite(path, bytes) {
  const t0 = performance.now();
  const fd = openSync(path, "w", 0o600);
  for (let at = 0; at < bytes.length; ) at += writeSync(fd, bytes, at);
  fsyncSync(fd);
  closeSync(fd);
  const ms = performance.now() - t0;
  unlinkSync(path);
  return ms;
}

// The back end alone, round by round beside its floors, before any page listens.
async function backEndAgainstFloors(origin, appData, withImages) {
  const folder = join(appData, "quorin-dock");
  const file = readFileSync(join(folder, "clipboard_library.json"));
  const bodies = [Buffer.from(library(withImages, 0)), Buffer.from(library(withImages, 1))];
  const first = await timedCall(origin, "/ipc/load_clipboard_library", Buffer.from("{}"));
  if (first.status !== 200) throw new Error(`load refused: ${first.status} ${first.head}`);
  const answerFile = join(appData, "answer.json");
  const loaded = await new Promise((done, fail) => {
    const { hostname, port } = new URL(origin);
    http.request({ host: hostname, port, method: "POST", path: "/ipc/load_clipboard_library", agent: false,
                   headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", "Content-Length": 2 } },
      (response) => {
        const chunks = [];
        response.on("data", (chunk) => chunks.push(chunk));
        response.on("end", () => done(Buffer.concat(chunks)));
      }).on("error", fail).end("{}");
  });
  writeFileSync(answerFile, loaded);
  const { child: server, origin: plainOrigin } = await startServed(process.execPath, { args: [join(root, "bench", "file_server.mjs"), answerFile] });
  const f = { save: [], write: [], load: [], serve: [], bytes: file.length, answerBytes: loaded.length };
  try {
    for (let round = 0; round < ROUNDS; round++) {
      f.write.push(plainWrite(join(folder, `plain-${round}.json`), file));
      const saved = await timedCall(origin, "/ipc/save_clipboard_library", bodies[round % 2]);
      if (saved.status !== 200) throw new Error(`save refused: ${saved.status} ${saved.head}`);
      f.save.push(saved.ms);
      const served = await timedCall(plainOrigin, "/", Buffer.from("{}"));
      if (served.bytes !== loaded.length) throw new Error(`the plain server sent ${served.bytes} bytes`);
      f.serve.push(served.ms);
      const load = await timedCall(origin, "/ipc/load_clipboard_library", Buffer.from("{}"));
      if (load.status !== 200) throw new Error(`load refused: ${load.status} ${load.head}`);
      f.load.push(load.ms);
    }
  } finally {
    server.kill("SIGTERM");
    unlinkSync(answerFile);
  }
  // The pages start from the library as first stored.
  await timedCall(origin, "/ipc/save_clipboard_library", Buffer.from(library(withImages)));
  return f;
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
  const figures = {
    sent: [], saved: [], shown: [], settled: [], editLibrary: [], editBar: [], copyShown: [], copyBar: [], copyLibrary: [],
    popoverOpen: null, popoverTask: null, backEnd: null,
  };
  try {
    const stored = await post(origin, "/ipc/save_clipboard_library", library(withImages));
    if (stored.status !== 200) throw new Error(`library not stored: ${stored.status} ${stored.body.slice(0, 200)}`);
    figures.backEnd = await backEndAgainstFloors(origin, appData, withImages);
    // The bar shows the clipboard widget (the first workspace is the one shown).
    const config = JSON.parse((await post(origin, "/ipc/load_config", "{}")).body);
    config.workspaces[0].widgets = [
      ...config.workspaces[0].widgets,
      { id: "widget-clipboard", widget_type: "clipboard", size: "tile", title: "Área de Transferência" },
    ];
    const arranged = await post(origin, "/ipc/save_config", JSON.stringify({ config }));
    if (arranged.status !== 200) throw new Error(`configuration not stored: ${arranged.status} ${arranged.body}`);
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

    // The bar's popover, opened for the first time; it stays open.
    const barSince = await pageNow(bar.page);
    const popoverT0 = performance.now();
    await bar.page.getByTitle(/^Clipboard Inteligente/).click({ timeout: 120_000 });
    await bar.page.locator("li.group").first().waitFor({ timeout: 120_000 });
    figures.popoverOpen = performance.now() - popoverT0;
    await bar.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
    figures.popoverTask = await longestSince(bar.page, barSince);
    await settled(pages, pages.map(({ calls }) => calls.loads - 1));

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
      // The clip's pin as the bar's popover shows it, once it has changed there.
      const card = cards.nth(5 + round);
      const clipId = await card.getAttribute("data-clip-id");
      const pinnedBefore = (await card.getByTitle("Fixar / Desafixar").getAttribute("class")).includes("text-amber-400");
      const pinTitle = pinnedBefore ? "Fixar item" : "Desafixar item";
      const shownInBar = bar.page
        .waitForFunction(
          ({ clipId, pinTitle }) => {
            // The popover lists rows in the library's order; the row of the clip is found by its path.
            const path = `print-${clipId.replace("clip-img-", "")}.png`;
            return [...document.querySelectorAll("li.group")].some(
              (row) => row.textContent.includes(path) && row.querySelector(`button[title="${pinTitle}"]`),
            );
          },
          { clipId, pinTitle },
          { polling: "raf", timeout: 120_000 },
        )
        .then(() => performance.now());
      const t0 = performance.now();
      await card.getByTitle("Fixar / Desafixar").click({ noWaitAfter: true, timeout: 120_000 });
      await saved;
      figures.saved.push(performance.now() - t0);
      figures.sent.push((await sent) - t0);
      figures.shown.push((await shownInBar) - t0);
      await settled(pages, loads);
      figures.settled.push(Math.max(...pages.map(({ calls }) => calls.lastEnd)) - t0);
      figures.editBar.push(await longestSince(bar.page, since[0]));
      figures.editLibrary.push(await longestSince(libraryWindow.page, since[1]));

      // A copy on the desktop, which the dock files.
      loads = pages.map(({ calls }) => calls.loads);
      since = await Promise.all(pages.map(({ page }) => pageNow(page)));
      const text = `Reunião às 15h, rodada ${round} (${withImages})`;
      const shownIn = (page, selector) =>
        page
          .waitForFunction(({ selector, text }) => [...document.querySelectorAll(selector)].some((item) => item.textContent.includes(text)), { selector, text }, { polling: "raf", timeout: 120_000 })
          .then(() => performance.now());
      const shownCopy = Promise.all([shownIn(bar.page, "li.group"), shownIn(libraryWindow.page, '[role="option"]')]);
      const copyT0 = performance.now();
      const copied = await post(origin, "/sim/set_clipboard_text", JSON.stringify({ text }));
      if (copied.status !== 200) throw new Error(`copy refused: ${copied.status} ${copied.body}`);
      figures.copyShown.push(Math.max(...(await shownCopy)) - copyT0);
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
const spread = (values, unit = " ms", digits = 0) =>
  `${Math.min(...values).toFixed(digits)}/${median(values).toFixed(digits)}/${Math.max(...values).toFixed(digits)}${unit}`;
const ratios = (values, floors) => values.map((value, i) => value / (Array.isArray(floors) ? floors[i] : floors));
const mib = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;
for (const withImages of [false, true]) {
  const f = await run(withImages);
  const b = f.backEnd;
  const name = withImages ? `${CLIPS} screenshots` : `${CLIPS} clips without images`;
  console.log(`${name}, back end alone (min/median/max over ${ROUNDS} rounds):`);
  console.log(`  save ${spread(b.save)} against a plain write of the file's ${mib(b.bytes)} with one fsync ${spread(b.write)}: ratio ${spread(ratios(b.save, b.write), "x", 2)}`);
  console.log(`  load ${spread(b.load)} against a plain HTTP server sending the answer's ${mib(b.answerBytes)} from a file ${spread(b.serve)}: ratio ${spread(ratios(b.load, b.serve), "x", 2)}`);
  const ownSave = median(b.save);
  console.log(`${name}: popover opened in ${f.popoverOpen.toFixed(0)} ms, its longest task ${f.popoverTask.toFixed(0)} ms`);
  console.log(`${name}: edit sent by the page in ${ms(f.sent)}, saved in ${ms(f.saved)}, shown in the bar in ${ms(f.shown)}, both pages settled in ${ms(f.settled)}`);
  console.log(`  click-to-saved against the back end's own save (${ownSave.toFixed(0)} ms): ratio ${spread(ratios(f.saved, ownSave), "x", 2)}`);
  console.log(`  shown in every window against it: edit ${spread(ratios(f.shown, ownSave), "x", 2)}, copy ${spread(ratios(f.copyShown, ownSave), "x", 2)} (copy shown in ${ms(f.copyShown)})`);
  console.log(`${name}: longest task during an edit: library window ${ms(f.editLibrary)}, bar ${ms(f.editBar)}`);
  console.log(`${name}: longest task during a copy: bar ${ms(f.copyBar)}, library window ${ms(f.copyLibrary)}`);
}
console.log(
  "targets with the screenshots: back end save at most 2.5x its floor, load at most 3x; click-to-saved and shown in every window at most 2x the back end's save; " +
    "popover open within 1000 ms with no task over 100 ms; no task over 100 ms in either page during an edit; a copy no task over 50 ms in the bar",
);
