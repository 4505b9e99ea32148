// The page's file storage with two tabs of the page open on one browser's storage: every order
// in which their programs' reads, appends and the page being left or opened again can meet, down
// to each write of the database, each answer to a tab and each piece of news between tabs.
// Whatever the order, a record appended is kept exactly once, after what the other tab had
// kept, and every tab's file list ends up holding what the storage holds. The runs of the
// learner's history that the tabs' programs keep are all kept, each once.
//
// Usage: node --test tests/web/page_storage_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { createStorage, keepProgramFile, merged } from "../../platform/web/page/storage.js";

const path = "/home/web_user/record.txt";
const encode = (text) => new TextEncoder().encode(text);
const decode = (bytes) => new TextDecoder().decode(bytes);
const copy = (value) => (value instanceof Uint8Array ? value.slice() : value);
const flush = () => new Promise(setImmediate);

// One browser's storage, shared by its tabs: the database, whose transactions (of all tabs) run
// one at a time in the order they were made, and localStorage.
function createWorld() {
  return { db: new Map(), notes: new Map(), transactions: [], tabs: [], ids: 0, answersLater: new Set() };
}

// A tab of the page: its storage as the page makes it, over the world's, with what the world
// has yet to tell it (answers of the database, in order, and news from the other tabs).
function openTab(world, name) {
  const tab = { name, answers: [], answersLater: world.answersLater.has(name), inbox: [], heard: null, gone: false, leaving: false, run: null };
  const transact = (work) => new Promise((resolve, reject) => world.transactions.push({ tab, work, resolve, reject }));
  const database = {
    readAll: () => transact((db) => [...db].map(([key, value]) => [key, copy(value)])),
    read: (key) => transact((db) => copy(db.get(key))),
    update: (keys, decide) =>
      transact((db) => {
        const values = new Map(keys.map((key) => [key, copy(db.get(key))]));
        for (const [key, value] of decide(values)) {
          if (value === undefined) db.delete(key);
          else db.set(key, copy(value));
        }
      }),
  };
  const notes = {
    names: () => [...world.notes.keys()],
    getItem: (key) => (world.notes.has(key) ? world.notes.get(key) : null),
    setItem: (key, value) => world.notes.set(key, String(value)),
    removeItem: (key) => world.notes.delete(key),
  };
  const news = {
    post: (postedPath, bytes) => {
      for (const other of world.tabs) if (other !== tab && !other.gone) other.inbox.push([postedPath, copy(bytes)]);
    },
    listen: (heard) => (tab.heard = heard),
  };
  const openDatabase = async (lost) => {
    if (world.refused) throw world.refused;
    tab.lose = lost;
    return database;
  };
  tab.storage = createStorage({ openDatabase, notes, news, newId: () => `${name}${++world.ids}` });
  world.tabs.push(tab);
  return tab;
}

// What the page does on opening: its files read, the notes of pages left taken in.
async function pageOpens(tab) {
  await tab.storage.open();
  await tab.storage.takeUnsaved();
}

// A program starting in the tab sees the files the tab lists (programs.js, prepareFiles).
function programStarts(tab) {
  const run = { seen: new Map(), ended: false, files: new Map() };
  run.module = { FS: { writeFile: (written, bytes) => run.files.set(written, bytes) } };
  for (const [kept, bytes] of tab.storage.files) {
    run.files.set(kept, bytes);
    run.seen.set(kept, bytes);
  }
  tab.run = run;
}

// The program appends a record to the file as it sees it and closes it; it carries on once the
// page has kept the file (web_library.js, fd_close).
async function programAppends(tab, record) {
  const run = tab.run;
  const old = run.files.get(path) || new Uint8Array(0);
  const bytes = new Uint8Array([...old, ...encode(record)]);
  run.files.set(path, bytes);
  const kept = keepProgramFile(tab.storage, run, path, bytes, tab.leaving);
  if (kept) await kept;
}

// A run of the history, as the program hands it over (history.js): its id tells it apart.
function runOf(id) {
  return {
    id, started_utc: 741880980, utc_offset_minutes: 540, program: "ruda", lesson: "lh", layout: "JIS", seconds: 95,
    keys: 2, characters: '[["ｖ",2,1,480,[["ｑ",1]]]]', csv_rows: `1993-07-05T23:03:00+09:00,ruda,lh,JIS,ｖ,2,1,480,95,2 ${id}\n`,
  };
}

// The program keeps its run at the end of the drill; it carries on once the page has kept it.
async function programKeepsRun(tab, id) {
  await tab.storage.keepRun(runOf(id), tab.leaving);
}

