// The programs, each a WebAssembly module of its own (rudo.js + rudo.wasm, …), started one at a
// time as DOS starts them: a program that replaces itself with another (exec) ends, and the
// other starts with the command tail it was given. The calls a module makes on the page
// (web_library.js) are answered here.

import { fileName } from "./cp932.js";
import { fieldsOfRuns, runOfFields } from "./history.js";
import { homeFolder, shownName } from "./files.js";
import { createLoader } from "./loader.js";
import { keepProgramFile, whyNotKept } from "./storage.js";

// What a program hands the next one in the environment across exec, as far as the page carries
// it: the menu's place and layout, which the drill and romaji hand back to the menu. The
// platform's own hand-overs stay behind: the page keeps its back end and clock itself.
const carriedVariables = ["RUDATYPE_HANDOVER_MENU_PLACE"];

// environment: "NAME=VALUE" each.
function carried(environment) {
  const handed = {};
  for (const entry of environment) {
    const at = entry.indexOf("=");
    if (at > 0 && carriedVariables.includes(entry.slice(0, at))) handed[entry.slice(0, at)] = entry.slice(at + 1);
  }
  return handed;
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

// page: element(id), say(text), screen, keys, layout, clock, storage; names: the programs
// built into the page; menuWords: the menu's command line; picture: the keyboard picture's
// setting ("", "on" or "off").
export function createPrograms(page, { names, menuWords, picture }) {
  const loader = createLoader(names);

  const programs = {
    // { name, argv, handed: the environment carried to it, module, ended, seen: the files as
    // the program last saw them }
    running: null,
    waiter: null, // the running program's wait: { run, wake, timer, yielding }
    ended: null, // { name, status } of the last program, once the last one has ended
    leaving: false, // the page is being closed or left

    loadAll() {
      for (const name of names) loader.load(name).catch(() => {});
    },

    prepareFiles(run, module) {
      run.module = module;
      const fs = module.FS;
      fs.mkdirTree("/bin");
      for (const name of names) {
        fs.writeFile(`/bin/${name}`, `Rudatype's ${name}, a module of this page\n`);
        fs.chmod(`/bin/${name}`, 0o755);
      }
      module.ENV.PATH = "/bin";
      if (picture) module.ENV.RUDATYPE_KEYBOARD_PICTURE = picture;
      Object.assign(module.ENV, run.handed);
      for (const [path, bytes] of page.storage.files) {
        fs.mkdirTree(path.slice(0, path.lastIndexOf("/")) || "/");
        fs.writeFile(path, bytes);
        run.seen.set(path, bytes);
      }
      fs.mkdirTree(homeFolder);
      fs.chdir(homeFolder);
    },

    // A file loaded onto the page replaces the running program's copy too.
    fileReplaced(path, bytes) {
      const run = this.running;
      if (!run || run.ended || !run.module) return;
      run.module.FS.writeFile(path, bytes);
      run.seen.set(path, bytes);
    },

    keepFile(run, path, bytes) {
      const kept = keepProgramFile(page.storage, run, path, bytes, this.leaving);
      if (kept) kept.catch((e) => page.say(`The browser did not keep ${shownName(path)}: ${whyNotKept(e)}.`));
      return kept;
    },

    // A run of the history from the program (history/web/history_web.cpp): resolves with whether
    // it is new, rejects with the reason the program says on its screen and on the console.
    async keepRun(bytes) {
      const run = runOfFields(bytes);
      if (!run) throw new Error("the page could not read the run it was given");
      try {
        const added = await page.storage.keepRun(run, this.leaving);
        page.learnerClass.send();
        return added;
      } catch (e) {
        throw whyNotKept(e);
      }
    },

    // What web_library.js calls on: the page as one program sees it.
    callsFor(run) {
      const { screen, keys, layout, clock } = page;
      return {
        present: (...call) => screen.present(...call),
        presentKeyboard: (...call) => screen.presentKeyboard(...call),
        waitForEvent: (timeout, wake) => this.waitForEvent(run, timeout, wake),
        peekKey: () => keys.peek(),
        dropKey: () => keys.drop(),
        shiftState: () => keys.shiftState(),
        hostLayout: () => layout.hostLayout(),
        clockMs: () => clock.now(),
        clockWait: (untilMs) => (clock.waitEnd = untilMs),
        closeRequested: () => this.leaving,
        declareKey: (code, usage, heldBit, lockBit) => keys.declare(code, usage, heldBit, lockBit),
        argumentBytes: () => run.argv,
        startProgram: (module, path, words, environment) => this.replace(run, path, words, environment),
        keepFile: (path, bytes) => this.keepFile(run, path, bytes),
        keepRun: (bytes) => this.keepRun(bytes),
        runBytes: () => (page.storage.database ? fieldsOfRuns(page.storage.runs.values()) : null),
        historyProblem: () => page.storage.problem || "the browser keeps no history for this page",
        fileName,
      };
    },

    async start(name, words, handed = {}) {
      let loaded;
      try {
        loaded = await loader.load(name);
      } catch (e) {
        page.screen.showOver(`Rudatype cannot start ${name}: ${e.message}. Reload the page to try again.`, false);
        return;
      }
      const run = { name, argv: argumentBytes(words), handed, module: null, ended: false, seen: new Map() };
      this.running = run;
      this.ended = null;
      const output = (line) => this.showOutput(line);
      // Standard error (a run not kept, a file not written) goes to the browser's console too.
      const report = (line) => {
        this.showOutput(line);
        console.error(line);
      };
      loaded
        .factory({
          page: this.callsFor(run),
          instantiateWasm(imports, receive) {
            WebAssembly.instantiate(loaded.wasm, imports).then((instance) => receive(instance, loaded.wasm));
            return {};
          },
          preRun: [(module) => this.prepareFiles(run, module)],
          print: output,
          printErr: report,
          onExit: (status) => this.programEnded(run, status),
          onAbort: (what) => this.programFailed(run, what),
        })
        .catch(() => {});
    },

    startMenu() {
      page.say("");
      page.screen.hideOver();
      this.start("rudo", ["/bin/rudo", ...menuWords].map((word) => new TextEncoder().encode(word)));
    },

    showOutput(line) {
      const output = page.element("output");
      output.textContent = (output.textContent + line + "\n").split("\n").slice(-20).join("\n");
    },

    // exec: the running program ends once the next one is ready to start, so a start that fails
    // leaves it running, as a failed exec does.
    async replace(run, pathBytes, words, environment) {
      const name = loader.ofPath(pathBytes);
      if (!name || run.ended) return false;
      const started = performance.now();
      try {
        await loader.load(name);
      } catch (e) {
        return false;
      }
      run.ended = true;
      if (this.waiter && this.waiter.run === run) this.waiter = null;
      page.screen.timing.handOverStart = started;
      this.start(name, words, carried(environment));
      return true;
    },

    programEnded(run, status) {
      run.ended = true;
      if (this.running !== run) return;
      this.showEnded({ name: run.name, status }, `${run.name} ended (exit status ${status}).`);
    },

    programFailed(run, what) {
      run.ended = true;
      if (this.running !== run) return;
      this.showEnded({ name: run.name, status: null }, `${run.name} stopped on an error (${what}).`);
    },

    // No program runs any more, as at the DOS prompt: the screen says so and offers the menu again.
    showEnded(what, text) {
      this.ended = what;
      page.screen.showOver(`${text} No program runs now.`, true);
    },

    // A program waits: it carries on when a key arrives, the clock moves, or the time is up.
    waitForEvent(run, timeout, wake) {
      const wait = { run, wake, timer: 0, yielding: timeout === 0 };
      this.waiter = wait;
      if (timeout === 0) {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => this.wake(wait);
        channel.port2.postMessage(null);
      } else if (timeout > 0) {
        wait.timer = setTimeout(() => this.wake(wait), timeout);
      }
    },

    wake(wait = this.waiter) {
      if (!wait || this.waiter !== wait) return;
      this.waiter = null;
      clearTimeout(wait.timer);
      if (wait.run.ended) return;
      try {
        wait.wake();
      } catch (e) {
        // exit() ends a program by throwing through its stack; anything else is a real fault.
        if (!(e && e.name === "ExitStatus")) this.programFailed(wait.run, e);
      }
    },

    // Leaving the page ends the program as closing its window does (a drill writes its record);
    // what it writes then is noted at once (storage.noteUnsaved).
    leave() {
      this.leaving = true;
      this.wake();
    },

    // For tests and benchmarks: whether the program is waiting with no key unread (so the
    // canvas shows what it has drawn).
    idle() {
      return Boolean(this.waiter && !this.waiter.yielding && !page.keys.queue.length && this.running && !this.running.ended);
    },

    runningName() {
      return this.running && !this.running.ended ? this.running.name : null;
    },
  };
  return programs;
}
