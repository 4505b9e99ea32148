// The learner's history as the page keeps it: one entry a run in the page's storage (storage.js),
// with the fields the history database keeps and the CSV rows that `rireki --csv` writes for the
// run (made by the program, history/web/history_web.cpp). A run crosses between the program and
// the page as its fields in a fixed order, each as its length in bytes, a colon and the bytes.

export const csvHeader = "started,program,lesson,layout,character,asked,right,right_ms,seconds,keys";
export const historyFileName = "history.csv";

// The fields in the order the program gives them; the numbers are kept as numbers.
const fieldNames = ["id", "started_utc", "utc_offset_minutes", "program", "lesson", "layout", "seconds", "keys", "characters", "csv_rows"];
const numberFields = new Set(["started_utc", "utc_offset_minutes", "seconds", "keys"]);
const colon = 0x3a;
const mostLengthDigits = 9;

// A run from the program's fields; null when they are not one whole run.
export function runOfFields(bytes) {
  const decoder = new TextDecoder();
  const run = {};
  let at = 0;
  for (const name of fieldNames) {
    const end = bytes.indexOf(colon, at);
    const digits = end < 0 ? "" : decoder.decode(bytes.subarray(at, end));
    if (!/^[0-9]+$/.test(digits) || digits.length > mostLengthDigits) return null;
    const length = Number(digits);
    if (end + 1 + length > bytes.length) return null;
    const text = decoder.decode(bytes.subarray(end + 1, end + 1 + length));
    at = end + 1 + length;
    if (numberFields.has(name)) {
      if (!/^[-+0-9.eE]+$/.test(text) || !Number.isFinite(Number(text))) return null;
      run[name] = Number(text);
    } else {
      run[name] = text;
    }
  }
  if (at !== bytes.length || !run.id) return null;
  return run;
}

// Whether a value read back (the database, a note, another tab) is a run as keepRun keeps it.
export function isRun(value) {
  return Boolean(value) && typeof value === "object" && typeof value.id === "string" && value.id !== "" &&
    fieldNames.every((name) => typeof value[name] === (numberFields.has(name) ? "number" : "string"));
}

// In the order they started, as the database gives them; among runs of one start, in the order
// they were kept, then by id, so that every tab sees one order.
export function inStartOrder(runs) {
  return [...runs].sort((a, b) => a.started_utc - b.started_utc || (a.kept_ms || 0) - (b.kept_ms || 0) ||
    (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

// The runs for the program, in start order, one after the other.
export function fieldsOfRuns(runs) {
  const encoder = new TextEncoder();
  const pieces = [];
  for (const run of inStartOrder(runs)) {
    for (const name of fieldNames) {
      const bytes = encoder.encode(String(run[name]));
      pieces.push(encoder.encode(`${bytes.length}:`), bytes);
    }
  }
  const all = new Uint8Array(pieces.reduce((n, piece) => n + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    all.set(piece, at);
    at += piece.length;
  }
  return all;
}

// The history as `rireki --csv` writes it: the header, then each run's rows in start order.
export function historyCsv(runs) {
  return `${csvHeader}\n${inStartOrder(runs).map((run) => run.csv_rows).join("")}`;
}