// A person loads a file onto the page over the one kept (files.js, load).
async function fileLoaded(tab, text) {
  const bytes = encode(text);
  await tab.storage.keep(path, bytes, null);
  if (tab.run) {
    tab.run.files.set(path, bytes);
    tab.run.seen.set(path, bytes);
  }
}

// The tab is closed: the browser drops what it has not yet written and answers it no more.
function tabGone(tab, world) {
  tab.gone = true;
  world.transactions = world.transactions.filter((transaction) => transaction.tab !== tab);
  tab.answers = [];
  tab.inbox = [];
}

// The steps a tab's script can take. A step waits for the one before it, as a program waits for
// its close and a page for its files; "gone" can come at any moment.
const steps = {
  opens: { name: "opens", run: (slot, world) => pageOpens((slot.tab = openTab(world, slot.name))) },
  reloads: {
    name: "reloads",
    run: (slot, world) => {
      tabGone(slot.tab, world);
      return pageOpens((slot.tab = openTab(world, slot.name)));
    },
  },
  starts: { name: "starts its program", run: (slot) => programStarts(slot.tab) },
  appends: (record) => ({ name: `appends ${record}`, run: (slot) => programAppends(slot.tab, record) }),
  loads: (text) => ({ name: `loads ${text}`, run: (slot) => fileLoaded(slot.tab, text) }),
  keepsRun: (id) => ({ name: `keeps run ${id}`, run: (slot) => programKeepsRun(slot.tab, id) }),
  leaves: { name: "is left", run: (slot) => (slot.tab.leaving = true) },
  gone: { name: "is gone", any: true, run: (slot, world) => tabGone(slot.tab, world) },
};

// What can happen next: the next step of a tab, the database's next transaction, the next
// answer to a tab, or the next news a tab hears.
function choices(world, slots) {
  const next = [];
  for (const slot of slots) {
    const step = slot.script[slot.at];
    if (step && (step.any || slot.done)) next.push([`${slot.name} ${step.name}`, () => takeStep(slot, world)]);
  }
  if (world.transactions.length)
    next.push([`the database writes for ${world.transactions[0].tab.name}`, () => {
      const { tab, work, resolve, reject } = world.transactions.shift();
      try {
        const result = work(world.db);
        answer(tab, () => resolve(result));
      } catch (e) {
        answer(tab, () => reject(e));
      }
    }]);
  for (const tab of world.tabs) {
    if (tab.gone) continue;
    if (tab.answers.length) next.push([`${tab.name} is answered`, () => tab.answers.shift()()]);
    if (tab.inbox.length)
      next.push([`${tab.name} hears`, () => {
        const [heardPath, bytes] = tab.inbox.shift();
        if (tab.heard) tab.heard(heardPath, bytes);
      }]);
  }
  return next;
}

// A tab answered at once, as its transaction is written: the order of its answers against the
// other tab's steps is still tried in full, through the order of the transactions. A tab
// answered apart (answeredApart) can be gone, or hear the other, between the two.
function answer(tab, settle) {
  if (tab.answersLater) tab.answers.push(settle);
  else settle();
}

function takeStep(slot, world) {
  const step = slot.script[slot.at++];
  slot.done = false;
  Promise.resolve(step.run(slot, world)).then(() => (slot.done = true));
}

// Runs the world with the choices given, then the first choice each time until nothing is left;
// gives the choices made, each with how many there were and what it was.
async function run(world, slots, given = []) {
  const trail = [];
  for (;;) {
    const next = choices(world, slots);
    if (!next.length) return trail;
    const chosen = trail.length < given.length ? given[trail.length] : 0;
    trail.push([chosen, next.length, next[chosen][0]]);
    next[chosen][1]();
    await flush();
  }
}

// The choices of the next order to try after trail, or null once all were tried.
function nextOrder(trail) {
  for (let depth = trail.length - 1; depth >= 0; --depth)
    if (trail[depth][0] + 1 < trail[depth][1]) return [...trail.slice(0, depth).map(([chosen]) => chosen), trail[depth][0] + 1];
  return null;
}

const storedText = (world) => (world.db.has(path) ? decode(world.db.get(path)) : null);

