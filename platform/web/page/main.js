// The page that runs Rudatype's programs. Everything that outlives one program is kept here:
// the canvas and what it shows (screen.js), the host keys typed and not yet read, the shift
// keys held and the kana lock (keys.js, layout.js), the clock (clock.js), and the files the
// programs wrote, kept in the browser (storage.js, files.js). The programs run one at a time
// (programs.js). The page's parts reach each other through one object, page, made here.
//
// Settings in the address (settings.js): ?scale=N (a whole scale from 1 to 16; 1 shows exactly
// 640 x 400 canvas pixels), ?args=WORDS (the menu's command line, as -101 for the 101-key
// lessons), ?keyboard=jis|us (the host keyboard, else detected or chosen on the page),
// ?clock=SECONDS (a clock that stands at that time and moves only through
// rudatype.advanceClock, for tests and pictures), ?picture=off (no keyboard picture under the
// screen; the programs draw it, with the key to type lit, unless told so), ?class=CODE (the
// class server's join link sends the learner here: the runs go to the class, class.js).

import { broadcastNews, localNotes, newNoteId, openIndexedDb } from "./browser_storage.js";
import { createClass, joinCodeOf } from "./class.js";
import { createClock } from "./clock.js";
import { createFiles } from "./files.js";
import { createKeys } from "./keys.js";
import { translatePage } from "./language.js";
import { createLayout } from "./layout.js";
import { createPrograms } from "./programs.js";
import { createScreen } from "./screen.js";
import { defaultSettings, readSettings } from "./settings.js";
import { createStorage } from "./storage.js";

// Why no program can start, or "".
function startingProblem(settings) {
  if (typeof WebAssembly !== "object")
    return "This browser runs no WebAssembly, which Rudatype needs: no program can start here. The statistics files kept before can still be downloaded.";
  if (settings.problem) return `Rudatype does not start: ${settings.problem}.`;
  // index.html says so where the browser loads no module from a file; this is for the others.
  if (location.protocol === "file:")
    return "Rudatype runs from a web server, not from a file opened in the browser: serve its folder (make web-run, or python3 -m http.server in it) and open the address that gives.";
  return "";
}

function createPage(settings) {
  const element = (id) => document.getElementById(id);
  const page = {
    element,
    say: (text) => (element("status").textContent = text),
  };
  page.screen = createScreen(page);
  page.screen.forcedScale = settings.scale;
  page.clock = createClock(() => page.programs.wake());
  if (settings.clockSeconds !== null) page.clock.standAt(settings.clockSeconds);
  page.keys = createKeys(page);
  page.layout = createLayout(page);
  page.files = createFiles(page);
  page.storage = createStorage({
    openDatabase: openIndexedDb, notes: localNotes, news: broadcastNews(), changed: () => page.files.show(), newId: newNoteId,
  });
  page.learnerClass = createClass({
    database: () => page.storage.database,
    runs: () => [...page.storage.runs.values()],
    fetch: (...call) => fetch(...call),
    show: (text) => (element("class-status").textContent = text),
    ask: (asking) => (element("class-join").hidden = !asking),
  });
  const names = document.body.dataset.programs.split(/\s+/).filter(Boolean);
  page.programs = createPrograms(page, { names, menuWords: settings.menuWords, picture: settings.picture });
  return page;
}

// For tests and benchmarks: whether the program is waiting with no key unread, the clock that
// stands still, the files kept.
function testCalls(page) {
  const { programs, screen, storage, clock } = page;
  return {
    idle: () => programs.idle(),
    program: () => programs.runningName(),
    ended: () => programs.ended,
    advanceClock: (seconds) => clock.advance(seconds),
    timing: () => {
      const timing = screen.timing;
      return {
        firstFrameMs: timing.firstFrameMs, keyToCanvasMs: [...timing.keyToCanvasMs],
        handlerToCanvasMs: [...timing.handlerToCanvasMs], handOverMs: [...timing.handOverMs], frames: timing.frames,
      };
    },
    files: () => [...storage.files.keys()],
    runs: () => storage.runs.size,
    // Whether the files listed hold what the programs wrote: those of the last visit taken in
    // and no keeping under way (a record appended shows in the list only once it is kept).
    filesSettled: () => storage.settled && storage.underway === 0,
    // Whether the page is in a class and sends nothing now.
    classSettled: () => Boolean(page.learnerClass.membership) && !page.learnerClass.sending,
  };
}

function listen(page) {
  const { element, screen, keys, layout, files, programs } = page;
  addEventListener("resize", () => screen.fit());
  addEventListener("keydown", (event) => keys.onKeyDown(event));
  addEventListener("keyup", (event) => keys.onKeyUp(event));
  addEventListener("pagehide", () => programs.leave());
  addEventListener("pageshow", (event) => {
    if (event.persisted) programs.leaving = false;
  });
  addEventListener("blur", () => keys.releaseAll());
  element("layout").addEventListener("change", (event) => {
    layout.remember(event.target.value);
    screen.showModifiers();
    screen.canvas.focus();
  });
  element("download").addEventListener("click", () => files.download(false));
  element("download-utf8").addEventListener("click", () => files.download(true));
  element("download-history").addEventListener("click", () => files.downloadHistory());
  element("class-join").addEventListener("submit", (event) => {
    event.preventDefault();
    page.learnerClass.join(element("class-learner").value);
    screen.canvas.focus();
  });
  element("load").addEventListener("click", () => element("load-file").click());
  element("restart").addEventListener("click", () => {
    screen.canvas.focus();
    if (programs.ended) programs.startMenu();
  });
  element("load-file").addEventListener("change", (event) => {
    const file = event.target.files[0];
    event.target.value = "";
    if (file) files.load(file);
  });
  screen.canvas.addEventListener("click", () => screen.canvas.focus());
}

async function start() {
  // The words round the screen first: their length sets where the controls stand.
  translatePage(document);
  const read = readSettings(new URLSearchParams(location.search));
  const problem = startingProblem(read);
  // With settings that cannot work the page still shows its files, as it does by default.
  const page = createPage(read.problem ? defaultSettings : read);
  window.rudatype = testCalls(page);
  page.screen.fit();
  listen(page);
  page.screen.canvas.focus();

  if (!problem) page.programs.loadAll();
  await Promise.all([page.storage.open(), page.layout.choose(read.problem ? "" : read.keyboard)]);
  await page.storage.takeUnsaved();
  page.storage.settled = true;
  // Not waited for: the class server may be slow or away, and the drill never waits for it.
  page.learnerClass.start(joinCodeOf(new URLSearchParams(location.search)));
  if (problem) page.screen.showOver(problem, false);
  else page.programs.startMenu();
}

start();
