// The page's side of a class, over a server and a database of the test's own: runs go oldest
// first with their exact counts, each once however many sends are asked for meanwhile; a server
// that is down is said once and the runs go when it is back; a learner the class removed is
// asked for a name again; a page without a class, or with a broken link, sends nothing.
//
// Usage: node --test tests/web/page_class_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { createClass, joinCodeOf, runJson } from "../../platform/web/page/class.js";

const code = "ABCD2345";

function run(n, startedUtc) {
  return {
    id: n.toString(16).padStart(32, "0"), started_utc: startedUtc, utc_offset_minutes: 540, program: "ruda",
    lesson: "-2 a", layout: "JIS", seconds: 61.5, keys: 14, characters: '[["カ",12,10,8300,[["キ",2]]],["■",3,3,900,[]]]',
    csv_rows: "",
  };
}

// A page: its database (a Map behind update), its runs, the server's answers and what it shows.
function page({ runs = [], membership = null, answer = () => 201 } = {}) {
  const db = new Map(membership ? [["class", membership]] : []);
  const world = { db, runs, shown: [], asking: null, posts: [], answer };
  world.learnerClass = createClass({
    database: () => ({
      update: async (keys, decide) => {
        const values = new Map(keys.map((key) => [key, db.get(key)]));
        for (const [key, value] of decide(values)) db.set(key, value);
      },
    }),
    runs: () => world.runs,
    fetch: async (path, { body, headers }) => {
      world.posts.push({ path, body: String(body), headers });
      const status = world.answer(path);
      if (status === 0) throw new TypeError("Failed to fetch");
      const reply = path.startsWith("/join/") ? { learner: "x", token: "t".repeat(64) } : { error: "no" };
      return { status, json: async () => reply };
    },
    show: (text) => world.shown.push(text),
    ask: (asking) => (world.asking = asking),
  });
  return world;
}

const sentIds = (world) => world.posts.filter((p) => p.path === "/runs").map((p) => JSON.parse(p.body).id);
const joined = { code, learner: "はな", token: "t".repeat(64) };

test("a run crosses with the counts the history keeps, in rireki --json's form", () => {
  const json = JSON.parse(runJson(run(1, 1767600000)));
  assert.equal(json.started, "2026-01-05T17:00:00+09:00");
  assert.deepEqual(json.characters, [
    { character: "カ", asked: 12, right: 10, right_ms: 8300, instead: { キ: 2 } },
    { character: "■", asked: 3, right: 3, right_ms: 900, instead: {} },
  ]);
  assert.equal(json.seconds, 61.5);
  assert.equal(JSON.parse(runJson({ ...run(2, 0), utc_offset_minutes: -150 })).started, "1969-12-31T21:30:00-02:30");
});

test("the address's class: none, a code, or one that cannot be", () => {
  assert.equal(joinCodeOf(new URLSearchParams("")), "");
  assert.equal(joinCodeOf(new URLSearchParams("class=" + code)), code);
  for (const bad of ["abcd2345", "ABCD234", "ABCD23456", "ABCD1345", "../runs"])
    assert.equal(joinCodeOf(new URLSearchParams("class=" + encodeURIComponent(bad))), null, bad);
});

test("joining asks a name once, then sends every run oldest first, each once", async () => {
  const world = page({ runs: [run(3, 300), run(1, 100), run(2, 200)] });
  await world.learnerClass.start(code);
  assert.equal(world.asking, true);
  assert.deepEqual(world.posts, []);
  await Promise.all([world.learnerClass.join("  はな "), world.learnerClass.join("  はな ")]); // pressed twice
  assert.equal(world.posts[0].path, `/join/${code}`);
  assert.equal(world.posts[0].body, "learner=%E3%81%AF%E3%81%AA");
  assert.equal(world.posts.filter((p) => p.path.startsWith("/join/")).length, 1);
  assert.equal(world.asking, false);
  assert.deepEqual(world.db.get("class").learner, "はな");
  assert.deepEqual(sentIds(world), [1, 2, 3].map((n) => run(n, 0).id));
  // Runs kept during a send, and sends asked for meanwhile: one more send, of the new run alone.
  world.runs.push(run(4, 400));
  await Promise.all([world.learnerClass.send(), world.learnerClass.send(), world.learnerClass.send()]);
  assert.deepEqual(sentIds(world).slice(3), [run(4, 0).id]);
});

test("a server that is down is said once, and the runs go when it is back", async () => {
  let up = false;
  const world = page({ runs: [run(1, 100)], membership: joined, answer: () => (up ? 201 : 0) });
  await world.learnerClass.start("");
  world.runs.push(run(2, 200));
  await world.learnerClass.send();
  await world.learnerClass.send();
  const downs = world.shown.filter((text) => text.includes("does not answer"));
  assert.equal(downs.length, 1, world.shown.join("\n"));
  up = true;
  world.runs.push(run(3, 300));
  await world.learnerClass.send();
  assert.deepEqual(sentIds(world).slice(-3), [run(1, 0).id, run(2, 0).id, run(3, 0).id]);
  assert.match(world.shown.at(-1), /every run sent/);
});

test("answers that end a run's sending, and those that keep it for later", async () => {
  for (const [status, sentAgain] of [[200, false], [201, false], [400, false], [409, false], [500, true], [503, true], [429, true]]) {
    const world = page({ runs: [run(1, 100)], membership: joined, answer: () => status });
    await world.learnerClass.start("");
    await world.learnerClass.send();
    assert.equal(sentIds(world).length, sentAgain ? 2 : 1, `status ${status}`);
  }
});

test("a learner the class removed is asked for a name again; the runs wait", async () => {
  const world = page({ runs: [run(1, 100)], membership: joined, answer: () => 401 });
  await world.learnerClass.start("");
  assert.equal(world.asking, true);
  assert.equal(world.db.get("class").token, "");
  assert.match(world.shown.at(-1), /no longer knows はな/);
  world.answer = () => 201;
  await world.learnerClass.send(); // nothing without a token
  assert.equal(sentIds(world).length, 1);
  await world.learnerClass.join("はな2");
  assert.equal(sentIds(world).length, 2);
});

test("no class, a broken link, or a name too long: nothing is sent", async () => {
  const none = page({ runs: [run(1, 100)] });
  await none.learnerClass.start("");
  await none.learnerClass.send();
  assert.deepEqual(none.posts, []);
  assert.deepEqual(none.shown, []);
  const broken = page({ runs: [run(1, 100)] });
  await broken.learnerClass.start(null);
  assert.deepEqual(broken.posts, []);
  assert.match(broken.shown[0], /holds no class's code/);
  const long = page();
  await long.learnerClass.start(code);
  await long.learnerClass.join("あ".repeat(14)); // 42 bytes
  await long.learnerClass.join("   ");
  assert.deepEqual(long.posts, []);
});
