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
  await page.waitForFunction(() => window.tebra && window.tebra.frames > 0 && window.tebra.waiting &&
    !window.tebra.syncing, null,
    { timeout: 15000 });
}

// The centre of cell (col, row) on the page, in the page's own pixels.
async function cellpoint(page, col, row) {
  const box = await page.locator("#overlay").boundingBox();
  return { x: box.x + (col * 8 + 4.5) * box.width / 640, y: box.y + (row * 16 + 8.5) * box.height / 400 };
}

// tebra-script's shot after `lines`, as PNG bytes; `args` its command line,
// `folder` where it runs.
function shot(lines, args = [], folder = work) {
  const png = join(work, `shot-${Math.random().toString(36).slice(2)}.png`);
  const script = join(work, "script");
  writeFileSync(script, [...lines, `shot ${png}`, "key Esc", "key Q", "key N"].join("\n") + "\n");
  try {
    execFileSync(SCRIPT_BIN, [script, ...args], { cwd: folder, stdio: "pipe" });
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

async function assertShows(page, lines, args = [], folder = work) {
  const diff = await differences(page, shot(lines, args, folder));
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

async function typeKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
  await settled(page);
}

// What the page hands out when `button` is clicked: the download's name and bytes.
async function download(page, button) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

// tebra-script run in `folder` (a new one by default) with the editor's
// command line `args`; the folder, with the files it left.
function runnerFolder(lines, args = [], folder = mkdtempSync(join(work, "run-"))) {
  writeFileSync(join(folder, "script"), lines.join("\n") + "\n");
  try {
    execFileSync(SCRIPT_BIN, ["script", ...args], { cwd: folder, stdio: "pipe" });
  } catch (e) {
    if (e.status !== 3 && e.status !== 0) throw e;
  }
  return folder;
}
const SAVE_AND_QUIT = ["key Esc", "key S", "type pic.txt", "key Enter", "key Esc", "key Esc", "key Q", "key N"];

const DRAWING = [[10, 5], [11, 5], [12, 6], [40, 20]];
async function draw(page) {
  for (const [col, row] of DRAWING) {
    const p = await cellpoint(page, col, row);
    await page.mouse.click(p.x, p.y);
  }
  await settled(page);
}
const DRAWING_SCRIPT = DRAWING.map(([col, row]) => `click ${col} ${row}`);

test("a save under a name, a reload and R of the name give the same drawing", async () => {
  const page = await visit();
  await draw(page);
  await typeKeys(page, ["Escape", "s"]);
  await page.keyboard.type("pic.txt");
  await typeKeys(page, ["Enter", "Escape"]);
  const saved = shot([...DRAWING_SCRIPT, "key Esc", "key S", "type pic.txt", "key Enter", "key Esc"]);
  assert.equal((await differences(page, saved)).count, 0);
  await page.reload();
  await settled(page);
  await typeKeys(page, ["Escape", "r"]);
  await page.keyboard.type("pic.txt");
  await typeKeys(page, ["Enter", "Escape"]);
  // The runner saves the same drawing and loads it in a run of its own.
  const folder = runnerFolder([...DRAWING_SCRIPT, ...SAVE_AND_QUIT]);
  const loaded = join(folder, "loaded.png");
  runnerFolder(["key Esc", "key R", "type pic.txt", "key Enter", "key Esc", `shot ${loaded}`], [], folder);
  const diff = await differences(page, readFileSync(loaded));
  assert.equal(diff.count, 0, `differs first at ${JSON.stringify(diff.first)}`);
  await page.context().close();
});

test("the downloads are the bytes a save writes, Shift-JIS and UTF-8, and the Sheet's picture", async () => {
  const page = await visit();
  await draw(page);
  await page.keyboard.press("n");  // another palette page: a double-byte character
  await typeKeys(page, ["3"]);
  const kanji = await cellpoint(page, 20, 8);
  await page.mouse.click(kanji.x, kanji.y);
  await settled(page);
  const script = [...DRAWING_SCRIPT, "key n", "key 3", "click 20 8"];
  const folder = runnerFolder([...script, ...SAVE_AND_QUIT]);
  const sjis = await download(page, "#save-sjis");
  assert.equal(sjis.name, "tebra.txt");
  assert.deepEqual(sjis.bytes, readFileSync(join(folder, "pic.txt")));
  const utf8Folder = runnerFolder([...script, ...SAVE_AND_QUIT], ["/utf8"]);
  const utf8 = await download(page, "#save-utf8");
  assert.deepEqual(utf8.bytes, readFileSync(join(utf8Folder, "pic.txt")));
  const picture = await download(page, "#save-png");
  assert.equal(picture.name, "tebra.png");
  const sheetPng = join(folder, "sheet.png");
  execFileSync(process.env.TEBRA_SHOT_BIN, ["--sheet", join(folder, "pic.txt"), sheetPng], { stdio: "pipe" });
  const same = await page.evaluate(async ([a, b]) => {
    const pixels = async (base64) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext("2d").drawImage(bitmap, 0, 0);
      return [bitmap.width, bitmap.height, Array.from(canvas.getContext("2d").getImageData(0, 0, bitmap.width, bitmap.height).data).join()];
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    return { sizes: [x[0], x[1], y[0], y[1]], same: x[2] === y[2] };
  }, [picture.bytes.toString("base64"), readFileSync(sheetPng).toString("base64")]);
  assert.deepEqual(same.sizes.slice(0, 2), same.sizes.slice(2));
  assert.ok(same.same, "the PNG's dots differ from tebra-shot --sheet's");
  await page.context().close();
});

test("an input method's composition types kanji at a prompt", async () => {
  const page = await visit();
  await typeKeys(page, ["Escape", "s"]);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.imeSetComposition", { text: "かんじ", selectionStart: 3, selectionEnd: 3 });
  await cdp.send("Input.imeSetComposition", { text: "漢字", selectionStart: 2, selectionEnd: 2 });
  await cdp.send("Input.insertText", { text: "漢字" });
  await settled(page);
  await assertShows(page, ["key Esc", "key S", "type 漢字"]);
  // A character Shift-JIS lacks types nothing and rings the bell.
  await cdp.send("Input.insertText", { text: "😀" });
  await settled(page);
  assert.equal(await page.evaluate(() => window.tebra.bells), 1);
  await assertShows(page, ["key Esc", "key S", "type 漢字"]);
  await page.context().close();
});

test("a tab closed mid-drawing is offered back on the next visit", async () => {
  const context = await browser.newContext({ viewport: { width: 1300, height: 900 } });
  const first = await visit(context);
  await draw(first);
  const drawn = await download(first, "#save-sjis");
  await first.close();
  const again = await visit(context);
  await again.waitForSelector("#offer:not([hidden])");
  assert.match(await again.textContent("#offer-text"), /tebra\.save/);
  await Promise.all([again.waitForURL(/file=tebra.save/), again.click("#offer-open")]);
  await settled(again);
  assert.deepEqual((await download(again, "#save-sjis")).bytes, drawn.bytes);
  await context.close();
});

test("a drawing given up with Q and Y is not offered again", async () => {
  const context = await browser.newContext({ viewport: { width: 1300, height: 900 } });
  const first = await visit(context);
  await draw(first);
  await first.keyboard.press("Escape");
  await first.keyboard.press("q");
  await settled(first);
  await first.keyboard.press("y");
  await first.waitForFunction(() => window.tebra.ended === 0 && !window.tebra.syncing);
  await first.close();
  const again = await visit(context);
  assert.equal(await again.isHidden("#offer"), true);
  assert.equal(await again.evaluate(() => localStorage.length), 0);
  await context.close();
});

test("Ctrl+C puts the drawing on the clipboard, and a paste is placed as a Block", async () => {
  const context = await browser.newContext({ viewport: { width: 1300, height: 900 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: address });
  const page = await visit(context);
  await draw(page);
  await typeKeys(page, ["Control+c"]);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const folder = runnerFolder([...DRAWING_SCRIPT, ...SAVE_AND_QUIT]);
  execFileSync(process.env.TEBRA_SHOT_BIN, ["--text", join(folder, "pic.txt"), join(folder, "pic.utf8")]);
  assert.equal(copied, readFileSync(join(folder, "pic.utf8"), "utf8"));
  const at = await cellpoint(page, 30, 3);
  await page.mouse.move(at.x, at.y);
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData("text/plain", "AB\nCD");
    document.getElementById("keys").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
  });
  await settled(page);
  await assertShows(page, [...DRAWING_SCRIPT, "key CtrlC", "move 30 3", "paste AB\\nCD"]);
  await context.close();
});

test("Ctrl+Z and Ctrl+Y undo and redo, the wheel scrolls", async () => {
  const page = await visit();
  await draw(page);
  await typeKeys(page, ["Control+z", "Control+z", "Control+y"]);
  const at = await cellpoint(page, 30, 10);
  await page.mouse.move(at.x, at.y);
  await page.mouse.wheel(0, 100);
  await settled(page);
  await assertShows(page, [...DRAWING_SCRIPT, "key CtrlZ", "key CtrlZ", "key CtrlY", "move 30 10", "key RollUp"]);
  await page.context().close();
});

test("a save over a file with B keeps the old one under its backup name", async () => {
  const page = await visit();
  const save = async () => {
    await typeKeys(page, ["Escape", "s"]);
    await page.keyboard.type("pic.txt");
    await typeKeys(page, ["Enter"]);
  };
  await draw(page);
  await save();
  await typeKeys(page, ["Escape"]);
  const more = await cellpoint(page, 50, 15);
  await page.mouse.click(more.x, more.y);
  await save();
  await typeKeys(page, ["b", "Escape"]);
  const files = await page.evaluate(() => Object.fromEntries(FS.readdir("/tebra").filter((n) => !n.startsWith("."))
    .map((n) => [n, Array.from(FS.readFile("/tebra/" + n)).join()])));
  const folder = runnerFolder([...DRAWING_SCRIPT, "key Esc", "key S", "type pic.txt", "key Enter", "key Esc",
    "click 50 15", "key Esc", "key S", "type pic.txt", "key Enter", "key B", "key Esc", "key Esc", "key Q", "key N"]);
  const names = Object.keys(files).sort();
  assert.equal(names.length, 2, names.join());
  for (const name of names) assert.equal(files[name], Array.from(readFileSync(join(folder, name))).join(), name);
  await page.context().close();
});

const ART = "  ＡＢ\r\n  *+*\r\n";
test("a file of the computer opened by the picker or dropped on the screen, Shift-JIS or UTF-8", async () => {
  const page = await visit();
  const folder = mkdtempSync(join(work, "open-"));
  const sjis = Buffer.from([0x20, 0x20, 0x82, 0x60, 0x82, 0x61, 0x0d, 0x0a, 0x20, 0x20, 0x2a, 0x2b, 0x2a, 0x0d, 0x0a]);
  writeFileSync(join(folder, "art.txt"), sjis);
  await Promise.all([page.waitForURL(/file=art.txt/),
    page.setInputFiles("#open", { name: "art.txt", mimeType: "text/plain", buffer: sjis })]);
  await settled(page);
  await assertShows(page, [], ["art.txt"], folder);
  // tebra-shot draws the same screen for the file.
  execFileSync(process.env.TEBRA_SHOT_BIN, ["art.txt", "art.png"], { cwd: folder, stdio: "pipe" });
  const diff = await differences(page, readFileSync(join(folder, "art.png")));
  assert.equal(diff.count, 0, `differs from tebra-shot first at ${JSON.stringify(diff.first)}`);

  writeFileSync(join(folder, "utf.txt"), ART);
  await page.check("#utf8");
  await Promise.all([page.waitForURL(/file=utf.txt.*utf8=1/), page.evaluate((text) => {
    const data = new DataTransfer();
    data.items.add(new File([text], "utf.txt", { type: "text/plain" }));
    document.getElementById("frame").dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
  }, ART)]);
  await settled(page);
  await assertShows(page, [], ["utf.txt", "/utf8"], folder);
  await page.context().close();
});

test("tebra.cfg edited on the page is read when the editor starts again", async () => {
  const page = await visit();
  await page.click("#config");
  await page.fill("#config-text", "; narrower\n/w40\n/ck3\n");
  await Promise.all([page.waitForNavigation(), page.click("#config-save")]);
  await settled(page);
  const folder = mkdtempSync(join(work, "cfg-"));
  writeFileSync(join(folder, "tebra.cfg"), "; narrower\r\n/w40\r\n/ck3\r\n");
  await draw(page);
  await assertShows(page, DRAWING_SCRIPT, [], folder);
  await page.click("#config");
  assert.equal(await page.inputValue("#config-text"), "; narrower\n/w40\n/ck3\n");
  await page.context().close();
});

test("the middle button picks the character under the pointer", async () => {
  const page = await visit();
  const a = await cellpoint(page, 10, 5), b = await cellpoint(page, 20, 9);
  await page.mouse.click(a.x, a.y);
  await typeKeys(page, ["3"]);
  await page.mouse.click(a.x, a.y, { button: "middle" });
  await page.mouse.click(b.x, b.y);
  await settled(page);
  await assertShows(page, ["click 10 5", "key 3", "click 10 5 middle", "click 20 9"]);
  await page.context().close();
});
