// The page's words in Japanese when the browser's language is: every text index.html names has
// its Japanese, the language is taken from the browser's first choice, and the modules'
// sentences come in either language.
//
// Usage: node --test tests/web/page_language_test.mjs

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";

import { japaneseTexts, pageText, readerLanguage } from "../../platform/web/page/language.js";

const page = readFileSync(new URL("../../platform/web/page/index.html", import.meta.url), "utf8");

test("every named text of the page has its Japanese, and every Japanese text a place", () => {
  const named = [...page.matchAll(/data-(?:text|label)="([^"]+)"/g)].map((m) => m[1]);
  assert.ok(named.length >= 10, "the legend and the controls are named");
  for (const name of named) assert.ok(japaneseTexts[name], `${name} has no Japanese`);
  for (const name of Object.keys(japaneseTexts)) assert.ok(named.includes(name), `${name} is named nowhere in index.html`);
  // The legend's keys stay keys in Japanese: each <kbd> of an English text is in its Japanese.
  for (const m of page.matchAll(/data-text="([^"]+)">(.*?)<\/(?:td|th|p|span|button)>/gs)) {
    const keys = (text) => [...text.matchAll(/<kbd>([^<]*)<\/kbd>/g)].map((k) => k[1]).sort();
    assert.deepEqual(keys(japaneseTexts[m[1]]), keys(m[2]), `${m[1]} keeps its keys`);
  }
});

test("the language is the browser's first choice", () => {
  const table = [
    [["ja"], "ja"],
    [["ja-JP", "en-US"], "ja"],
    [["JA-jp"], "ja"],
    [["en-US", "ja"], "en"],
    [["jam"], "en"],
    [[""], "en"],
    [[], "en"],
    [undefined, "en"],
  ];
  for (const [languages, expected] of table) assert.equal(readerLanguage(languages), expected, String(languages));
});

test("the modules' sentences in either language", () => {
  assert.equal(pageText("1 run kept", undefined, "ja"), "1 回を保存");
  assert.equal(pageText("%d runs kept", 12, "ja"), "12 回を保存");
  assert.equal(pageText("%d runs kept", 12, "en"), "12 runs kept");
  assert.equal(pageText("(none yet)", undefined, "ja"), "(まだありません)");
  assert.equal(pageText("a sentence of no table", undefined, "ja"), "a sentence of no table");
});
