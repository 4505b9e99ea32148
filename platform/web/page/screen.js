// The two canvases: the screen the programs draw (640 x 400) and the keyboard picture under
// it, each at a whole scale of device pixels, with the key legend and the controls under them
// or beside them.

export const screenWidth = 640;
export const screenHeight = 400;
const textRows = 25;
const textRowHeight = 16;
const keyboardHeight = 212;
const pageMargin = 24; // the page's padding, the gap between its parts and some room to spare

// page: element(id), and programs.wake() once the programs run.
export function createScreen(page) {
  const canvas = page.element("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const keyboardCanvas = page.element("keyboard");
  const keyboardContext = keyboardCanvas.getContext("2d", { alpha: false });

  const screen = {
    canvas,
    forcedScale: 0,
    // For the benchmark: each key from its event's time stamp (when the browser took it) and
    // from the moment the page's handler ran to the end of the canvas draw it caused.
    timing: {
      firstFrameMs: null, keyToCanvasMs: [], handlerToCanvasMs: [], handOverMs: [],
      keyTime: null, handlerTime: null, handOverStart: null, frames: 0,
    },

    // changedRows: bit n for text row n (counted from 0); each run of them is put on its own.
    present(module, pointer, changedRows) {
      const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, screenWidth * screenHeight * 4);
      const image = new ImageData(pixels, screenWidth, screenHeight);
      for (let row = 0; row < textRows; ++row) {
        if (!(changedRows & (1 << row))) continue;
        const first = row;
        while (row + 1 < textRows && changedRows & (1 << (row + 1))) ++row;
        context.putImageData(image, 0, 0, 0, first * textRowHeight, screenWidth, (row - first + 1) * textRowHeight);
      }
      const now = performance.now();
      const timing = this.timing;
      ++timing.frames;
      if (timing.firstFrameMs === null) timing.firstFrameMs = now;
      if (timing.keyTime !== null) {
        timing.keyToCanvasMs.push(now - timing.keyTime);
        timing.handlerToCanvasMs.push(now - timing.handlerTime);
      }
      if (timing.handOverStart !== null) timing.handOverMs.push(now - timing.handOverStart);
      timing.keyTime = timing.handlerTime = timing.handOverStart = null;
    },

    // The keyboard picture, shown from the first one a program sends, at the scale fit gives.
    presentKeyboard(module, pointer) {
      const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, screenWidth * keyboardHeight * 4);
      keyboardContext.putImageData(new ImageData(pixels, screenWidth, keyboardHeight), 0, 0);
      if (keyboardCanvas.hidden) {
        keyboardCanvas.hidden = false;
        this.fit();
      }
    },

    // The screen at the largest whole scale, in device pixels, at which it fits with the
    // keyboard picture under it at scale 1 or more; the picture at the screen's scale where that
    // fits too, else at the largest whole scale that does (centred under the screen). At one
    // scale for both, a screen with room for twice its size would fall to its own. The key
    // legend, the controls and the messages stand under the two, or beside them where that
    // gives them larger scales.
    fit() {
      const ratio = window.devicePixelRatio || 1;
      const pictureRows = keyboardCanvas.hidden ? 0 : keyboardHeight;
      const room = ([width, height]) => Math.min((width * ratio) / screenWidth, (height * ratio - pictureRows) / screenHeight);
      const screenFits = (space) => Math.floor(room(space));
      const pictureFits = ([width, height], scale) =>
        Math.min(scale, Math.max(1, Math.floor(Math.min((width * ratio) / screenWidth, (height * ratio - screenHeight * scale) / keyboardHeight))));
      const main = document.querySelector("main");
      const side = page.element("side");
      main.classList.remove("beside");
      const under = [innerWidth - pageMargin, innerHeight - side.offsetHeight - pageMargin];
      main.classList.add("beside");
      const beside = [innerWidth - side.offsetWidth - pageMargin, innerHeight - pageMargin];
      const scales = (space) => [screenFits(space), pictureFits(space, Math.max(1, screenFits(space)))];
      const [underScales, besideScales] = [scales(under), scales(beside)];
      // Where neither leaves room for scale 1, the one that leaves more of the page in view.
      const besideChosen = besideScales[0] > underScales[0] ||
        (besideScales[0] === underScales[0] && (besideScales[1] > underScales[1] || (besideScales[0] === 0 && room(beside) > room(under))));
      main.classList.toggle("beside", besideChosen);
      const chosen = besideChosen ? beside : under;
      const scale = this.forcedScale || Math.max(1, screenFits(chosen));
      const pictureScale = pictureFits(chosen, scale);
      for (const [shown, rows, shownScale] of [[canvas, screenHeight, scale], [keyboardCanvas, keyboardHeight, pictureScale]]) {
        shown.style.width = `${(screenWidth * shownScale) / ratio}px`;
        shown.style.height = `${(rows * shownScale) / ratio}px`;
      }
    },

    // The keyboard picture shows the host keyboard, the held keys and the locks: the program,
    // which draws it, is woken to draw them anew.
    showModifiers() {
      if (!keyboardCanvas.hidden) page.programs.wake();
    },

    // Over the screen: why no program runs, with the offer to start the menu (again) where it can.
    showOver(text, restartable) {
      page.element("screen-message-text").textContent = text;
      page.element("restart-offer").hidden = !restartable;
      page.element("screen-message").hidden = false;
    },

    hideOver() {
      page.element("screen-message").hidden = true;
    },
  };
  return screen;
}
