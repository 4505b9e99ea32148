// The statistics files under the screen: the list of the files kept, a download as written
// (Shift-JIS) or as UTF-8, and a file loaded back from the computer.

import { createCp932Encoder, decodeCp932 } from "./cp932.js";
import { historyCsv, historyFileName } from "./history.js";
import { pageText } from "./language.js";
import { sameBytes, whyNotKept } from "./storage.js";

export const homeFolder = "/home/web_user";
const largestLoadedFile = 4 * 1024 * 1024;
const utf8Suffix = ".utf-8.txt";

export function shownName(path) {
  return path.startsWith(homeFolder + "/") ? path.slice(homeFolder.length + 1) : path;
}

function offerDownload(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// page: element(id), say(text), screen, storage and programs.
export function createFiles(page) {
  const encodeCp932 = createCp932Encoder();
  return {
    show() {
      const { storage } = page;
      const list = page.element("file-list");
      const chosen = list.value;
      list.replaceChildren();
      for (const path of [...storage.files.keys()].sort()) list.append(new Option(shownName(path), path));
      if (chosen && storage.files.has(chosen)) list.value = chosen;
      const none = storage.files.size === 0;
      if (none) list.append(new Option(pageText("(none yet)"), ""));
      page.element("download").disabled = page.element("download-utf8").disabled = none;
      const runs = storage.runs.size;
      page.element("download-history").disabled = runs === 0;
      page.element("history-runs").textContent = runs === 1 ? pageText("1 run kept") : pageText("%d runs kept", runs);
      page.element("storage").textContent = storage.database
        ? ""
        : `The browser keeps no files for this page (${storage.problem}): a statistics file cannot be written.`;
    },

    download(asUtf8) {
      const path = page.element("file-list").value;
      const bytes = page.storage.files.get(path);
      if (!bytes) return;
      const name = shownName(path).replace(/^.*\//, "");
      if (asUtf8) offerDownload(new TextEncoder().encode(decodeCp932(bytes)), name + utf8Suffix, "text/plain;charset=utf-8");
      else offerDownload(bytes, name, "application/octet-stream");
      page.screen.canvas.focus();
    },

    // The learner's history as `rireki --csv` writes it, in UTF-8.
    downloadHistory() {
      const csv = historyCsv(page.storage.runs.values());
      offerDownload(new TextEncoder().encode(csv), historyFileName, "text/csv;charset=utf-8");
      page.screen.canvas.focus();
    },

    // A file a person loads back: the UTF-8 copy is turned into Shift-JIS again, under the name
    // it was downloaded from.
    async load(file) {
      page.screen.canvas.focus();
      if (file.size > largestLoadedFile) {
        page.say(`${file.name} is ${file.size} bytes; a statistics file of more than ${largestLoadedFile} bytes is not loaded.`);
        return;
      }
      let name = file.name;
      let bytes = new Uint8Array(await file.arrayBuffer());
      if (name.endsWith(utf8Suffix)) name = name.slice(0, -utf8Suffix.length);
      if (!name || name.startsWith(".") || name.includes("/")) {
        page.say(`${file.name}: not a name for a file here.`);
        return;
      }
      let text = null;
      try {
        text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
      } catch (e) {
        // Not UTF-8: Shift-JIS as the programs write it, kept as it is.
      }
      if (text !== null && /[^\x00-\x7f]/.test(text)) {
        const converted = encodeCp932(text);
        if (!converted) {
          page.say(`${file.name} holds characters that Shift-JIS does not have; it was not loaded.`);
          return;
        }
        bytes = converted;
      }
      const path = `${homeFolder}/${name}`;
      const old = page.storage.files.get(path);
      if (old && !sameBytes(old, bytes) && !confirm(`Replace ${name} (${old.length} bytes) by the file loaded (${bytes.length} bytes)?`)) return;
      try {
        await page.storage.keep(path, bytes, null);
      } catch (e) {
        page.say(`${name} was not loaded: the browser did not keep it (${whyNotKept(e)}).`);
        return;
      }
      page.programs.fileReplaced(path, bytes);
      page.element("file-list").value = path;
      page.say(`Loaded ${name} (${bytes.length} bytes).`);
    },
  };
}
