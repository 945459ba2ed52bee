// The page around the editor: it shows the emulated screen on the canvas,
// turns the browser's events into the machine's input, keeps the folder of
// the editor's files in IndexedDB and the unsaved drawing in local storage.
// The editor (tebra.js, tebra.wasm) calls the functions of `Module.page`.
"use strict";
(function () {
  const WIDTH = 640, HEIGHT = 400, CELL_WIDTH = 8, CELL_HEIGHT = 16;
  const FOLDER = "/tebra";
  const RESCUE_KEY = "tebra.rescue", RESCUE_NAME_KEY = "tebra.rescue.name";
  const KIND = { key: 1, text: 2, paste: 3, move: 4, press: 5, release: 6, wheel: 7 };

  const frame = document.getElementById("frame");
  const screen = document.getElementById("screen").getContext("2d");
  const overlayCanvas = document.getElementById("overlay");
  const overlay = overlayCanvas.getContext("2d");
  const keys = document.getElementById("keys");
  const status = document.getElementById("status");

  // What the tests and the benchmark read.
  // `waiting`: the editor waits for input with every event taken.
  const watch = { frames: 0, started: false, ended: null, events: 0, bells: 0, waiting: false };
  window.tebra = watch;

  // --- the screen -------------------------------------------------------
  // A whole number of device pixels per dot, the largest that fits.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById("stage").getBoundingClientRect();
    const factor = Math.max(1, Math.floor(Math.min(room.width * ratio / WIDTH, room.height * ratio / HEIGHT)));
    frame.style.width = (WIDTH * factor / ratio) + "px";
    frame.style.height = (HEIGHT * factor / ratio) + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  // The mouse driver's arrow: rows of its outline (1) and fill (2).
  const ARROW = [
    "1", "11", "121", "1221", "12221", "122221", "1222221", "12222221", "122222221", "1222222221",
    "12222211111", "1221221", "121 1221", "11  1221", "1    1221", "     1221", "      11"];
  let pointer = { x: 0, y: 0, shown: false }, cursor = { col: 0, row: 0, shown: false };

  function drawOverlay() {
    overlay.clearRect(0, 0, WIDTH, HEIGHT);
    if (cursor.shown) {
      overlay.fillStyle = "#fff";
      overlay.fillRect(cursor.col * CELL_WIDTH, cursor.row * CELL_HEIGHT + CELL_HEIGHT - 2, CELL_WIDTH, 2);
    }
    if (pointer.shown) {
      ARROW.forEach((row, y) => {
        for (let x = 0; x < row.length; x++) {
          if (row[x] === " ") continue;
          overlay.fillStyle = row[x] === "1" ? "#000" : "#fff";
          overlay.fillRect(pointer.x + x, pointer.y + y, 1, 1);
        }
      });
    }
  }

  // --- input --------------------------------------------------------------
  const queue = [];
  let waker = null, wakeTimer = 0;

  function post(event) {
    const last = queue[queue.length - 1];
    // Hover and drags: only where the pointer ends up matters.
    if (event.kind === KIND.move && last && last.kind === KIND.move) queue[queue.length - 1] = event;
    else queue.push(event);
    watch.events++;
    wake();
  }

  function wake() {
    if (!waker) return;
    const w = waker;
    waker = null;
    watch.waiting = false;
    if (wakeTimer) clearTimeout(wakeTimer);
    wakeTimer = 0;
    w();
  }

  function dot(e) {
    const box = overlayCanvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) * WIDTH / box.width);
    const y = Math.floor((e.clientY - box.top) * HEIGHT / box.height);
    return { x: Math.min(WIDTH - 1, Math.max(0, x)), y: Math.min(HEIGHT - 1, Math.max(0, y)) };
  }

  overlayCanvas.addEventListener("pointermove", (e) => post({ kind: KIND.move, ...dot(e) }));
  overlayCanvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    keys.focus({ preventScroll: true });
    overlayCanvas.setPointerCapture(e.pointerId);
    post({ kind: KIND.press, button: e.button, ...dot(e) });
  });
  overlayCanvas.addEventListener("pointerup", (e) => post({ kind: KIND.release, button: e.button, ...dot(e) }));
  overlayCanvas.addEventListener("contextmenu", (e) => e.preventDefault());
  overlayCanvas.addEventListener("wheel", (e) => {
    e.preventDefault();
    if (e.deltaY) post({ kind: KIND.wheel, button: e.deltaY > 0 ? 1 : -1 });
  }, { passive: false });

  // Keys the browser would otherwise act on; with Ctrl only the letters.
  const NAMED = new Set(["Enter", "Escape", "Backspace", "Tab", "ArrowUp", "ArrowDown", "ArrowLeft",
    "ArrowRight", "Insert", "Delete", "PageUp", "PageDown"]);
  document.addEventListener("keydown", (e) => {
    if (e.isComposing || e.keyCode === 229 || e.altKey || e.metaKey) return;
    if (!(e.target === keys || e.target === document.body || e.target === overlayCanvas)) return;
    const letter = e.key.length === 1 && /[a-z]/i.test(e.key);
    if (e.ctrlKey ? !letter : !(NAMED.has(e.key) || [...e.key].length === 1)) return;
    // Ctrl+V is the browser's paste, which comes as a paste event.
    if (e.ctrlKey && e.key.toLowerCase() === "v") return;
    e.preventDefault();
    post({ kind: KIND.key, text: e.key, ctrl: e.ctrlKey });
  });
  // Text an input method composed, or inserted as a whole.
  function typed() {
    const text = keys.value;
    keys.value = "";
    if (text) post({ kind: KIND.text, text: text });
  }
  keys.addEventListener("compositionend", typed);
  keys.addEventListener("input", (e) => { if (!e.isComposing) typed(); });
  document.addEventListener("paste", (e) => {
    const text = e.clipboardData.getData("text/plain");
    e.preventDefault();
    if (text) post({ kind: KIND.paste, text: text });
  });
  keys.focus({ preventScroll: true });

  // --- the folder of files ----------------------------------------------
  let filesSeen = "";
  // The folder's names, sizes and times: when they changed, it is written to IndexedDB.
  function folderState() {
    return FS.readdir(FOLDER).filter((n) => n !== "." && n !== "..").map((n) => {
      const s = FS.stat(FOLDER + "/" + n);
      return n + ":" + s.size + ":" + s.mtime.getTime();
    }).join("/");
  }
  function keepFiles() {
    const now = folderState();
    if (now === filesSeen) return;
    filesSeen = now;
    FS.syncfs(false, (err) => { if (err) status.textContent = "cannot keep the files: " + err; });
  }

  function bytesToString(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return s;
  }

  // --- the editor's side ------------------------------------------------
  const page = {
    show(rgba, p, c) {
      if (rgba) screen.putImageData(new ImageData(new Uint8ClampedArray(rgba), WIDTH, HEIGHT), 0, 0);
      pointer = p;
      cursor = c;
      drawOverlay();
      watch.frames++;
      watch.lastFrame = performance.now();
    },
    waitForEvent(timeoutMs, wakeUp) {
      keepFiles();
      waker = wakeUp;
      if (queue.length) return wake();
      watch.waiting = true;
      if (timeoutMs >= 0) wakeTimer = setTimeout(wake, timeoutMs);
    },
    // The program's pause: input waits in the queue meanwhile.
    sleep(ms, wakeUp) {
      keepFiles();
      setTimeout(wakeUp, ms);
    },
    nextEvent() { return queue.shift() || null; },
    error(bytes) { console.error(new TextDecoder("shift_jis").decode(bytes)); },
    bell() { watch.bells++; },
    keepRescue(name, contents) {
      try {
        localStorage.setItem(RESCUE_NAME_KEY, bytesToString(name));
        localStorage.setItem(RESCUE_KEY, bytesToString(contents));
      } catch (err) {
        status.textContent = "cannot keep the drawing: " + err;
      }
    },
    dropRescue() {
      localStorage.removeItem(RESCUE_KEY);
      localStorage.removeItem(RESCUE_NAME_KEY);
    },
    ended(code) {
      watch.ended = code;
      keepFiles();
      status.textContent = "The editor has ended (status " + code + "). Reload the page to start it again.";
    },
  };

  const params = new URLSearchParams(location.search);
  const args = [];
  if (params.get("file")) args.push(params.get("file"));
  if (params.get("utf8")) args.push("/utf8");

  window.Module = {
    page: page,
    arguments: args,
    preRun: [() => {
      FS.mkdir(FOLDER);
      FS.mount(IDBFS, {}, FOLDER);
      FS.chdir(FOLDER);
      addRunDependency("files");
      FS.syncfs(true, (err) => {
        if (err) status.textContent = "cannot read the files: " + err;
        filesSeen = folderState();
        removeRunDependency("files");
      });
    }],
    onRuntimeInitialized() { watch.started = true; },
    print(text) { console.log(text); },
    printErr(text) { console.error(text); },
  };
})();
