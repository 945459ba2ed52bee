// The web page measured in Debian's Chromium, headless (bench/web.sh runs it):
// navigation to the first complete screen, bytes transferred (gzip), a click
// or key to the painted frame, and the callbacks an idle page runs.
import { chromium } from "playwright-core";
import { readFileSync, writeFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { join } from "node:path";
import { serve } from "../serve.mjs";

const SITE = process.env.TEBRA_WEB_SITE;
const LOADS = Number(process.env.TEBRA_BENCH_LOADS || 10);
const EVENTS = Number(process.env.TEBRA_BENCH_EVENTS || 200);
const IDLE_MS = Number(process.env.TEBRA_BENCH_IDLE_MS || 10000);

// Before the page's own scripts: every timer, frame and idle callback that
// runs is counted, and the time from each input event to the frame after
// the screen it changed is noted.
const WATCH = () => {
  const counts = { callbacks: 0 };
  window.benchCounts = counts;
  const wrap = (name) => {
    const original = window[name];
    window[name] = function (fn, ...rest) {
      const f = typeof fn === "function" ? function (...a) { counts.callbacks++; return fn.apply(this, a); } : fn;
      return original.call(window, f, ...rest);
    };
  };
  ["setTimeout", "setInterval", "requestAnimationFrame", "requestIdleCallback"].forEach((n) => window[n] && wrap(n));
  window.benchLatencies = [];
  let since = null;
  for (const type of ["pointerdown", "keydown"]) addEventListener(type, () => { since = performance.now(); }, true);
  window.benchShown = () => {
    if (since === null) return;
    const start = since;
    since = null;
    requestAnimationFrame(() => window.benchLatencies.push(performance.now() - start));
  };
};

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(sorted.length * p) - 1)];
}

const server = await serve(SITE, 0);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: process.env.TEBRA_CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] });

async function open() {
  const context = await browser.newContext({ viewport: { width: 1300, height: 900 } });
  await context.addInitScript(WATCH);
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.tebra && window.tebra.waiting && !window.tebra.syncing);
  // The page's frames tell the bench when they are shown.
  await page.evaluate(() => {
    const show = Module.page.show;
    Module.page.show = function (...args) { show.apply(this, args); window.benchShown(); };
  });
  return page;
}

const firstScreens = [];
let transferred = null;
for (let i = 0; i < LOADS; i++) {
  const page = await open();
  firstScreens.push(await page.evaluate(() => window.tebra.firstIdle));
  if (!transferred) {
    transferred = await page.evaluate(() => performance.getEntriesByType("resource").concat(performance.getEntriesByType("navigation"))
      .map((e) => ({ name: e.name.split("/").pop() || "index.html", bytes: e.transferSize, body: e.encodedBodySize })));
  }
  await page.context().close();
}

const page = await open();
const box = await page.locator("#overlay").boundingBox();
const at = (col, row) => ({ x: box.x + (col * 8 + 4.5) * box.width / 640, y: box.y + (row * 16 + 8.5) * box.height / 400 });
const settle = () => page.waitForFunction(() => window.tebra.waiting && !window.tebra.syncing);
// Clicks put the current character on cells not used before: each changes the screen.
const clicks = [], keys = [];
for (let i = 0; i < EVENTS; i++) {
  const before = await page.evaluate(() => window.benchLatencies.length);
  if (i % 2 === 0) {
    const p = at(2 + (i / 2) % 70, 3 + Math.floor(i / 140) % 15);
    await page.mouse.click(p.x, p.y);
  } else {
    // The pointer one cell along: a frame of the pointer alone.
    await page.keyboard.press(i % 4 === 1 ? "ArrowDown" : "ArrowUp");
  }
  await settle();
  await page.waitForFunction((n) => window.benchLatencies.length > n, before, { timeout: 3000 }).catch(() => { throw new Error(`no frame after event ${i}`); });
  const latency = await page.evaluate(() => window.benchLatencies[window.benchLatencies.length - 1]);
  (i % 2 === 0 ? clicks : keys).push(latency);
}

await settle();
await page.waitForTimeout(500);
const idleBefore = await page.evaluate(() => window.benchCounts.callbacks);
await page.waitForTimeout(IDLE_MS);
const idleCallbacks = (await page.evaluate(() => window.benchCounts.callbacks)) - idleBefore;
await browser.close();
server.close();

const gz = ["index.html", "tebra.css", "tebra-page.js", "tebra.js", "tebra.wasm"]
  .map((n) => [n, gzipSync(readFileSync(join(SITE, n)), { level: 9 }).length]);
const lines = [
  `| Measure | Value | Target |`,
  `|---|---|---|`,
  `| navigation to the first complete screen, median of ${LOADS} (ms) | ${median(firstScreens).toFixed(1)} (max ${Math.max(...firstScreens).toFixed(1)}) | < 500 |`,
  `| transferred, gzip (bytes) | ${transferred.reduce((s, e) => s + e.bytes, 0)} (${transferred.map((e) => `${e.name} ${e.bytes}`).join(", ")}) | < 1.5 MB |`,
  `| the page's files, gzip -9 (bytes) | ${gz.reduce((s, [, b]) => s + b, 0)} (${gz.map(([n, b]) => `${n} ${b}`).join(", ")}) | |`,
  `| click to painted frame, median / p99 of ${clicks.length} (ms) | ${median(clicks).toFixed(1)} / ${percentile(clicks, 0.99).toFixed(1)} | < 16.7 / < 33.3 |`,
  `| key to painted frame, median / p99 of ${keys.length} (ms) | ${median(keys).toFixed(1)} / ${percentile(keys, 0.99).toFixed(1)} | < 16.7 / < 33.3 |`,
  `| callbacks while idle over ${IDLE_MS / 1000} s | ${idleCallbacks} | 0 |`,
];
console.log(lines.join("\n"));
if (process.env.TEBRA_BENCH_OUT) writeFileSync(process.env.TEBRA_BENCH_OUT, lines.join("\n") + "\n");
