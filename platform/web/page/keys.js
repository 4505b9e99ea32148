// The host keys: the programs declare each key they know (its KeyboardEvent.code, the usage it
// reaches them as, and the shift or lock bit it holds), and read the presses from a queue, each
// with the shift state it was typed in.

// Browser shortcuts with CTRL or a system key on a letter, a digit or a zoom key (reload, new
// tab, larger text; + is SHIFT+; on a JIS keyboard) are left to the browser; the program still
// gets the key.
function isBrowserShortcut(event) {
  return event.metaKey || (event.ctrlKey && /^(Key[A-Z]|Digit[0-9]|Minus|Equal|Semicolon|NumpadAdd|NumpadSubtract)$/.test(event.code));
}

// The keys a control under the screen works with while it has the focus; every other key goes
// to the program, and the screen takes the focus back, so that typing on after choosing a file
// or pressing a button reaches the drill.
const controlKeys = {
  button: ["Enter", "NumpadEnter", "Space", "Tab"],
  select: ["ArrowUp", "ArrowDown", "Enter", "NumpadEnter", "Space", "Tab", "Escape"],
  a: ["Enter", "NumpadEnter", "Tab"],
};

// Firefox gives the separate カタカナ and ひらがな keys of some keyboards no code, only their
// key; they are taken as the codes Chromium gives them.
const codesOfUncodedKeys = new Map([["Katakana", "Lang3"], ["Hiragana", "Lang4"], ["HiraganaKatakana", "KanaMode"]]);

// A Mac's JIS keyboard has no kana lock key: its かな key switches kana on, its 英数 key off.
const kanaSwitches = new Map([["Lang1", true], ["Lang2", false]]);

const returnKeys = ["Enter", "NumpadEnter"];

// page: element(id), screen, layout and programs.
export function createKeys(page) {
  const keys = {
    table: new Map(), // KeyboardEvent.code: { usage, heldBit, lockBit }
    queue: [], // presses not yet read: { usage, state }
    held: 0,
    locks: 0,
    capsBit: 0,
    capsOn: false,

    declare(code, usage, heldBit, lockBit) {
      this.table.set(code, { usage, heldBit, lockBit });
      if (code === "CapsLock") this.capsBit = lockBit;
    },
    shiftState() {
      return this.held | this.locks | (this.capsOn ? this.capsBit : 0);
    },
    peek() {
      if (!this.queue.length) return -1;
      return (this.queue[0].usage << 8) | this.queue[0].state;
    },
    drop() {
      this.queue.shift();
    },
    // Keys let go while the page had no focus never send their keyup.
    releaseAll() {
      this.held = 0;
    },

    keyOf(event) {
      return this.table.get(event.code || codesOfUncodedKeys.get(event.key));
    },

    isOnControl(event) {
      const control = event.target instanceof Element && event.target.closest("button, select, input, a");
      if (!control) return false;
      const kept = controlKeys[control.localName];
      if (kept && !kept.includes(event.code)) {
        page.screen.canvas.focus();
        return false;
      }
      return true;
    },

    showLocks() {
      page.element("kana").textContent = this.locks ? "カナ" : "";
    },

    lockChanged() {
      this.showLocks();
      page.screen.showModifiers();
    },

    switchKana(event) {
      const kana = this.table.get("KanaMode");
      if (!kana) return;
      event.preventDefault();
      this.locks = kanaSwitches.get(event.code) ? this.locks | kana.lockBit : this.locks & ~kana.lockBit;
      this.lockChanged();
    },

    onKeyDown(event) {
      const handled = performance.now();
      if (this.isOnControl(event)) return;
      if (kanaSwitches.has(event.code)) {
        this.switchKana(event);
        return;
      }
      const key = this.keyOf(event);
      if (!key) return;
      if (!isBrowserShortcut(event)) event.preventDefault();
      page.layout.learn(event);
      if (event.getModifierState) this.capsOn = event.getModifierState("CapsLock");
      if (key.heldBit) {
        if (!(this.held & key.heldBit)) {
          this.held |= key.heldBit;
          page.screen.showModifiers();
        }
        return;
      }
      if (event.code === "CapsLock") return;
      if (key.lockBit) {
        if (!event.repeat) this.locks ^= key.lockBit;
        this.lockChanged();
        return;
      }
      // With no program running, RETURN starts the menu; the other keys are meant for nothing
      // and are not kept for the next program.
      if (page.programs.ended) {
        if (returnKeys.includes(event.code)) page.programs.startMenu();
        return;
      }
      this.queue.push({ usage: key.usage, state: this.shiftState() });
      page.screen.timing.keyTime = event.timeStamp;
      page.screen.timing.handlerTime = handled;
      page.programs.wake();
    },

    onKeyUp(event) {
      if (this.isOnControl(event)) return;
      const key = this.keyOf(event);
      if (!key) return;
      event.preventDefault();
      if (event.getModifierState) this.capsOn = event.getModifierState("CapsLock");
      if (this.held & key.heldBit) {
        this.held &= ~key.heldBit;
        page.screen.showModifiers();
      }
    },
  };
  return keys;
}
