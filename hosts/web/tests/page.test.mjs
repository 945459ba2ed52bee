// The web page in a real browser (Debian's Chromium driven by playwright-core):
// what it shows is what tebra-script's shot shows for the same input, pixel
// for pixel. scripts/web-test.sh builds the page and runs these.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const SITE = process.env.TEBRA_WEB_SITE;
const SCRIPT_BIN = process.env.TEBRA_SCRIPT_BIN;
const CHROMIUM = process.env.TEBRA_CHROMIUM || "/usr/bin/chromium";
const work = mkdtempSync(join(tmpdir(), "tebra-web-"));
let server, browser, address;

before(async () => {
  server = await serve(SITE, 0);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A new visit in a browser profile of its own (its own IndexedDB and storage).
async function visit(context, query = "") {
  const page = await (context || (await browser.newContext({ viewport: { width: 1300, height: 900 } }))).newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(address + query);
  await settled(page);
  page.errors = errors;
  return page;
}

// Every event handed in and the editor waiting for the next.
async function settled(page) {
  await page.waitForFunction(() => window.tebra && window.tebra.frames > 0 && window.tebra.waiting, null,
    { timeout: 15000 });
}

// The centre of cell (col, row) on the page, in the page's own pixels.
async function cellpoint(page, col, row) {
  const box = await page.locator("#overlay").boundingBox();
  return { x: box.x + (col * 8 + 4.5) * box.width / 640, y: box.y + (row * 16 + 8.5) * box.height / 400 };
}

// tebra-script's shot after `lines`, as PNG bytes.
function shot(lines) {
  const png = join(work, `shot-${Math.random().toString(36).slice(2)}.png`);
  const script = join(work, "script");
  writeFileSync(script, [...lines, `shot ${png}`, "key Esc", "key Q", "key N"].join("\n") + "\n");
  try {
    execFileSync(SCRIPT_BIN, [script], { cwd: work, stdio: "pipe" });
  } catch (e) {
    if (e.status !== 3 && e.status !== 0) throw e;
  }
  return readFileSync(png);
}

// How many dots of the canvas differ from the PNG's, and the first of them.
async function differences(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const want = context.getImageData(0, 0, 640, 400).data;
    const got = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 400).data;
    let count = 0, first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        if (!first) first = { x: (i / 4) % 640, y: Math.floor(i / 4 / 640), want: [...want.slice(i, i + 3)], got: [...got.slice(i, i + 3)] };
        count++;
      }
    }
    return { size: [bitmap.width, bitmap.height], count, first };
  }, png.toString("base64"));
}

async function assertShows(page, lines) {
  const diff = await differences(page, shot(lines));
  assert.deepEqual(diff.size, [640, 400]);
  assert.equal(diff.count, 0, `differs first at ${JSON.stringify(diff.first)}`);
}

test("the first screen is the shot's picture, dot for dot", async () => {
  const page = await visit();
  await assertShows(page, []);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test("a real click and a drag paint as the runner's do", async () => {
  const page = await visit();
  const a = await cellpoint(page, 10, 5), b = await cellpoint(page, 14, 5), c = await cellpoint(page, 14, 8);
  await page.mouse.click(a.x, a.y);
  await page.mouse.move(b.x, b.y);
  await page.mouse.down();
  await page.mouse.move(c.x, c.y);
  await page.mouse.up();
  await settled(page);
  await assertShows(page, ["click 10 5", "down 14 5", "move 14 8", "up 14 8"]);
  await page.context().close();
});

test("line mode's rubber band follows the pointer", async () => {
  const page = await visit();
  const start = await cellpoint(page, 5, 4), end = await cellpoint(page, 30, 12);
  await page.keyboard.press("s");
  await page.mouse.click(start.x, start.y);
  await page.mouse.move(end.x, end.y, { steps: 4 });
  await settled(page);
  await assertShows(page, ["key s", "click 5 4", "move 30 12"]);
  await page.context().close();
});

test("keys move the pointer and Enter puts the character there", async () => {
  const page = await visit();
  const at = await cellpoint(page, 20, 10);
  await page.mouse.move(at.x, at.y);
  for (const key of ["ArrowRight", "ArrowRight", "ArrowDown", "Enter", "Digit3", "PageDown"]) await page.keyboard.press(key);
  await settled(page);
  await assertShows(page, ["move 20 10", "key Right", "key Right", "key Down", "key Enter", "key 3", "key RollUp"]);
  await page.context().close();
});