// After every order: the file holds one of the outcomes; every open tab lists what the database
// holds; a page opened afterwards takes in what was left noted, and leaves no notes behind.
async function check(world, outcomes, runs, order) {
  const where = `after ${order.join(", ")}`;
  const last = { name: "last", script: [steps.opens], at: 0, done: true };
  await run(world, [last]);
  assert.ok(outcomes.includes(storedText(world)), `${where}: ${JSON.stringify(storedText(world))} is none of ${JSON.stringify(outcomes)}`);
  for (const tab of world.tabs.filter((tab) => !tab.gone)) {
    const listed = tab.storage.files.get(path);
    assert.equal(listed ? decode(listed) : null, storedText(world), `${where}: tab ${tab.name} lists another file than the one kept`);
  }
  const kept = [...world.db].filter(([key]) => key.startsWith("run:"));
  assert.deepEqual(kept.map(([key]) => key).sort(), runs.map((id) => `run:${id}`), `${where}: not the runs kept`);
  for (const [key, value] of kept) {
    assert.deepEqual({ ...value, kept_ms: undefined }, { ...runOf(key.slice(4)), kept_ms: undefined }, `${where}: ${key} is not the run`);
    for (const tab of world.tabs.filter((tab) => !tab.gone))
      assert.equal(tab.storage.runs.get(value.id), value, `${where}: tab ${tab.name} lists another ${key} than the one kept`);
  }
  for (const tab of world.tabs.filter((tab) => !tab.gone))
    assert.equal(tab.storage.runs.size, kept.length, `${where}: tab ${tab.name} lists runs the storage does not hold`);
  assert.deepEqual([...world.notes.keys()], [], `${where}: notes are left`);
  // Marks of notes taken in go with the next page opened.
  await run(world, [{ name: "next", script: [steps.opens], at: 0, done: true }]);
  assert.deepEqual([...world.db.keys()].filter((key) => !key.startsWith("/") && !key.startsWith("run:")), [], `${where}: marks are left`);
}

// Every order of the two tabs' scripts, from a database that holds the file start (null: no
// file) and two tabs whose pages have opened on it and taken the steps before; with left, the
// bytes a page left behind as a note after that, having read the file as it was at start.
async function everyOrder({ start, before = {}, left = null, leftRun = null, a, b, outcomes = [start], runs = [], answeredApart = [] }) {
  let orders = 0;
  for (let order = []; order; ++orders) {
    const world = createWorld();
    if (start !== null) world.db.set(path, encode(start));
    world.answersLater = new Set(answeredApart);
    const slots = ["A", "B"].map((name) => ({ name, script: [steps.opens, ...(before[name] || [])], at: 0, done: true }));
    await run(world, slots);
    if (left !== null) world.notes.set(`rudatype.unsaved/left:${path}`, `${start.length}:${left}`);
    if (leftRun !== null) world.notes.set(`rudatype.unsaved-run:${leftRun}`, JSON.stringify(runOf(leftRun)));
    for (const [slot, script] of [[slots[0], a], [slots[1], b]]) Object.assign(slot, { script, at: 0 });
    const trail = await run(world, slots, order);
    await check(world, outcomes, runs, trail.map(([, , what]) => what));
    order = nextOrder(trail);
  }
  return orders;
}

