// What storage.js keeps files in, in the browser: IndexedDB for the files, localStorage for
// the notes of a page being left, a BroadcastChannel for the news to the other tabs.

const databaseName = "rudatype";
const databaseVersion = 1;
const storeName = "files";
const newsChannel = "rudatype-files";

function requestDone(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function transactionDone(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error || new Error("the browser stopped the write"));
  });
}

// Values come back as the browser stored them: bytes as a Uint8Array, a mark as itself.
function asStored(value) {
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  return value;
}

// Site data cleared, or the database deleted from another page: nothing more can be kept until
// the page is loaded again, and every write from now on fails.
export async function openIndexedDb(lost) {
  if (!globalThis.indexedDB) throw new Error("this browser has no IndexedDB");
  const request = indexedDB.open(databaseName, databaseVersion);
  request.onupgradeneeded = () => request.result.createObjectStore(storeName);
  const db = await requestDone(request);
  const gone = (why) => () => {
    db.close();
    lost(why);
  };
  db.onversionchange = gone("the page's storage was deleted");
  db.onclose = gone("the browser closed the page's storage");
  return {
    async readAll() {
      const store = db.transaction(storeName, "readonly").objectStore(storeName);
      const [keys, values] = await Promise.all([requestDone(store.getAllKeys()), requestDone(store.getAll())]);
      return keys.map((key, i) => [key, asStored(values[i])]);
    },
    async read(key) {
      const value = await requestDone(db.transaction(storeName, "readonly").objectStore(storeName).get(key));
      return value === undefined ? undefined : asStored(value);
    },
    update(keys, decide) {
      const transaction = db.transaction(storeName, "readwrite");
      const store = transaction.objectStore(storeName);
      const values = new Map();
      let unread = keys.length;
      for (const key of keys) {
        const reading = store.get(key);
        reading.onsuccess = () => {
          values.set(key, reading.result === undefined ? undefined : asStored(reading.result));
          if (--unread) return;
          for (const [written, value] of decide(values)) {
            if (value === undefined) store.delete(written);
            else store.put(value, written);
          }
        };
      }
      return transactionDone(transaction);
    },
  };
}

// localStorage as storage.js takes its notes; each call throws where the browser refuses it.
export const localNotes = {
  names: () => Object.keys(localStorage),
  getItem: (name) => localStorage.getItem(name),
  setItem: (name, value) => localStorage.setItem(name, value),
  removeItem: (name) => localStorage.removeItem(name),
};

// The news of a file kept: its path, and the bytes kept for the pages of earlier versions,
// which take them as they come.
export function broadcastNews() {
  if (!globalThis.BroadcastChannel) return { post() {}, listen() {} };
  const channel = new BroadcastChannel(newsChannel);
  return {
    post: (path, bytes) => channel.postMessage({ path, bytes }),
    listen(heard) {
      channel.onmessage = (event) => heard(event.data.path, event.data.bytes);
    },
  };
}

// A name no other note has, in this tab or another.
export function newNoteId() {
  if (globalThis.crypto && crypto.randomUUID) return crypto.randomUUID();
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
}
