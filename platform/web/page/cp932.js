// Shift-JIS as the programs write it (code page 932), to text and back.

// The browser's decoder follows the JIS table for a few signs where code page 932 has the
// full-width forms; these are set right.
const cp932Differences = new Map([
  ["\u2212", "\uFF0D"], ["\u301C", "\uFF5E"], ["\u2016", "\u2225"],
  ["\u00A2", "\uFFE0"], ["\u00A3", "\uFFE1"], ["\u00AC", "\uFFE2"],
]);

export function decodeCp932(bytes, fatal = false) {
  const text = new TextDecoder("shift_jis", { fatal }).decode(bytes);
  return text.replace(/[\u2212\u301C\u2016\u00A2\u00A3\u00AC]/g, (c) => cp932Differences.get(c));
}

// A program's file name (code page 932) as the page's file system names the file, the same
// characters the file list shows and a download is named by; null for bytes that are no code
// page 932 text, which the program is then refused, as if it could not open such a name.
export function fileName(bytes) {
  try {
    return decodeCp932(bytes, true);
  } catch (e) {
    return null;
  }
}

// Characters to their code page 932 bytes, from the decoder.
function encodingTable() {
  const table = new Map();
  const decoder = new TextDecoder("shift_jis");
  for (let b = 0; b < 0x80; ++b) table.set(String.fromCharCode(b), [b]);
  for (let b = 0xa1; b <= 0xdf; ++b) table.set(decoder.decode(new Uint8Array([b])), [b]);
  for (let lead = 0x81; lead <= 0xfc; ++lead) {
    if (lead > 0x9f && lead < 0xe0) continue;
    for (let trail = 0x40; trail <= 0xfc; ++trail) {
      if (trail === 0x7f) continue;
      const c = decodeCp932(new Uint8Array([lead, trail]));
      if (c.length === 1 && c !== "\uFFFD" && !table.has(c)) table.set(c, [lead, trail]);
    }
  }
  return table;
}

// The text in code page 932, or null where it holds a character code page 932 has not. The
// table is built on the first call and kept: one for the page.
export function createCp932Encoder() {
  let table = null;
  return (text) => {
    table = table || encodingTable();
    const out = [];
    for (const c of text) {
      const bytes = table.get(c);
      if (!bytes) return null;
      out.push(...bytes);
    }
    return new Uint8Array(out);
  };
}
