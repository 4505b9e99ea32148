"use strict";
// The page that runs Rudatype's programs. Each program is a WebAssembly module of its own
// (rudo.js + rudo.wasm, ruda.js + ruda.wasm, …), started one at a time as DOS starts them: a
// program that replaces itself with another (exec) ends, and the other starts with the command
// tail it was given. Everything that outlives one program is kept here: the canvas and what it
// shows, the host keys typed and not yet read, the shift keys held and the kana lock, the clock,
// and the files the programs wrote, kept in the browser's IndexedDB.
//
// Settings in the address: ?scale=N (a whole scale from 1 to 16; 1 shows exactly 640 x 400
// canvas pixels), ?args=WORDS (the menu's command line, as -101 for the 101-key lessons),
// ?keyboard=jis|us (the host keyboard, else detected or chosen on the page), ?clock=SECONDS (a
// clock that stands at that time and moves only through rudatype.advanceClock, for tests and
// pictures), ?picture=off (no keyboard picture under the screen; the programs draw it, with the
// key to type lit, unless told so).
(function () {
  const screenWidth = 640;
  const screenHeight = 400;
  const keyboardHeight = 212;
  const homeFolder = "/home/web_user";
  const largestLoadedFile = 4 * 1024 * 1024;
  const utf8Suffix = ".utf-8.txt";
  const hostLayoutUs = 0;
  const hostLayoutJis = 1;

  const element = (id) => document.getElementById(id);
  const canvas = element("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const keyboardCanvas = element("keyboard");
  const keyboardContext = keyboardCanvas.getContext("2d", { alpha: false });
  let pictureSetting = "";

  function say(text) {
    element("status").textContent = text;
  }

  // --- settings ---------------------------------------------------------------------------

  const params = new URLSearchParams(location.search);

  // The settings of the address, or a message saying what is wrong with one.
  const defaultSettings = { scale: 0, keyboard: "", clockSeconds: null, picture: "", menuWords: [] };
  // The menu's command line from the address: a few words, as a shell would pass them.
  const largestMenuWords = 8;
  const longestMenuWord = 64;

  function readSettings() {
    const settings = { ...defaultSettings };
    if (params.has("scale")) {
      const text = params.get("scale");
      if (!/^[0-9]{1,2}$/.test(text) || +text < 1 || +text > 16) return { problem: `scale=${text}: give a whole number from 1 to 16` };
      settings.scale = +text;
    }
    if (params.has("keyboard")) {
      const text = params.get("keyboard");
      if (text !== "jis" && text !== "us") return { problem: `keyboard=${text}: give jis or us` };
      settings.keyboard = text;
    }
    if (params.has("picture")) {
      const text = params.get("picture");
      if (text !== "on" && text !== "off") return { problem: `picture=${text}: give on or off` };
      settings.picture = text;
    }
    if (params.has("args")) {
      const text = params.get("args");
      const words = text.split(" ").filter(Boolean);
      if (!/^[\x21-\x7e ]*$/.test(text) || words.length > largestMenuWords || words.some((w) => w.length > longestMenuWord))
        return { problem: `args=${text}: give the menu's words in printable ASCII, at most ${largestMenuWords} of at most ${longestMenuWord} characters` };
      settings.menuWords = words;
    }
    if (params.has("clock")) {
      // Milliseconds stay exact in a double up to 2^53.
      const text = params.get("clock");
      const largest = Math.floor(2 ** 53 / 1000);
      if (!/^[0-9]{1,16}$/.test(text) || +text > largest) return { problem: `clock=${text}: give a whole number of seconds since 1970, at most ${largest}` };
      settings.clockSeconds = +text;
    }
    return settings;
  }

  // --- the clock ----------------------------------------------------------------------------

  // The clock that stands still moves only when it is told to, and then first to the end of the
  // wait the program is in, as the headless back end's virtual clock moves through a wait at
  // once: the same keys then meet the same times in both.
  const clock = {
    standing: false,
    ms: 0,
    waitEnd: 0,
    now() {
      return this.standing ? this.ms : Date.now();
    },
    advance(seconds) {
      this.ms = Math.max(this.ms, this.waitEnd) + seconds * 1000;
      this.waitEnd = 0;
      wakeProgram();
    },
  };

  // --- the canvas ---------------------------------------------------------------------------

  // For the benchmark: each key from its event's time stamp (when the browser took it) and from
  // the moment the page's handler ran to the end of the canvas draw it caused.
  const timing = {
    firstFrameMs: null, keyToCanvasMs: [], handlerToCanvasMs: [], handOverMs: [],
    keyTime: null, handlerTime: null, handOverStart: null, frames: 0,
  };

  function present(module, pointer, firstRow, rowCount) {
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, screenWidth * screenHeight * 4);
    context.putImageData(new ImageData(pixels, screenWidth, screenHeight), 0, 0, 0, firstRow, screenWidth, rowCount);
    const now = performance.now();
    ++timing.frames;
    if (timing.firstFrameMs === null) timing.firstFrameMs = now;
    if (timing.keyTime !== null) {
      timing.keyToCanvasMs.push(now - timing.keyTime);
      timing.handlerToCanvasMs.push(now - timing.handlerTime);
    }
    if (timing.handOverStart !== null) timing.handOverMs.push(now - timing.handOverStart);
    timing.keyTime = timing.handlerTime = timing.handOverStart = null;
  }

  // The keyboard picture, shown from the first one a program sends, at the scale fitCanvas gives.
  function presentKeyboard(module, pointer) {
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, screenWidth * keyboardHeight * 4);
    keyboardContext.putImageData(new ImageData(pixels, screenWidth, keyboardHeight), 0, 0);
    if (keyboardCanvas.hidden) {
      keyboardCanvas.hidden = false;
      fitCanvas();
    }
  }

  // The screen at the largest whole scale, in device pixels, at which it fits with the keyboard
  // picture under it at scale 1 or more; the picture at the screen's scale where that fits too,
  // else at the largest whole scale that does (centred under the screen). At one scale for both,
  // a screen with room for twice its size would fall to its own. The key legend, the controls
  // and the messages stand under the two, or beside them where that gives them larger scales.
  let forcedScale = 0;
  const pageMargin = 24; // the page's padding, the gap between its parts and some room to spare
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const pictureRows = keyboardCanvas.hidden ? 0 : keyboardHeight;
    const room = ([width, height]) => Math.min((width * ratio) / screenWidth, (height * ratio - pictureRows) / screenHeight);
    const screenFits = (space) => Math.floor(room(space));
    const pictureFits = ([width, height], scale) =>
      Math.min(scale, Math.max(1, Math.floor(Math.min((width * ratio) / screenWidth, (height * ratio - screenHeight * scale) / keyboardHeight))));
    const main = document.querySelector("main");
    const side = element("side");
    main.classList.remove("beside");
    const under = [innerWidth - pageMargin, innerHeight - side.offsetHeight - pageMargin];
    main.classList.add("beside");
    const beside = [innerWidth - side.offsetWidth - pageMargin, innerHeight - pageMargin];
    const scales = (room) => [screenFits(room), pictureFits(room, Math.max(1, screenFits(room)))];
    const [underScales, besideScales] = [scales(under), scales(beside)];
    // Where neither leaves room for scale 1, the one that leaves more of the page in view.
    const besideChosen = besideScales[0] > underScales[0] ||
      (besideScales[0] === underScales[0] && (besideScales[1] > underScales[1] || (besideScales[0] === 0 && room(beside) > room(under))));
    main.classList.toggle("beside", besideChosen);
    const chosen = besideChosen ? beside : under;
    const scale = forcedScale || Math.max(1, screenFits(chosen));
    const pictureScale = pictureFits(chosen, scale);
    for (const [shown, rows, shownScale] of [[canvas, screenHeight, scale], [keyboardCanvas, keyboardHeight, pictureScale]]) {
      shown.style.width = `${(screenWidth * shownScale) / ratio}px`;
      shown.style.height = `${(rows * shownScale) / ratio}px`;
    }
  }

  // The keyboard picture shows the host keyboard, the held keys and the locks: the program, which
  // draws it, is woken to draw them anew.
  function showModifiers() {
    if (!keyboardCanvas.hidden) wakeProgram();
  }

  // --- keys ---------------------------------------------------------------------------------

  const keys = {
    table: new Map(), // KeyboardEvent.code: { usage, heldBit, lockBit }
    queue: [], // presses not yet read: { usage, state }
    held: 0,
    locks: 0,
    capsBit: 0,
    capsOn: false,

    declare(code, usage, heldBit, lockBit) {
      this.table.set(code, { usage, heldBit, lockBit });
      if (code === "CapsLock") this.capsBit = lockBit;
    },
    shiftState() {
      return this.held | this.locks | (this.capsOn ? this.capsBit : 0);
    },
    peek() {
      if (!this.queue.length) return -1;
      return (this.queue[0].usage << 8) | this.queue[0].state;
    },
    drop() {
      this.queue.shift();
    },
  };

  // Browser shortcuts with CTRL or a system key on a letter, a digit or a zoom key (reload, new
  // tab, larger text; + is SHIFT+; on a JIS keyboard) are left to the browser; the program still
  // gets the key.
  function isBrowserShortcut(event) {
    return event.metaKey || (event.ctrlKey && /^(Key[A-Z]|Digit[0-9]|Minus|Equal|Semicolon|NumpadAdd|NumpadSubtract)$/.test(event.code));
  }

  // The keys a control under the screen works with while it has the focus; every other key goes
  // to the program, and the screen takes the focus back, so that typing on after choosing a file
  // or pressing a button reaches the drill.
  const controlKeys = {
    button: ["Enter", "NumpadEnter", "Space", "Tab"],
    select: ["ArrowUp", "ArrowDown", "Enter", "NumpadEnter", "Space", "Tab", "Escape"],
    a: ["Enter", "NumpadEnter", "Tab"],
  };

  function isOnControl(event) {
    const control = event.target instanceof Element && event.target.closest("button, select, input, a");
    if (!control) return false;
    const kept = controlKeys[control.localName];
    if (kept && !kept.includes(event.code)) {
      canvas.focus();
      return false;
    }
    return true;
  }

  function showLocks() {
    element("kana").textContent = keys.locks ? "カナ" : "";
  }

  // Firefox gives the separate カタカナ and ひらがな keys of some keyboards no code, only their
  // key; they are taken as the codes Chromium gives them.
  const codesOfUncodedKeys = new Map([["Katakana", "Lang3"], ["Hiragana", "Lang4"], ["HiraganaKatakana", "KanaMode"]]);

  function keyOf(event) {
    return keys.table.get(event.code || codesOfUncodedKeys.get(event.key));
  }

  // A Mac's JIS keyboard has no kana lock key: its かな key switches kana on, its 英数 key off.
  const kanaSwitches = new Map([["Lang1", true], ["Lang2", false]]);

  function switchKana(event) {
    const kana = keys.table.get("KanaMode");
    if (!kana) return;
    event.preventDefault();
    keys.locks = kanaSwitches.get(event.code) ? keys.locks | kana.lockBit : keys.locks & ~kana.lockBit;
    showLocks();
    showModifiers();
  }

  function onKeyDown(event) {
    const handled = performance.now();
    if (isOnControl(event)) return;
    if (kanaSwitches.has(event.code)) {
      switchKana(event);
      return;
    }
    const key = keyOf(event);
    if (!key) return;
    if (!isBrowserShortcut(event)) event.preventDefault();
    layout.learn(event);
    if (event.getModifierState) keys.capsOn = event.getModifierState("CapsLock");
    if (key.heldBit) {
      if (!(keys.held & key.heldBit)) {
        keys.held |= key.heldBit;
        showModifiers();
      }
      return;
    }
    if (event.code === "CapsLock") return;
    if (key.lockBit) {
      if (!event.repeat) keys.locks ^= key.lockBit;
      showLocks();
      showModifiers();
      return;
    }
    // With no program running, RETURN starts the menu; the other keys are meant for nothing
    // and are not kept for the next program.
    if (ended) {
      if (event.code === "Enter" || event.code === "NumpadEnter") startMenu();
      return;
    }
    keys.queue.push({ usage: key.usage, state: keys.shiftState() });
    timing.keyTime = event.timeStamp;
    timing.handlerTime = handled;
    wakeProgram();
  }

  function onKeyUp(event) {
    if (isOnControl(event)) return;
    const key = keyOf(event);
    if (!key) return;
    event.preventDefault();
    if (event.getModifierState) keys.capsOn = event.getModifierState("CapsLock");
    if (keys.held & key.heldBit) {
      keys.held &= ~key.heldBit;
      showModifiers();
    }
  }

  // --- the host keyboard's layout -----------------------------------------------------------

  // Keys whose characters tell the two layouts apart: their code, the characters they give on a
  // JIS keyboard, without and with SHIFT, and those on a US keyboard.
  const layoutClues = new Map([["BracketLeft", ["@`", "[{"]], ["Equal", ["^~", "=+"]], ["Quote", [":*", "'\""]]]);

  const layout = {
    value: "us",
    guessed: false, // neither told (address, the page's choice) nor read from the browser
    async choose(forced) {
      let remembered = null;
      try {
        remembered = localStorage.getItem("rudatype.keyboard");
      } catch (e) {
        // Storage refused: the choice is not remembered.
      }
      if (forced) this.value = forced;
      else if (remembered === "jis" || remembered === "us") this.value = remembered;
      else [this.value, this.guessed] = await detectLayout();
      element("layout").value = this.value;
    },
    remember(value) {
      this.value = value;
      this.guessed = false;
      try {
        localStorage.setItem("rudatype.keyboard", value);
      } catch (e) {
        say("The browser keeps no settings for this page: the keyboard is chosen for this visit only.");
      }
    },
    // A guessed layout is set right by the first key whose character shows the real one.
    learn(event) {
      const clue = this.guessed && layoutClues.get(event.code);
      if (!clue || event.key.length !== 1) return;
      this.guessed = false;
      const learned = clue[0].includes(event.key) ? "jis" : clue[1].includes(event.key) ? "us" : this.value;
      if (learned === this.value) return;
      this.value = element("layout").value = learned;
      showModifiers();
    },
  };

  // The layout and whether it is only guessed. The JIS keyboard has @ on the key right of P.
  // Where the browser cannot tell (Firefox), a Japanese browser is taken to have a JIS keyboard
  // until a key shows otherwise.
  async function detectLayout() {
    try {
      if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
        const map = await navigator.keyboard.getLayoutMap();
        if (map.size) return [map.get("BracketLeft") === "@" ? "jis" : "us", false];
      }
    } catch (e) {
      // Not allowed here: fall back on the language.
    }
    return [(navigator.language || "").startsWith("ja") ? "jis" : "us", true];
  }

  // --- files kept in the browser ------------------------------------------------------------

  function requestDone(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function transactionDone(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error("the browser stopped the write"));
    });
  }

  const storage = {
    db: null,
    problem: "",
    files: new Map(), // absolute path: Uint8Array
    underway: 0, // keeps not yet done
    settled: false, // the files of the last visit, left in localStorage, are taken in

    async open() {
      try {
        if (!window.indexedDB) throw new Error("this browser has no IndexedDB");
        const request = indexedDB.open("rudatype", 1);
        request.onupgradeneeded = () => request.result.createObjectStore("files");
        this.db = await requestDone(request);
        // Site data cleared, or the database deleted from another page: nothing more can be
        // kept until the page is loaded again, and every write from now on fails.
        const lost = (why) => () => {
          if (this.db) this.db.close();
          this.db = null;
          this.problem = why;
          showFiles();
        };
        this.db.onversionchange = lost("the page's storage was deleted");
        this.db.onclose = lost("the browser closed the page's storage");
        const transaction = this.db.transaction("files", "readonly");
        const store = transaction.objectStore("files");
        const [paths, contents] = await Promise.all([requestDone(store.getAllKeys()), requestDone(store.getAll())]);
        paths.forEach((path, i) => this.files.set(path, new Uint8Array(contents[i])));
      } catch (e) {
        this.db = null;
        this.problem = whyNotKept(e);
      }
      showFiles();
    },

    // Keeps the bytes a program wrote to a file that held base when it read it (undefined: the
    // file was new to it; null: the bytes replace the file whatever it holds). Another tab of the
    // page may have written the file meanwhile: what the program appended then goes after what
    // is there now, as two programs appending to one file do natively. Resolves with the file's
    // bytes as kept, rejects when they could not be kept.
    async keep(path, bytes, base) {
      if (!this.db) throw new Error(this.problem);
      this.underway += 1;
      try {
        return await this.keepNow(path, bytes, base);
      } finally {
        this.underway -= 1;
      }
    },

    async keepNow(path, bytes, base) {
      const transaction = this.db.transaction("files", "readwrite");
      const store = transaction.objectStore("files");
      let kept = bytes;
      const reading = store.get(path);
      reading.onsuccess = () => {
        if (base !== null) kept = merged(reading.result && new Uint8Array(reading.result), base || new Uint8Array(0), bytes);
        store.put(kept, path);
      };
      await transactionDone(transaction);
      this.files.set(path, kept);
      showFiles();
      if (fileNews) fileNews.postMessage({ path, bytes: kept });
      return kept;
    },
  };

  // The other tabs of the page hear of every file kept, so that their lists and downloads hold
  // what the storage holds.
  const fileNews = window.BroadcastChannel ? new BroadcastChannel("rudatype-files") : null;
  if (fileNews)
    fileNews.onmessage = (event) => {
      storage.files.set(event.data.path, event.data.bytes);
      showFiles();
    };

  // A file's bytes to keep: the program's, unless another writer changed the file since the
  // program read it (base) and the program only appended to it.
  function merged(current, base, bytes) {
    if (!current || sameBytes(current, bytes) || sameBytes(current, base)) return bytes;
    if (bytes.length < base.length || !sameBytes(bytes.subarray(0, base.length), base)) return bytes;
    const appended = new Uint8Array(current.length + bytes.length - base.length);
    appended.set(current);
    appended.set(bytes.subarray(base.length), current.length);
    return appended;
  }

  function sameBytes(a, b) {
    if (!a || a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Files written while the page is being left: IndexedDB may not finish before the page is
  // gone, so each is noted in localStorage too, which writes at once, and taken into IndexedDB
  // the next time the page opens.
  const unsavedPrefix = "rudatype.unsaved:";

  function bytesAsText(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return text;
  }

  // Noted as the length of what the program read, a colon and the bytes it wrote.
  function noteUnsaved(path, bytes, base) {
    try {
      localStorage.setItem(unsavedPrefix + path, `${base ? base.length : 0}:${bytesAsText(bytes)}`);
    } catch (e) {
      // No room or no localStorage: IndexedDB is all there is.
    }
  }

  async function takeUnsaved() {
    let names = [];
    try {
      names = Object.keys(localStorage).filter((name) => name.startsWith(unsavedPrefix));
    } catch (e) {
      return;
    }
    for (const name of names) {
      const note = /^([0-9]+):/.exec(localStorage.getItem(name) || "");
      if (!note) {
        localStorage.removeItem(name); // not a note of this page's
        continue;
      }
      const text = localStorage.getItem(name).slice(note[0].length);
      const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
      try {
        await storage.keep(name.slice(unsavedPrefix.length), bytes, bytes.subarray(0, Math.min(+note[1], bytes.length)));
        localStorage.removeItem(name);
      } catch (e) {
        // Kept in localStorage for the next time.
      }
    }
  }

  // A file a program closed after writing: null when the storage already holds these bytes.
  // Where another tab had written the file meanwhile, the program's own copy becomes the file
  // as kept, so that what it appends next goes after that too.
  function keepFile(run, path, bytes) {
    const base = run.seen.get(path);
    if (sameBytes(storage.files.get(path), bytes) && sameBytes(base, bytes)) return null;
    if (leaving) noteUnsaved(path, bytes, base);
    const kept = storage.keep(path, bytes, base).then((stored) => {
      run.seen.set(path, stored);
      if (stored !== bytes && !run.ended) run.module.FS.writeFile(path, stored);
    });
    kept.catch((e) => say(`The browser did not keep ${shownName(path)}: ${whyNotKept(e)}.`));
    return kept;
  }

  // A failed write in words: the browser names the two usual causes only by their error names.
  function whyNotKept(error) {
    if (error && error.name === "QuotaExceededError") return "the browser's storage for this page is full";
    if (error && error.name === "SecurityError") return "the browser does not let this page keep files";
    return error && error.message ? error.message : String(error);
  }

  function shownName(path) {
    return path.startsWith(homeFolder + "/") ? path.slice(homeFolder.length + 1) : path;
  }

  function showFiles() {
    const list = element("file-list");
    const chosen = list.value;
    list.replaceChildren();
    for (const path of [...storage.files.keys()].sort()) list.append(new Option(shownName(path), path));
    if (chosen && storage.files.has(chosen)) list.value = chosen;
    const none = storage.files.size === 0;
    if (none) list.append(new Option("(none yet)", ""));
    element("download").disabled = element("download-utf8").disabled = none;
    element("storage").textContent = storage.db
      ? ""
      : `The browser keeps no files for this page (${storage.problem}): a statistics file cannot be written.`;
  }

  // Shift-JIS as the programs write it (code page 932). The browser's decoder follows the JIS
  // table for a few signs where code page 932 has the full-width forms; these are set right.
  const cp932Differences = new Map([
    ["\u2212", "\uFF0D"], ["\u301C", "\uFF5E"], ["\u2016", "\u2225"],
    ["\u00A2", "\uFFE0"], ["\u00A3", "\uFFE1"], ["\u00AC", "\uFFE2"],
  ]);

  function decodeCp932(bytes, fatal = false) {
    const text = new TextDecoder("shift_jis", { fatal }).decode(bytes);
    return text.replace(/[\u2212\u301C\u2016\u00A2\u00A3\u00AC]/g, (c) => cp932Differences.get(c));
  }

  // A program's file name (code page 932) as the page's file system names the file, the same
  // characters the file list shows and a download is named by; null for bytes that are no code
  // page 932 text, which the program is then refused, as if it could not open such a name.
  function fileName(bytes) {
    try {
      return decodeCp932(bytes, true);
    } catch (e) {
      return null;
    }
  }

  // Characters to their code page 932 bytes, built once from the decoder.
  let cp932Table = null;
  function encodeCp932(text) {
    if (!cp932Table) {
      cp932Table = new Map();
      const decoder = new TextDecoder("shift_jis");
      for (let b = 0; b < 0x80; ++b) cp932Table.set(String.fromCharCode(b), [b]);
      for (let b = 0xa1; b <= 0xdf; ++b) cp932Table.set(decoder.decode(new Uint8Array([b])), [b]);
      for (let lead = 0x81; lead <= 0xfc; ++lead) {
        if (lead > 0x9f && lead < 0xe0) continue;
        for (let trail = 0x40; trail <= 0xfc; ++trail) {
          if (trail === 0x7f) continue;
          const c = decodeCp932(new Uint8Array([lead, trail]));
          if (c.length === 1 && c !== "\uFFFD" && !cp932Table.has(c)) cp932Table.set(c, [lead, trail]);
        }
      }
    }
    const out = [];
    for (const c of text) {
      const bytes = cp932Table.get(c);
      if (!bytes) return null;
      out.push(...bytes);
    }
    return new Uint8Array(out);
  }

  function offerDownload(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function downloadChosen(asUtf8) {
    const path = element("file-list").value;
    const bytes = storage.files.get(path);
    if (!bytes) return;
    const name = shownName(path).replace(/^.*\//, "");
    if (asUtf8) offerDownload(new TextEncoder().encode(decodeCp932(bytes)), name + utf8Suffix, "text/plain;charset=utf-8");
    else offerDownload(bytes, name, "application/octet-stream");
    canvas.focus();
  }

  // A file a person loads back: the UTF-8 copy is turned into Shift-JIS again, under the name
  // it was downloaded from.
  async function loadFile(file) {
    canvas.focus();
    if (file.size > largestLoadedFile) {
      say(`${file.name} is ${file.size} bytes; a statistics file of more than ${largestLoadedFile} bytes is not loaded.`);
      return;
    }
    let name = file.name;
    let bytes = new Uint8Array(await file.arrayBuffer());
    if (name.endsWith(utf8Suffix)) name = name.slice(0, -utf8Suffix.length);
    if (!name || name.startsWith(".") || name.includes("/")) {
      say(`${file.name}: not a name for a file here.`);
      return;
    }
    let text = null;
    try {
      text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch (e) {
      // Not UTF-8: Shift-JIS as the programs write it, kept as it is.
    }
    if (text !== null && /[^\x00-\x7f]/.test(text)) {
      const converted = encodeCp932(text);
      if (!converted) {
        say(`${file.name} holds characters that Shift-JIS does not have; it was not loaded.`);
        return;
      }
      bytes = converted;
    }
    const path = `${homeFolder}/${name}`;
    const old = storage.files.get(path);
    if (old && !sameBytes(old, bytes) && !confirm(`Replace ${name} (${old.length} bytes) by the file loaded (${bytes.length} bytes)?`)) return;
    try {
      await storage.keep(path, bytes, null);
    } catch (e) {
      say(`${name} was not loaded: the browser did not keep it (${whyNotKept(e)}).`);
      return;
    }
    if (running && !running.ended && running.module) {
      running.module.FS.writeFile(path, bytes);
      running.seen.set(path, bytes);
    }
    element("file-list").value = path;
    say(`Loaded ${name} (${bytes.length} bytes).`);
  }

  // --- the programs -------------------------------------------------------------------------

  const programNames = document.body.dataset.programs.split(/\s+/).filter(Boolean);
  const loads = new Map(); // name: Promise of { factory, wasm }
  let running = null; // { name, argv, module, ended, seen: the files as the program last saw them }
  let waiter = null; // the running program's wait: { run, wake, timer, yielding }
  let ended = null; // { name, status } of the last program, once the last one has ended
  let leaving = false; // the page is being closed or left

  function loadScript(name) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = `${name}.js`;
      script.onload = () => (window[`rudatype_${name}`] ? resolve(window[`rudatype_${name}`]) : reject(new Error(`${name}.js defines no program`)));
      script.onerror = () => reject(new Error(`cannot load ${name}.js`));
      document.head.append(script);
    });
  }

  async function compileWasm(name) {
    const response = fetch(`${name}.wasm`);
    if (WebAssembly.compileStreaming) {
      try {
        return await WebAssembly.compileStreaming(response);
      } catch (e) {
        // Served with another type than application/wasm: compile from the bytes.
      }
    }
    const answer = await fetch(`${name}.wasm`);
    if (!answer.ok) throw new Error(`cannot load ${name}.wasm: ${answer.status}`);
    return WebAssembly.compile(await answer.arrayBuffer());
  }

  // Each program is fetched and compiled once; a failed load is tried again the next time.
  function loadProgram(name) {
    if (!loads.has(name)) {
      const loading = Promise.all([loadScript(name), compileWasm(name)]).then(([factory, wasm]) => ({ factory, wasm }));
      loading.catch(() => loads.delete(name));
      loads.set(name, loading);
    }
    return loads.get(name);
  }

  function argumentBytes(words) {
    const total = words.reduce((n, word) => n + word.length + 1, 0);
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const word of words) {
      bytes.set(word, at);
      at += word.length + 1;
    }
    return bytes;
  }

  // The module a program file of /bin stands for: the one of its name.
  function programOfPath(pathBytes) {
    const path = String.fromCharCode(...pathBytes);
    const match = /^\/bin\/([a-z]+)$/.exec(path);
    return match && programNames.includes(match[1]) ? match[1] : null;
  }

  function prepareFiles(run, module) {
    run.module = module;
    const fs = module.FS;
    fs.mkdirTree("/bin");
    for (const name of programNames) {
      fs.writeFile(`/bin/${name}`, `Rudatype's ${name}, a module of this page\n`);
      fs.chmod(`/bin/${name}`, 0o755);
    }
    module.ENV.PATH = "/bin";
    if (pictureSetting) module.ENV.RUDATYPE_KEYBOARD_PICTURE = pictureSetting;
    Object.assign(module.ENV, run.handed);
    for (const [path, bytes] of storage.files) {
      fs.mkdirTree(path.slice(0, path.lastIndexOf("/")) || "/");
      fs.writeFile(path, bytes);
      run.seen.set(path, bytes);
    }
    fs.mkdirTree(homeFolder);
    fs.chdir(homeFolder);
  }

  function showOutput(line) {
    const output = element("output");
    output.textContent = (output.textContent + line + "\n").split("\n").slice(-20).join("\n");
  }

  function pageFor(run) {
    return {
      present,
      presentKeyboard,
      waitForEvent: (timeout, wake) => waitForEvent(run, timeout, wake),
      peekKey: () => keys.peek(),
      dropKey: () => keys.drop(),
      shiftState: () => keys.shiftState(),
      hostLayout: () => (layout.value === "jis" ? hostLayoutJis : hostLayoutUs),
      clockMs: () => clock.now(),
      clockWait: (untilMs) => (clock.waitEnd = untilMs),
      closeRequested: () => leaving,
      declareKey: (code, usage, heldBit, lockBit) => keys.declare(code, usage, heldBit, lockBit),
      argumentBytes: () => run.argv,
      startProgram: (module, path, words, environment) => replaceProgram(run, path, words, environment),
      keepFile: (path, bytes) => keepFile(run, path, bytes),
      fileName,
    };
  }

  // What a program hands the next one in the environment across exec, as far as the page carries
  // it: the menu's place and layout, which the drill and romaji hand back to the menu. The
  // platform's own hand-overs stay behind: the page keeps its back end and clock itself.
  const carriedVariables = ["RUDATYPE_HANDOVER_MENU_PLACE"];

  function carried(environment) {
    const handed = {};
    for (const entry of environment) {
      const at = entry.indexOf("=");
      if (at > 0 && carriedVariables.includes(entry.slice(0, at))) handed[entry.slice(0, at)] = entry.slice(at + 1);
    }
    return handed;
  }

  async function startProgram(name, words, handed = {}) {
    let loaded;
    try {
      loaded = await loadProgram(name);
    } catch (e) {
      showOverScreen(`Rudatype cannot start ${name}: ${e.message}. Reload the page to try again.`, false);
      return;
    }
    const run = { name, argv: argumentBytes(words), handed, module: null, ended: false, seen: new Map() };
    running = run;
    ended = null;
    loaded
      .factory({
        page: pageFor(run),
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(loaded.wasm, imports).then((instance) => receive(instance, loaded.wasm));
          return {};
        },
        preRun: [(module) => prepareFiles(run, module)],
        print: showOutput,
        printErr: showOutput,
        onExit: (status) => programEnded(run, status),
        onAbort: (what) => programFailed(run, what),
      })
      .catch(() => {});
  }

  let menuWords = [];
  function startMenu() {
    say("");
    element("screen-message").hidden = true;
    startProgram("rudo", ["/bin/rudo", ...menuWords].map((word) => new TextEncoder().encode(word)));
  }

  // exec: the running program ends once the next one is ready to start, so a start that fails
  // leaves it running, as a failed exec does.
  async function replaceProgram(run, pathBytes, words, environment) {
    const name = programOfPath(pathBytes);
    if (!name || run.ended) return false;
    const started = performance.now();
    try {
      await loadProgram(name);
    } catch (e) {
      return false;
    }
    run.ended = true;
    if (waiter && waiter.run === run) waiter = null;
    timing.handOverStart = started;
    startProgram(name, words, carried(environment));
    return true;
  }

  function programEnded(run, status) {
    run.ended = true;
    if (running !== run) return;
    showEnded({ name: run.name, status }, `${run.name} ended (exit status ${status}).`);
  }

  function programFailed(run, what) {
    run.ended = true;
    if (running !== run) return;
    showEnded({ name: run.name, status: null }, `${run.name} stopped on an error (${what}).`);
  }

  // No program runs any more, as at the DOS prompt: the screen says so and offers the menu again.
  function showEnded(what, text) {
    ended = what;
    showOverScreen(`${text} No program runs now.`, true);
  }

  // Over the screen: why no program runs, with the offer to start the menu (again) where it can.
  function showOverScreen(text, restartable) {
    element("screen-message-text").textContent = text;
    element("restart-offer").hidden = !restartable;
    element("screen-message").hidden = false;
  }

  // A program waits: it carries on when a key arrives, the clock moves, or the time is up.
  function waitForEvent(run, timeout, wake) {
    const wait = { run, wake, timer: 0, yielding: timeout === 0 };
    waiter = wait;
    if (timeout === 0) {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => wakeProgram(wait);
      channel.port2.postMessage(null);
    } else if (timeout > 0) {
      wait.timer = setTimeout(() => wakeProgram(wait), timeout);
    }
  }

  function wakeProgram(wait = waiter) {
    if (!wait || waiter !== wait) return;
    waiter = null;
    clearTimeout(wait.timer);
    if (wait.run.ended) return;
    try {
      wait.wake();
    } catch (e) {
      // exit() ends a program by throwing through its stack; anything else is a real fault.
      if (!(e && e.name === "ExitStatus")) programFailed(wait.run, e);
    }
  }

  // --- start-up -----------------------------------------------------------------------------

  // For tests and benchmarks: whether the program is waiting with no key unread (so the canvas
  // shows what it has drawn), and the clock that stands still.
  window.rudatype = {
    idle: () => Boolean(waiter && !waiter.yielding && !keys.queue.length && running && !running.ended),
    program: () => (running && !running.ended ? running.name : null),
    ended: () => ended,
    advanceClock: (seconds) => clock.advance(seconds),
    timing: () => ({
      firstFrameMs: timing.firstFrameMs, keyToCanvasMs: [...timing.keyToCanvasMs],
      handlerToCanvasMs: [...timing.handlerToCanvasMs], handOverMs: [...timing.handOverMs], frames: timing.frames,
    }),
    files: () => [...storage.files.keys()],
    // Whether the files listed hold what the programs wrote: those of the last visit taken in
    // and no keeping under way (a record appended shows in the list only once it is kept).
    filesSettled: () => storage.settled && storage.underway === 0,
  };

  // Why no program can start, or "".
  function startingProblem(settings) {
    if (typeof WebAssembly !== "object")
      return "This browser runs no WebAssembly, which Rudatype needs: no program can start here. The statistics files kept before can still be downloaded.";
    if (settings.problem) return `Rudatype does not start: ${settings.problem}.`;
    // A browser loads no WebAssembly module from a page opened as a file.
    if (location.protocol === "file:")
      return "Rudatype runs from a web server, not from a file opened in the browser: serve its folder (make web-run, or python3 -m http.server in it) and open the address that gives.";
    return "";
  }

  async function start() {
    const read = readSettings();
    const problem = startingProblem(read);
    // With settings that cannot work the page still shows its files, as it does by default.
    const settings = read.problem ? defaultSettings : read;
    forcedScale = settings.scale;
    menuWords = settings.menuWords;
    pictureSetting = settings.picture;
    if (settings.clockSeconds !== null) {
      clock.standing = true;
      clock.ms = settings.clockSeconds * 1000;
    }
    fitCanvas();
    addEventListener("resize", fitCanvas);
    addEventListener("keydown", onKeyDown);
    addEventListener("keyup", onKeyUp);
    // Leaving the page ends the program as closing its window does (a drill writes its record);
    // what it writes then is noted at once (noteUnsaved).
    addEventListener("pagehide", () => {
      leaving = true;
      wakeProgram();
    });
    addEventListener("pageshow", (event) => {
      if (event.persisted) leaving = false;
    });
    // Keys let go while the page had no focus never send their keyup.
    addEventListener("blur", () => (keys.held = 0));
    element("layout").addEventListener("change", (event) => {
      layout.remember(event.target.value);
      showModifiers();
      canvas.focus();
    });
    element("download").addEventListener("click", () => downloadChosen(false));
    element("download-utf8").addEventListener("click", () => downloadChosen(true));
    element("load").addEventListener("click", () => element("load-file").click());
    element("restart").addEventListener("click", () => {
      canvas.focus();
      if (ended) startMenu();
    });
    element("load-file").addEventListener("change", (event) => {
      const file = event.target.files[0];
      event.target.value = "";
      if (file) loadFile(file);
    });
    canvas.addEventListener("click", () => canvas.focus());
    canvas.focus();

    if (!problem) for (const name of programNames) loadProgram(name).catch(() => {});
    await Promise.all([storage.open(), layout.choose(settings.keyboard)]);
    await takeUnsaved();
    storage.settled = true;
    if (problem) showOverScreen(problem, false);
    else startMenu();
  }

  start();
})();
