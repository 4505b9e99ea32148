// The programs' modules, fetched and compiled once each: <name>.js (emscripten's factory,
// rudatype_<name>) and <name>.wasm, beside index.html.

function loadScript(name) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = `${name}.js`;
    script.onload = () => (window[`rudatype_${name}`] ? resolve(window[`rudatype_${name}`]) : reject(new Error(`${name}.js defines no program`)));
    script.onerror = () => reject(new Error(`cannot load ${name}.js`));
    document.head.append(script);
  });
}

async function compileWasm(name) {
  const response = fetch(`${name}.wasm`);
  if (WebAssembly.compileStreaming) {
    try {
      return await WebAssembly.compileStreaming(response);
    } catch (e) {
      // Served with another type than application/wasm: compile from the bytes.
    }
  }
  const answer = await fetch(`${name}.wasm`);
  if (!answer.ok) throw new Error(`cannot load ${name}.wasm: ${answer.status}`);
  return WebAssembly.compile(await answer.arrayBuffer());
}

// names: the programs built into the page.
export function createLoader(names) {
  const loads = new Map(); // name: Promise of { factory, wasm }
  return {
    // A failed load is tried again the next time.
    load(name) {
      if (!loads.has(name)) {
        const loading = Promise.all([loadScript(name), compileWasm(name)]).then(([factory, wasm]) => ({ factory, wasm }));
        loading.catch(() => loads.delete(name));
        loads.set(name, loading);
      }
      return loads.get(name);
    },

    // The module a program file of /bin stands for: the one of its name.
    ofPath(pathBytes) {
      const path = String.fromCharCode(...pathBytes);
      const match = /^\/bin\/([a-z]+)$/.exec(path);
      return match && names.includes(match[1]) ? match[1] : null;
    },
  };
}
