// The runs of the learner's history as they cross between a program and the page (history.js):
// the fields of a run read back as given, a damaged run refused, and the runs in start order
// for the program and for the CSV download.
//
// Usage: node --test tests/web/history_fields_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { csvHeader, fieldsOfRuns, historyCsv, inStartOrder, isRun, runOfFields } from "../../platform/web/page/history.js";

const encode = (text) => new TextEncoder().encode(text);

// The fields as history_web.cpp writes them: each its length in bytes, a colon and the bytes.
function fields(values) {
  return values.map((value) => `${encode(String(value)).length}:${value}`).join("");
}

const run = {
  id: "0123456789abcdef0123456789abcdef", started_utc: 741880980, utc_offset_minutes: -210, program: "romaji",
  lesson: "かな, \"第一\"\n課", layout: "101", seconds: 95.125, keys: 1234567890123,
  characters: '[["ｖ",2,1,480,[["ｑ",1]]],["■",1,0,0,[]]]',
  csv_rows: '1993-07-05T10:33:00-03:30,romaji,"かな, ""第一""\n課",101,ｖ,2,1,480,95.125,1234567890123\n',
};
const order = ["id", "started_utc", "utc_offset_minutes", "program", "lesson", "layout", "seconds", "keys", "characters", "csv_rows"];

test("a run's fields read back as the program gave them, and go back to it the same", () => {
  const given = encode(fields(order.map((name) => run[name])));
  const read = runOfFields(given);
  assert.deepEqual(read, run);
  assert.ok(isRun(read));
  assert.deepEqual(fieldsOfRuns([read]), given);
});

test("fields that are not one whole run are refused", () => {
  const whole = order.map((name) => run[name]);
  const table = [
    ["a field missing", fields(whole.slice(0, -1))],
    ["bytes after the run", fields(whole) + "0:"],
    ["a length past the end", fields(whole).replace(/\d+:[^:]*$/, "999:x")],
    ["a length that is no number", "x:" + fields(whole)],
    ["no id", fields(["", ...whole.slice(1)])],
    ["a start that is no number", fields([run.id, "soon", ...whole.slice(2)])],
    ["seconds that are not finite", fields([...whole.slice(0, 6), "Infinity", ...whole.slice(7)])],
    ["nothing", ""],
  ];
  for (const [what, text] of table) assert.equal(runOfFields(encode(text)), null, what);
  for (const value of [null, "run", { ...run, keys: "2" }, { ...run, id: "" }, { ...run, csv_rows: undefined }])
    assert.equal(isRun(value), false, JSON.stringify(value));
});

test("runs in start order, runs of one start in the order kept; the CSV follows it", () => {
  const at = (id, started_utc, kept_ms) => ({ ...run, id, started_utc, kept_ms, csv_rows: `${id}\n` });
  const runs = [at("late", 300, 1), at("second", 200, 9), at("first", 200, 5), at("b", 100, 7), at("a", 100, 7)];
  assert.deepEqual(inStartOrder(runs).map((r) => r.id), ["a", "b", "first", "second", "late"]);
  assert.equal(historyCsv(runs), `${csvHeader}\na\nb\nfirst\nsecond\nlate\n`);
  assert.equal(historyCsv([]), `${csvHeader}\n`);
  const given = fieldsOfRuns(runs);
  assert.ok(given.length > 0 && runOfFields(given) === null, "runs one after the other are no one run");
});
