// The settings in the page's address: each under the name of its environment variable and
// under its short name of earlier links, refused with what to give instead.
//
// Usage: node --test tests/web/page_settings_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { defaultSettings, readSettings } from "../../platform/web/page/settings.js";

const read = (query) => readSettings(new URLSearchParams(query));

test("each setting under either name", () => {
  const table = [
    ["", {}],
    ["RUDATYPE_SCALE=2", { scale: 2 }],
    ["scale=16", { scale: 16 }],
    ["RUDATYPE_KEYBOARD=jis", { keyboard: "jis" }],
    ["keyboard=us", { keyboard: "us" }],
    ["RUDATYPE_KEYBOARD_PICTURE=off", { picture: "off" }],
    ["picture=on", { picture: "on" }],
    ["RUDATYPE_CLOCK=741880980", { clockSeconds: 741880980 }],
    ["clock=0", { clockSeconds: 0 }],
    ["args=-101%20x", { menuWords: ["-101", "x"] }],
    ["scale=3&RUDATYPE_SCALE=3", { scale: 3 }],
    ["RUDATYPE_SCALE=1&RUDATYPE_KEYBOARD=jis&RUDATYPE_CLOCK=5&args=-101", { scale: 1, keyboard: "jis", clockSeconds: 5, menuWords: ["-101"] }],
    // Parameters that are none of the page's are left to whoever added them.
    ["utm_source=mail&scale=1", { scale: 1 }],
  ];
  for (const [query, settings] of table) assert.deepEqual(read(query), { ...defaultSettings, ...settings }, query);
});

test("a setting that cannot work is named, as it was given, with what to give", () => {
  const table = [
    ["RUDATYPE_SCALE=0", "RUDATYPE_SCALE=0: give a whole number from 1 to 16"],
    ["scale=17", "scale=17: give a whole number from 1 to 16"],
    ["scale=", "scale=: give a whole number from 1 to 16"],
    ["RUDATYPE_KEYBOARD=dvorak", "RUDATYPE_KEYBOARD=dvorak: give jis or us"],
    ["picture=maybe", "picture=maybe: give on or off"],
    ["RUDATYPE_CLOCK=-5", "RUDATYPE_CLOCK=-5: give a whole number of seconds since 1970, at most 9007199254740"],
    ["clock=9007199254741", "clock=9007199254741: give a whole number of seconds since 1970, at most 9007199254740"],
    ["args=-101%00", "args=-101\x00: give the menu's words in printable ASCII, at most 8 of at most 64 characters"],
    ["args=1%202%203%204%205%206%207%208%209", "args=1 2 3 4 5 6 7 8 9: give the menu's words in printable ASCII"],
    ["RUDATYPE_SCALE=2&scale=3", "RUDATYPE_SCALE=2 and scale=3 set one setting twice: give RUDATYPE_SCALE once"],
    ["RUDATYPE_SCALES=2", "RUDATYPE_SCALES: no setting of the page; give RUDATYPE_SCALE, RUDATYPE_KEYBOARD, RUDATYPE_KEYBOARD_PICTURE, RUDATYPE_CLOCK"],
    ["RUDATYPE_DISPLAY=window", "RUDATYPE_DISPLAY: no setting of the page"],
  ];
  for (const [query, problem] of table) {
    const settings = read(query);
    assert.ok(settings.problem && settings.problem.startsWith(problem), `${query}: ${JSON.stringify(settings)}`);
  }
});
