// First contentful paint of the dock's page, against a page of one paragraph served the same way
// (the same browser front, policy and nonces: bench/paragraph_page_host), in the same run.
//
//   node bench/first_paint.mjs [build dir]      (default build/ci; needs the ci build)
//
// The dock's native windows keep their browser profile from one run to the next. So each round
// gives each page a new profile and starts the browser on it three times, in alternating order:
// the first start (nothing cached), then the second and third (the scripts come from the
// browser's cache). The browser also stores the code it compiles from them, but this Chromium
// (156), fetching resources off the page's main thread, never uses that code: every start
// compiles the scripts from their text again (with --disable-features=BackgroundResourceFetch it
// does use it). The figures are the medians of the paint entries the pages themselves record.
// Targets: the dock's page at most 1.5 times the paragraph's; the bar itself (its apps and widgets,
// drawn from the configuration) at most 2 times the paragraph's first paint.
import { randomBytes } from "node:crypto";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { median, startServed } from "./served.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const build = resolve(process.argv[2] ?? join(root, "build", "ci"));
const require = createRequire(join(root, "ui", "package.json"));
const { chromium } = require("playwright-core");

const ROUNDS = 15;
const token = randomBytes(16).toString("hex");
const appData = mkdtempSync(join(tmpdir(), "quorin-bench-"));
mkdirSync(join(appData, "tmp"));

const start = (executable) =>
  startServed(executable, {
    args: ["--headless", "--port", "0"],
    env: { QUORIN_SHELL_TOKEN: token, XDG_STATE_HOME: join(build, "bench-state"), APPDATA: appData, TMPDIR: join(appData, "tmp") },
  });

// What each page records of itself, from its first script on: its first-contentful-paint entry,
// and (the dock's page) the moment the frame after the bar's element appears begins to be drawn,
// both in milliseconds from its navigation. That moment is read when the frame's callback runs,
// not taken from the callback's argument: a frame already due while the bar's long first drawing
// ran carries the time it fell due, often tens of milliseconds before the bar existed. The page
// says them on its console, so that the harness runs nothing in the page while it loads: an
// evaluation there (its first makes Playwright inject its own script of some 330 KB) runs on the
// page's main thread and held back whatever the page drew after it.
const recordPaints = () => {
  const report = (name, time) => console.debug(`first-paint-bench ${name} ${time}`);
  new PerformanceObserver((list) => {
    const entry = list.getEntriesByName("first-contentful-paint")[0];
    if (entry) report("first-contentful-paint", entry.startTime);
  }).observe({ type: "paint", buffered: true });
  const seen = () => {
    if (!document.querySelector("[data-dock-bar]")) return false;
    requestAnimationFrame(() => report("bar-frame", performance.now()));
    return true;
  };
  const watch = () => {
    if (seen()) return;
    const observer = new MutationObserver(() => seen() && observer.disconnect());
    observer.observe(document.documentElement, { childList: true, subtree: true });
  };
  if (document.documentElement) watch();
  else document.addEventListener("readystatechange", watch, { once: true });
};
// Resolves with the time a page reports under `name`.
const reported = (page, name) =>
  new Promise((done) =>
    page.on("console", (message) => {
      const [tag, what, time] = message.text().split(" ");
      if (tag === "first-paint-bench" && what === name) done(Number(time));
    }),
  );

const dock = await start(join(build, "quorin-dock"));
const paragraph = await start(join(build, "bench", "paragraph_page_host"));
const launch = (profile) =>
  chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
           "--disable-component-update", "--no-first-run", "--disable-sync"],
  });
const LOADS = ["first", "second", "third"];
const times = Object.fromEntries(
  ["dock", "paragraph", "bar"].map((name) => [name, Object.fromEntries(LOADS.map((load) => [load, []]))]),
);
try {
  const measure = async (name, origin) => {
    const profile = mkdtempSync(join(tmpdir(), "quorin-bench-profile-"));
    for (const load of LOADS) {
      const context = await launch(profile);
      const page = context.pages()[0] ?? (await context.newPage());
      await page.addInitScript(recordPaints);
      const paint = reported(page, "first-contentful-paint");
      const bar = name === "dock" ? reported(page, "bar-frame") : null;
      await page.goto(`${origin}/index.html#window=main&token=${token}`);
      times[name][load].push(await paint);
      if (bar) times.bar[load].push(await bar);
      await context.close();
    }
    rmSync(profile, { recursive: true, force: true });
  };
  await measure("dock", dock.origin);  // warms the browser itself; not counted
  for (const load of LOADS) times.dock[load].length = times.bar[load].length = 0;
  for (let round = 0; round < ROUNDS; round++) {
    const order = round % 2 === 0 ? ["dock", "paragraph"] : ["paragraph", "dock"];
    for (const name of order) await measure(name, name === "dock" ? dock.origin : paragraph.origin);
  }
  const row = (label, key, what = "dock") => {
    const d = median(times[what][key]);
    const p = median(times.paragraph[key]);
    console.log(
      `${label}: ${what} ${d.toFixed(1)} ms, one paragraph ${p.toFixed(1)} ms, ratio ${(d / p).toFixed(2)}`,
    );
    return d / p;
  };
  const ratios = LOADS.map((load) => row(`${load} start`.padEnd(12), load));
  console.log(
    `first paint ratio: ${ratios.map((r) => r.toFixed(2)).join(" / ")} (first / second / third start; target at most 1.5)`,
  );
  const barRatios = LOADS.map((load) => row(`${load} start`.padEnd(12), load, "bar"));
  console.log(
    `bar drawn ratio: ${barRatios.map((r) => r.toFixed(2)).join(" / ")} (against the paragraph's first paint; target at most 2)`,
  );
} finally {
  // The servers write into the data folder until they have ended: remove it after that.
  const ended = ({ child }) =>
    child.exitCode !== null || child.signalCode !== null ? null : new Promise((done) => child.once("exit", done));
  dock.child.kill("SIGTERM");
  paragraph.child.kill("SIGTERM");
  await Promise.all([ended(dock), ended(paragraph)]);
  rmSync(appData, { recursive: true, force: true });
}
