// The page around the editor: it shows the emulated screen on the canvas,
// turns the browser's events into the machine's input, keeps the folder of
// the editor's files in IndexedDB and the unsaved drawing in local storage.
// The editor (tebra.js, tebra.wasm) calls the functions of `Module.page`.
"use strict";
(function () {
  const WIDTH = 640, HEIGHT = 400, CELL_WIDTH = 8, CELL_HEIGHT = 16;
  const FOLDER = "/tebra";
  const RESCUE_KEY = "tebra.rescue", RESCUE_NAME_KEY = "tebra.rescue.name";
  const KIND = { key: 1, text: 2, paste: 3, move: 4, press: 5, release: 6, wheel: 7, saveShiftJis: 8, saveUtf8: 9,
    savePicture: 10 };

  const frame = document.getElementById("frame");
  const screen = document.getElementById("screen").getContext("2d");
  const overlayCanvas = document.getElementById("overlay");
  const overlay = overlayCanvas.getContext("2d");
  const keys = document.getElementById("keys");
  const status = document.getElementById("status");

  // What the tests and the benchmark read.
  // `waiting`: the editor waits for input with every event taken.
  const watch = { frames: 0, started: false, ended: null, events: 0, bells: 0, waiting: false, syncing: 0 };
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
    // The input method shows its composition where the console cursor is.
    keys.style.left = (cursor.col * CELL_WIDTH * 100 / WIDTH) + "%";
    keys.style.top = (cursor.row * CELL_HEIGHT * 100 / HEIGHT) + "%";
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
  // A drawing saved is dropped from local storage only once the folder that
  // holds its file is written: a tab closed at once loses neither.
  let rescueToDrop = false;
  function dropRescueWhenKept() {
    if (!rescueToDrop || watch.syncing) return;
    rescueToDrop = false;
    localStorage.removeItem(RESCUE_KEY);
    localStorage.removeItem(RESCUE_NAME_KEY);
  }
  function keepFiles() {
    const now = folderState();
    if (now !== filesSeen) {
      filesSeen = now;
      watch.syncing++;
      FS.syncfs(false, (err) => {
        watch.syncing--;
        if (err) status.textContent = "cannot keep the files: " + err;
        else dropRescueWhenKept();
      });
    }
    dropRescueWhenKept();
  }

  function bytesToString(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return s;
  }

  function stringToBytes(s) {
    return Uint8Array.from(s, (c) => c.charCodeAt(0));
  }

  // --- the page's own controls -------------------------------------------
  function save(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  document.getElementById("save-sjis").addEventListener("click", () => post({ kind: KIND.saveShiftJis }));
  document.getElementById("save-utf8").addEventListener("click", () => post({ kind: KIND.saveUtf8 }));
  document.getElementById("save-png").addEventListener("click", () => post({ kind: KIND.savePicture }));

  // The editor starts again on a file of the folder, as its command line's argument.
  function restart(name) {
    FS.syncfs(false, () => {
      const query = new URLSearchParams();
      if (name) query.set("file", name);
      if (document.getElementById("utf8").checked) query.set("utf8", "1");
      location.search = query.toString();
    });
  }
  // A file of this computer into the folder, and the editor on it; a file of
  // the same name there is replaced only when the user says so.
  async function openFile(file) {
    if (!file) return;
    const name = file.name.replace(/[\/]/g, "_");
    const path = FOLDER + "/" + name;
    if (FS.analyzePath(path).exists && !confirm(name + " is in the page's folder already. Replace it?")) return;
    FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    restart(name);
  }
  document.getElementById("open").addEventListener("change", (e) => openFile(e.target.files[0]));
  frame.addEventListener("dragover", (e) => {
    e.preventDefault();
    frame.classList.add("dropping");
  });
  frame.addEventListener("dragleave", () => frame.classList.remove("dropping"));
  frame.addEventListener("drop", (e) => {
    e.preventDefault();
    frame.classList.remove("dropping");
    openFile(e.dataTransfer.files[0]);
  });

  const CONFIG = FOLDER + "/tebra.cfg";
  const configDialog = document.getElementById("config-dialog");
  const configText = document.getElementById("config-text");
  document.getElementById("config").addEventListener("click", () => {
    // The file's lines are Shift-JIS, as the editor reads them.
    configText.value = FS.analyzePath(CONFIG).exists
      ? new TextDecoder("shift_jis").decode(FS.readFile(CONFIG)) : "";
    configDialog.showModal();
  });
  configDialog.addEventListener("close", () => {
    keys.focus({ preventScroll: true });
    if (configDialog.returnValue !== "save") return;
    FS.writeFile(CONFIG, shiftJis(configText.value));
    restart(params.get("file"));
  });

  // Shift-JIS for text typed on the page (tebra.cfg), by the editor's own
  // conversion. Called directly, not through ccall, which would wait for the
  // suspended editor.
  function shiftJis(text) {
    const size = lengthBytesUTF8(text) + 1, utf8 = _malloc(size);
    stringToUTF8(text, utf8, size);
    const out = Module._web_tosjis(utf8);
    _free(utf8);
    const bytes = HEAPU8.slice(out + 4, out + 4 + HEAP32[out >> 2]);
    _free(out);
    return bytes;
  }

  const offerBar = document.getElementById("offer");
  let offered = "";
  document.getElementById("offer-open").addEventListener("click", () => restart(offered));
  document.getElementById("offer-close").addEventListener("click", () => {
    offerBar.hidden = true;
    fit();
  });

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
      if (!watch.firstIdle) watch.firstIdle = performance.now();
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
    bell() {
      watch.bells++;
      frame.classList.remove("bell");
      void frame.offsetWidth;  // the animation starts again
      frame.classList.add("bell");
    },
    keepRescue(name, contents) {
      rescueToDrop = false;
      try {
        localStorage.setItem(RESCUE_NAME_KEY, bytesToString(name));
        localStorage.setItem(RESCUE_KEY, bytesToString(contents));
      } catch (err) {
        status.textContent = "cannot keep the drawing: " + err;
      }
    },
    keptRescue(part) {
      const kept = localStorage.getItem(part ? RESCUE_KEY : RESCUE_NAME_KEY);
      return kept === null ? null : stringToBytes(kept);
    },
    offer(path) {
      if (path.startsWith("!")) {
        status.textContent = "The drawing of the last visit could not be kept as a file: " + path.slice(1);
        return;
      }
      offered = path;
      document.getElementById("offer-text").textContent =
        "The drawing not saved at the last visit is kept as " + path + ".";
      offerBar.hidden = false;
      fit();
    },
    clipboard(text) {
      watch.clipboard = text;
      navigator.clipboard.writeText(text).catch((err) => { status.textContent = "no clipboard: " + err; });
    },
    download(kind, name, bytes, width, height) {
      if (kind !== KIND.savePicture) {
        save(new Blob([bytes], { type: "text/plain" }), name);
        return;
      }
      const canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      if (width && height)
        canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(bytes.buffer), width, height), 0, 0);
      canvas.toBlob((blob) => save(blob, name), "image/png");
    },
    dropRescue() { rescueToDrop = true; },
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
