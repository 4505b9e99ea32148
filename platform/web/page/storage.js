// The files the programs wrote, as the page keeps them: in a database every tab of the page
// shares (IndexedDB in the browser, browser_storage.js), with a copy in memory that the programs
// start from and the file list shows. Nothing here touches the browser itself: the database,
// the notes that outlive a page being left (localStorage) and the news to the other tabs
// (BroadcastChannel) are handed in, so that tests can run two tabs against one storage.
//
// database: readAll() → [[key, bytes]], read(key) → bytes or undefined, and
//   update(keys, decide) → one transaction that reads keys, hands their values (a Map) to
//   decide, and writes the [key, value] pairs decide gives (value undefined: the key deleted);
//   it settles once the writes are kept or refused. Transactions of all tabs run one at a time.
// notes: names() and getItem, setItem, removeItem, as localStorage's (any of them may throw).
// news: post(path, bytes) tells the other tabs a file was kept; listen(heard) hears theirs.
//
// The learner's history is kept in the same database, a run under its id (history.js): two tabs
// keeping runs each keep their own, and a run kept twice (a note taken in after its keep got
// there) is there once.

import { isRun } from "./history.js";

// Files are kept under their absolute paths; a key that is no path marks a note taken in.
const fileKeyStart = "/";
const takenMarkPrefix = "rudatype.note-taken:";
// Files written while the page is being left are noted in localStorage too (see noteUnsaved):
// each note under its own name, and the notes of pages before the names had one.
const notePrefix = "rudatype.unsaved/";
const unnamedNotePrefix = "rudatype.unsaved:";
const noBytes = new Uint8Array(0);
const runKeyPrefix = "run:";
// A run kept while the page is being left, noted in localStorage under its id.
const runNotePrefix = "rudatype.unsaved-run:";

export function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// A file's bytes to keep: the program's, unless another writer changed the file (current)
// since the program read it (base) and the program only appended to it; what it appended then
// goes after what is there now, as two programs appending to one file do natively.
export function merged(current, base, bytes) {
  if (!current || sameBytes(current, bytes) || sameBytes(current, base)) return bytes;
  if (bytes.length < base.length || !sameBytes(bytes.subarray(0, base.length), base)) return bytes;
  const appended = new Uint8Array(current.length + bytes.length - base.length);
  appended.set(current);
  appended.set(bytes.subarray(base.length), current.length);
  return appended;
}

// A failed write in words: the browser names the two usual causes only by their error names.
export function whyNotKept(error) {
  if (error && error.name === "QuotaExceededError") return "the browser's storage for this page is full";
  if (error && error.name === "SecurityError") return "the browser does not let this page keep files";
  return error && error.message ? error.message : String(error);
}

function bytesAsText(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return text;
}

// A note's name: its id (null for a note without one) and the file's path.
function readNoteName(name) {
  if (name.startsWith(unnamedNotePrefix)) return { id: null, path: name.slice(unnamedNotePrefix.length) };
  if (!name.startsWith(notePrefix)) return null;
  const rest = name.slice(notePrefix.length);
  const colon = rest.indexOf(":");
  return colon > 0 ? { id: rest.slice(0, colon), path: rest.slice(colon + 1) } : null;
}

