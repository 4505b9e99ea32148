// The host keyboard's layout, JIS or US: told by the address (RUDATYPE_KEYBOARD) or the page's
// choice, which is remembered, else read from the browser or guessed.

const hostLayoutUs = 0;
const hostLayoutJis = 1;
const rememberedName = "rudatype.keyboard";

// Keys whose characters tell the two layouts apart: their code, the characters they give on a
// JIS keyboard, without and with SHIFT, and those on a US keyboard.
const layoutClues = new Map([["BracketLeft", ["@`", "[{"]], ["Equal", ["^~", "=+"]], ["Quote", [":*", "'\""]]]);

// The layout and whether it is only guessed. The JIS keyboard has @ on the key right of P.
// Where the browser cannot tell (Firefox), a Japanese browser is taken to have a JIS keyboard
// until a key shows otherwise.
async function detectLayout() {
  try {
    if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
      const map = await navigator.keyboard.getLayoutMap();
      if (map.size) return [map.get("BracketLeft") === "@" ? "jis" : "us", false];
    }
  } catch (e) {
    // Not allowed here: fall back on the language.
  }
  return [(navigator.language || "").startsWith("ja") ? "jis" : "us", true];
}

// page: element(id), say(text) and screen.
export function createLayout(page) {
  return {
    value: "us",
    guessed: false, // neither told (address, the page's choice) nor read from the browser

    // The number the programs know the layout by (web_page.h).
    hostLayout() {
      return this.value === "jis" ? hostLayoutJis : hostLayoutUs;
    },

    async choose(forced) {
      let remembered = null;
      try {
        remembered = localStorage.getItem(rememberedName);
      } catch (e) {
        // Storage refused: the choice is not remembered.
      }
      if (forced) this.value = forced;
      else if (remembered === "jis" || remembered === "us") this.value = remembered;
      else [this.value, this.guessed] = await detectLayout();
      page.element("layout").value = this.value;
    },

    remember(value) {
      this.value = value;
      this.guessed = false;
      try {
        localStorage.setItem(rememberedName, value);
      } catch (e) {
        page.say("The browser keeps no settings for this page: the keyboard is chosen for this visit only.");
      }
    },

    // A guessed layout is set right by the first key whose character shows the real one.
    learn(event) {
      const clue = this.guessed && layoutClues.get(event.code);
      if (!clue || event.key.length !== 1) return;
      this.guessed = false;
      const learned = clue[0].includes(event.key) ? "jis" : clue[1].includes(event.key) ? "us" : this.value;
      if (learned === this.value) return;
      this.value = page.element("layout").value = learned;
      page.screen.showModifiers();
    },
  };
}
