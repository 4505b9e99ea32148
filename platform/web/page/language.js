// The page's own words in the reader's language: English as index.html and the modules write
// them, Japanese when the browser's preferred language is Japanese (navigator.languages, or
// navigator.language, starting with "ja"). The 640 x 400 screen is the programs' and stays as
// they draw it.
//
// An element of index.html with data-text="NAME" takes the Japanese of NAME as its content (HTML
// of this table alone, with the <kbd> keys of the legend); data-label="NAME" takes it as its
// aria-label. The modules' own words go through pageText.

export const japaneseTexts = {
  legend: "このキーボードのキーと、それが出す PC-98 のキー",
  legendHere: "このキーボードで",
  legendPc98: "PC-98 のキー",
  legendKanaLock: "カナ(カナロック)",
  legendMac: "<kbd>かな</kbd> で入、<kbd>英数</kbd> で切(Mac)",
  legendHistoryKey: "メニューで <kbd>F1</kbd>",
  legendHistory: "f·1: 記録(あなたの履歴)",
  legendOr: "<kbd>End</kbd> か <kbd>F11</kbd>",
  legendKana: "<kbd>F12</kbd> か <kbd>カタカナ/ひらがな</kbd>",
  legendLesson:
    "レッスンで <kbd>Enter</kbd>(RETURN)を押すと始まります。<kbd>Shift</kbd> を押していると練習時間を、" +
    "<kbd>Ctrl</kbd> を押していると統計ファイルを尋ねます。<kbd>Esc</kbd>(ESC)で出ます。",
  keyboard: "キーボード",
  statisticsFile: "統計ファイル",
  download: "ダウンロード",
  downloadUtf8: "UTF-8 でダウンロード",
  load: "ファイルを読み込む…",
  downloadHistory: "履歴をダウンロード(CSV)",
};

// The sentences the modules write, by their English.
const japaneseSentences = {
  "(none yet)": "(まだありません)",
  "1 run kept": "1 回を保存",
  "%d runs kept": "%d 回を保存",
};

export function readerLanguage(languages) {
  const first = (languages || []).find((language) => typeof language === "string" && language !== "");
  return first && /^ja(-|$)/i.test(first) ? "ja" : "en";
}

// The page's language, from the browser's (fixed for the visit).
export const pageLanguage = readerLanguage(
  typeof navigator === "undefined" ? [] : navigator.languages?.length ? navigator.languages : [navigator.language],
);

// english in the language, with %d replaced by count.
export function pageText(english, count, language = pageLanguage) {
  const text = language === "ja" && japaneseSentences[english] ? japaneseSentences[english] : english;
  return count === undefined ? text : text.replace("%d", String(count));
}

// Puts the Japanese of every named text of root (the document) in place.
export function translatePage(root, language = pageLanguage) {
  if (language !== "ja") return;
  root.documentElement?.setAttribute("lang", "ja");
  for (const element of root.querySelectorAll("[data-text]")) {
    const text = japaneseTexts[element.dataset.text];
    if (text !== undefined) element.innerHTML = text;
  }
  for (const element of root.querySelectorAll("[data-label]")) {
    const text = japaneseTexts[element.dataset.label];
    if (text !== undefined) element.setAttribute("aria-label", text);
  }
}
