// The settings in the page's address, named as the programs' environment variables are
// (?RUDATYPE_SCALE=2&RUDATYPE_KEYBOARD=jis), each also under the short name of earlier links
// (?scale=2). ?args= is no setting but the menu's command line, as `rudo -101` is natively.

export const defaultSettings = Object.freeze({ scale: 0, keyboard: "", clockSeconds: null, picture: "", menuWords: [] });

// The menu's command line from the address: a few words, as a shell would pass them.
const largestMenuWords = 8;
const longestMenuWord = 64;
const largestScale = 16;
// Milliseconds stay exact in a double up to 2^53.
const largestClockSeconds = Math.floor(2 ** 53 / 1000);
const settingPrefix = "RUDATYPE_";

// Each reader gives [field, value] or a string saying what to give instead.
const settings = [
  {
    name: "RUDATYPE_SCALE", alias: "scale",
    read: (text) => (/^[0-9]{1,2}$/.test(text) && +text >= 1 && +text <= largestScale ? ["scale", +text] : `give a whole number from 1 to ${largestScale}`),
  },
  {
    name: "RUDATYPE_KEYBOARD", alias: "keyboard",
    read: (text) => (text === "jis" || text === "us" ? ["keyboard", text] : "give jis or us"),
  },
  {
    name: "RUDATYPE_KEYBOARD_PICTURE", alias: "picture",
    read: (text) => (text === "on" || text === "off" ? ["picture", text] : "give on or off"),
  },
  {
    name: "RUDATYPE_CLOCK", alias: "clock",
    read: (text) =>
      /^[0-9]{1,16}$/.test(text) && +text <= largestClockSeconds
        ? ["clockSeconds", +text]
        : `give a whole number of seconds since 1970, at most ${largestClockSeconds}`,
  },
  {
    name: "args", alias: null,
    read(text) {
      const words = text.split(" ").filter(Boolean);
      if (!/^[\x21-\x7e ]*$/.test(text) || words.length > largestMenuWords || words.some((w) => w.length > longestMenuWord))
        return `give the menu's words in printable ASCII, at most ${largestMenuWords} of at most ${longestMenuWord} characters`;
      return ["menuWords", words];
    },
  },
];

// The settings of the address (URLSearchParams), or { problem } saying what is wrong with one.
export function readSettings(params) {
  const read = { ...defaultSettings };
  for (const [name] of params) {
    if (name.startsWith(settingPrefix) && !settings.some((setting) => setting.name === name))
      return { problem: `${name}: no setting of the page; give ${settings.filter((s) => s.alias).map((s) => s.name).join(", ")}` };
  }
  for (const { name, alias, read: readOne } of settings) {
    const given = [name, alias].filter((spelling) => spelling && params.has(spelling));
    if (!given.length) continue;
    const texts = given.map((spelling) => params.get(spelling));
    if (texts.some((text) => text !== texts[0]))
      return { problem: `${given.map((spelling, i) => `${spelling}=${texts[i]}`).join(" and ")} set one setting twice: give ${name} once` };
    const value = readOne(texts[0]);
    if (typeof value === "string") return { problem: `${given[0]}=${texts[0]}: ${value}` };
    read[value[0]] = value[1];
  }
  return read;
}
