// The settings in the page's address (?scale=2&keyboard=jis); ?args= is the menu's command
// line, as `rudo -101` is natively.

export const defaultSettings = Object.freeze({ scale: 0, keyboard: "", clockSeconds: null, picture: "", menuWords: [] });

// The menu's command line from the address: a few words, as a shell would pass them.
const largestMenuWords = 8;
const longestMenuWord = 64;
const largestScale = 16;
// Milliseconds stay exact in a double up to 2^53.
const largestClockSeconds = Math.floor(2 ** 53 / 1000);

// Each reader gives [field, value] or a string saying what to give instead.
const settings = [
  {
    name: "scale",
    read: (text) => (/^[0-9]{1,2}$/.test(text) && +text >= 1 && +text <= largestScale ? ["scale", +text] : `give a whole number from 1 to ${largestScale}`),
  },
  {
    name: "keyboard",
    read: (text) => (text === "jis" || text === "us" ? ["keyboard", text] : "give jis or us"),
  },
  {
    name: "picture",
    read: (text) => (text === "on" || text === "off" ? ["picture", text] : "give on or off"),
  },
  {
    name: "clock",
    read: (text) =>
      /^[0-9]{1,16}$/.test(text) && +text <= largestClockSeconds
        ? ["clockSeconds", +text]
        : `give a whole number of seconds since 1970, at most ${largestClockSeconds}`,
  },
  {
    name: "args",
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
  for (const { name, read: readOne } of settings) {
    if (!params.has(name)) continue;
    const text = params.get(name);
    const value = readOne(text);
    if (typeof value === "string") return { problem: `${name}=${text}: ${value}` };
    read[value[0]] = value[1];
  }
  return read;
}