const cases = [
  {
    what: "both tabs append a record to a file both read",
    start: "base|", a: [steps.starts, steps.appends("a")], b: [steps.starts, steps.appends("b")],
    outcomes: ["base|ab", "base|ba"],
  },
  {
    what: "both tabs append to a file neither had",
    start: null, a: [steps.starts, steps.appends("a")], b: [steps.starts, steps.appends("b")],
    outcomes: ["ab", "ba"],
  },
  {
    what: "one tab appends twice while the other appends once",
    start: "base|", before: { A: [steps.starts], B: [steps.starts] }, a: [steps.appends("1"), steps.appends("2")],
    b: [steps.appends("b")],
    outcomes: ["base|12b", "base|1b2", "base|b12"],
  },
  {
    what: "a file loaded in one tab over the file the other appends to",
    start: "base|", a: [steps.starts, steps.appends("a")], b: [steps.loads("loaded|")],
    outcomes: ["loaded|", "loaded|a"],
  },
  {
    what: "a tab opened again while the other appends",
    start: "base|", a: [steps.starts, steps.appends("a")], b: [steps.reloads], answeredApart: ["B"],
    outcomes: ["base|a"],
  },
  {
    what: "a tab left while its program appends, and the other appends",
    start: "base|", before: { A: [steps.starts, steps.leaves] }, a: [steps.appends("a"), steps.gone],
    b: [steps.starts, steps.appends("b")], answeredApart: ["A"],
    outcomes: ["base|ab", "base|ba"],
  },
  {
    what: "a tab reloaded while the other is left with its program appending",
    start: "base|", before: { A: [steps.starts, steps.leaves] }, a: [steps.appends("a"), steps.gone], b: [steps.reloads],
    answeredApart: ["A"],
    outcomes: ["base|a"],
  },
  {
    what: "both tabs opened again on a note left, one then appending",
    start: "base|", left: "base|a", a: [steps.reloads], b: [steps.reloads, steps.starts, steps.appends("b")],
    outcomes: ["base|ab"],
  },
  {
    what: "both tabs left while their programs append, one of them gone",
    start: "base|", before: { A: [steps.starts, steps.leaves], B: [steps.starts, steps.leaves] },
    a: [steps.appends("a"), steps.gone], b: [steps.appends("b")], answeredApart: ["A"],
    outcomes: ["base|ab", "base|ba"],
  },
  {
    what: "both tabs keep a run, one of them appending a record too",
    start: "base|", a: [steps.keepsRun("a")], b: [steps.starts, steps.keepsRun("b"), steps.appends("b")],
    outcomes: ["base|b"], runs: ["a", "b"],
  },
  {
    what: "a tab left while its program keeps a run, and the other keeps one",
    start: null, before: { A: [steps.leaves] }, a: [steps.keepsRun("a"), steps.gone], b: [steps.keepsRun("b")],
    answeredApart: ["A"], runs: ["a", "b"],
  },
  {
    what: "both tabs left while their programs keep runs, one of them gone",
    start: null, before: { A: [steps.leaves], B: [steps.leaves] }, a: [steps.keepsRun("a"), steps.gone],
    b: [steps.keepsRun("b")], answeredApart: ["A"], runs: ["a", "b"],
  },
  {
    what: "a tab reloaded while the other is left with its program keeping a run",
    start: null, before: { A: [steps.leaves] }, a: [steps.keepsRun("a"), steps.gone], b: [steps.reloads],
    answeredApart: ["A"], runs: ["a"],
  },
  {
    what: "a run noted on leaving, taken in by two tabs while one keeps it again",
    start: null, leftRun: "a", a: [steps.reloads, steps.keepsRun("a")], b: [steps.reloads], runs: ["a"],
  },
];

for (const { what, ...both } of cases) {
  test(`two tabs: ${what}`, async (t) => {
    t.diagnostic(`${await everyOrder(both)} orders`);
  });
}

// One tab on its own, its steps taken one after the other.
async function oneTab(world, script) {
  const slot = { name: "A", script, at: 0, done: true };
  await run(world, [slot]);
  return slot.tab;
}

test("a note left by a page of an earlier version, named by its path alone, is taken in", async () => {
  const world = createWorld();
  world.db.set(path, encode("base|b"));
  world.notes.set(`rudatype.unsaved:${path}`, "5:base|a");
  world.notes.set("rudatype.unsaved:/home/web_user/other.txt", "no length");
  world.notes.set("rudatype.keyboard", "jis");
  await oneTab(world, [steps.opens]);
  assert.equal(storedText(world), "base|ba");
  assert.deepEqual([...world.notes.keys()], ["rudatype.keyboard"]);
});

test("storage lost while a program runs: its write fails, saying why, and the file stays", async () => {
  const world = createWorld();
  world.db.set(path, encode("base|"));
  const tab = await oneTab(world, [steps.opens, steps.starts]);
  tab.lose("the page's storage was deleted");
  await assert.rejects(programAppends(tab, "a"), /the page's storage was deleted/);
  assert.equal(tab.storage.problem, "the page's storage was deleted");
  assert.equal(storedText(world), "base|");
});

test("no storage at all: nothing is listed and every write fails, saying why", async () => {
  const world = createWorld();
  world.refused = Object.assign(new Error("refused"), { name: "SecurityError" });
  const tab = await oneTab(world, [steps.opens, steps.starts]);
  assert.equal(tab.storage.problem, "the browser does not let this page keep files");
  assert.equal(tab.storage.files.size, 0);
  await assert.rejects(programAppends(tab, "a"), /does not let this page keep files/);
});

test("merged: a program's bytes against what another writer kept meanwhile", () => {
  const bytes = (text) => (text === null ? undefined : encode(text));
  // current (null: no file), what the program read, what it wrote, what is kept.
  const table = [
    [null, "", "mine", "mine"],
    ["base", "base", "base+mine", "base+mine"],
    ["base+theirs", "base", "base+mine", "base+theirs+mine"],
    ["base+theirs", "base", "base+theirs", "base+theirs"],
    ["base+theirs", "base", "rewritten", "rewritten"],
    ["base+theirs", "base", "bas", "bas"],
    ["other", "", "mine", "othermine"],
  ];
  for (const [current, base, written, kept] of table)
    assert.equal(decode(merged(bytes(current), encode(base), encode(written))), kept, `${current} / ${base} / ${written}`);
});