// openDatabase(lost) resolves with the database, or rejects when the browser keeps none; it
// calls lost(why) when the database goes away later (site data cleared). changed() is called
// whenever the files or the storage's problem change; newId() gives a name no other note has.
export function createStorage({ openDatabase, notes, news, changed = () => {}, newId }) {
  const storage = {
    database: null,
    problem: "",
    files: new Map(), // absolute path: Uint8Array
    runs: new Map(), // the history: run id → run (history.js)
    underway: 0, // keeps not yet done
    settled: false, // the notes of the last visit are taken in
    takenMarks: [], // the marks of notes taken in, as the database held them when opened

    async open() {
      // News heard before the database is open is in what it then reads.
      news.listen((path) => this.hear(path));
      try {
        this.database = await openDatabase((why) => {
          this.database = null;
          this.problem = why;
          changed();
        });
        for (const [key, bytes] of await this.database.readAll()) {
          if (key.startsWith(fileKeyStart)) this.files.set(key, bytes);
          else if (key.startsWith(runKeyPrefix) && isRun(bytes)) this.runs.set(bytes.id, bytes);
          else if (key.startsWith(takenMarkPrefix)) this.takenMarks.push(key);
        }
      } catch (e) {
        this.database = null;
        this.problem = whyNotKept(e);
      }
      changed();
    },

    // Another tab kept a file: it is read again from the database, which holds the last
    // writer's bytes whatever order the news arrives in.
    async hear(path) {
      if (!this.database) return;
      let bytes;
      try {
        bytes = await this.database.read(path);
      } catch (e) {
        return; // the database went away meanwhile, which lost() tells
      }
      if (!bytes) return;
      if (path.startsWith(runKeyPrefix)) {
        if (isRun(bytes)) this.runs.set(bytes.id, bytes);
      } else {
        this.files.set(path, bytes);
      }
      changed();
    },

    // Keeps a run of the history (history.js) unless a run of its id is kept already. While the
    // page is being left the run is noted in localStorage first, as a file is (noteUnsaved).
    // Resolves with whether the run is new, rejects when it could not be kept.
    async keepRun(run, leaving = false) {
      if (!this.database) throw new Error(this.problem);
      const key = runKeyPrefix + run.id;
      const note = leaving ? this.noteRun(run) : null;
      this.underway += 1;
      try {
        let kept = { ...run, kept_ms: Date.now() };
        let added = false;
        await this.database.update([key], (values) => {
          const there = values.get(key);
          if (isRun(there)) {
            kept = there;
            return [];
          }
          added = true;
          return [[key, kept]];
        });
        this.runs.set(run.id, kept);
        changed();
        news.post(key, kept);
        return added;
      } finally {
        // Kept, or said to the learner as not kept: the note must not bring it back later.
        this.forgetRunNote(note);
        this.underway -= 1;
      }
    },

    noteRun(run) {
      const name = runNotePrefix + run.id;
      try {
        notes.setItem(name, JSON.stringify(run));
        return name;
      } catch (e) {
        return null; // no room or no localStorage: IndexedDB is all there is
      }
    },

    forgetRunNote(name) {
      if (!name) return;
      try {
        notes.removeItem(name);
      } catch (e) {
        // Taken in again next time, where the run's id makes it a run already kept.
      }
    },

    // Runs noted by pages that were left, taken into the database; one kept meanwhile stays once.
    async takeRunNote(name) {
      let run = null;
      try {
        run = JSON.parse(notes.getItem(name));
      } catch (e) {
        // Not a note of this page's.
      }
      try {
        if (isRun(run)) await this.keepRun(run);
        notes.removeItem(name);
      } catch (e) {
        // Kept in localStorage for the next time.
      }
    },

    // Keeps the bytes a program wrote to a file that held base when it read it (undefined: the
    // file was new to it; null: the bytes replace the file whatever it holds). With note, the
    // id of the note of these bytes (noteUnsaved), the bytes are kept only if the note has not
    // been taken in yet, and the database marks it taken. Resolves with the file's bytes as
    // kept, rejects when they could not be kept.
    async keep(path, bytes, base, note = null) {
      if (!this.database) throw new Error(this.problem);
      this.underway += 1;
      try {
        const mark = note && takenMarkPrefix + note;
        let kept = bytes;
        await this.database.update(mark ? [path, mark] : [path], (values) => {
          if (mark && values.get(mark)) {
            kept = values.get(path) || bytes;
            return [];
          }
          if (base !== null) kept = merged(values.get(path), base || noBytes, bytes);
          return mark ? [[path, kept], [mark, true]] : [[path, kept]];
        });
        this.files.set(path, kept);
        changed();
        news.post(path, kept);
        return kept;
      } finally {
        this.underway -= 1;
      }
    },

    // Files written while the page is being left: IndexedDB may not finish before the page is
    // gone, so each is noted in localStorage too, which writes at once, and taken into the
    // database the next time a page opens, unless its keep got there first (the database then
    // holds its mark). The note holds the length of what the program read, a colon and the
    // bytes it wrote. Gives the note's id, or null where nothing could be noted.
    noteUnsaved(path, bytes, base) {
      const id = newId();
      try {
        notes.setItem(`${notePrefix}${id}:${path}`, `${base ? base.length : 0}:${bytesAsText(bytes)}`);
        return id;
      } catch (e) {
        return null; // no room or no localStorage: IndexedDB is all there is
      }
    },

    // The keep of a note's bytes is done: the note and then its mark go.
    forgetNote(path, id) {
      try {
        notes.removeItem(`${notePrefix}${id}:${path}`);
      } catch (e) {
        return; // the note stays, and so must its mark
      }
      this.forgetMarks([takenMarkPrefix + id]);
    },

    forgetMarks(marks) {
      if (!this.database || !marks.length) return;
      this.database.update(marks, () => marks.map((mark) => [mark, undefined])).catch(() => {});
    },

    // The notes left by pages that were left, taken into the database. A mark whose note is
    // gone is no longer needed: the note is removed only after its mark was written.
    async takeUnsaved() {
      let names = [];
      try {
        names = notes.names();
      } catch (e) {
        return;
      }
      const ids = new Set(names.map(readNoteName).filter(Boolean).map((note) => note.id));
      this.forgetMarks(this.takenMarks.filter((mark) => !ids.has(mark.slice(takenMarkPrefix.length))));
      for (const name of names) {
        const note = readNoteName(name);
        if (note) await this.takeNote(name, note);
        else if (name.startsWith(runNotePrefix)) await this.takeRunNote(name);
      }
    },

    async takeNote(name, { id, path }) {
      try {
        const text = notes.getItem(name) || "";
        const length = /^([0-9]+):/.exec(text);
        if (!length) {
          notes.removeItem(name); // not a note of this page's
          return;
        }
        const bytes = Uint8Array.from(text.slice(length[0].length), (c) => c.charCodeAt(0));
        await this.keep(path, bytes, bytes.subarray(0, Math.min(+length[1], bytes.length)), id);
        notes.removeItem(name);
      } catch (e) {
        // Kept in localStorage for the next time.
      }
    },
  };
  return storage;
}

// A file a program closed after writing (run.seen: the files as the program last saw them):
// null when the storage already holds these bytes, else the keep, which rejects as the keep
// does. Where another tab had written the file meanwhile, the program's own copy becomes the
// file as kept, so that what it appends next goes after that too.
export function keepProgramFile(storage, run, path, bytes, leaving) {
  const base = run.seen.get(path);
  if (sameBytes(storage.files.get(path), bytes) && sameBytes(base, bytes)) return null;
  const note = leaving ? storage.noteUnsaved(path, bytes, base) : null;
  return storage.keep(path, bytes, base, note).then((stored) => {
    if (note) storage.forgetNote(path, note);
    run.seen.set(path, stored);
    if (stored !== bytes && !run.ended) run.module.FS.writeFile(path, stored);
  });
}
