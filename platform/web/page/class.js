// The learner's class, for a page opened from the class server's join link: the server sends
// /join/CODE to /?class=CODE, the page asks the learner's name once, joins, and keeps the token
// in the page's storage. From then on every run the history keeps goes to the server too, with
// its id, so that a second send is harmless; a run not answered for stays unsent (no mark) and
// goes at the next start or run. Sending never holds up the drill, and what went wrong is shown
// once, quietly, beside the files.
//
// In the page's database: the membership under "class" ({ code, learner, token }), and a mark
// for each run the class has, under "class-sent:CODE:ID".

import { inStartOrder } from "./history.js";

const membershipKey = "class";
const sentKeyPrefix = "class-sent:";
const joinCodePattern = /^[2-9A-Z]{8}$/;
// As the server's bound on a learner's name.
const nicknameMaxBytes = 40;
// A request the server has not answered by then is given up; the run goes at the next send.
const requestTimeoutMs = 10000;
// Answers after which a run is never sent again: stored (201), there already (200), or refused
// for good (400: not a run; 409: an id of another learner's).
const answeredStatuses = new Set([200, 201, 400, 409]);
const learnerUnknownStatus = 401;

const sentKey = (code, id) => `${sentKeyPrefix}${code}:${id}`;

// The class's join code in the page's address (URLSearchParams): "" when none, null when the
// address gives one that cannot be a code.
export function joinCodeOf(params) {
  if (!params.has("class")) return "";
  const code = params.get("class");
  return joinCodePattern.test(code) ? code : null;
}

// A time as the history writes it for people: 1993-07-05T23:03:00+09:00.
function startedText(startedUtc, offsetMinutes) {
  const two = (n) => String(n).padStart(2, "0");
  const local = new Date((startedUtc + offsetMinutes * 60) * 1000);
  const offset = Math.abs(offsetMinutes);
  return `${String(local.getUTCFullYear()).padStart(4, "0")}-${two(local.getUTCMonth() + 1)}-${two(local.getUTCDate())}` +
    `T${two(local.getUTCHours())}:${two(local.getUTCMinutes())}:${two(local.getUTCSeconds())}` +
    `${offsetMinutes < 0 ? "-" : "+"}${two(Math.floor(offset / 60))}:${two(offset % 60)}`;
}

// A run of the page's history (history.js) as the class server reads one, the form `rireki
// --json` writes: the characters from the database's arrays [character, asked, right,
// right_ms, [[instead, count], …]].
export function runJson(run) {
  const characters = JSON.parse(run.characters).map(([character, asked, right, rightMs, instead]) => ({
    character, asked, right, right_ms: rightMs, instead: Object.fromEntries(instead),
  }));
  return JSON.stringify({
    id: run.id, started: startedText(run.started_utc, run.utc_offset_minutes), started_utc: run.started_utc,
    utc_offset_minutes: run.utc_offset_minutes, program: run.program, lesson: run.lesson, layout: run.layout,
    seconds: run.seconds, keys: run.keys, characters,
  });
}

// database: storage.js's (update(keys, decide)); runs() the history's runs; fetch as the
// browser's; show(text) the class's line on the page; ask(asking) shows or hides the form that
// asks the learner's name.
export function createClass({ database, runs, fetch, show, ask }) {
  const post = async (path, body, headers) => {
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), requestTimeoutMs);
    try {
      return await fetch(path, { method: "POST", body, headers, signal: stop.signal });
    } finally {
      clearTimeout(timer);
    }
  };
  const read = async (keys) => {
    let values = new Map();
    await database().update(keys, (read) => {
      values = read;
      return [];
    });
    return values;
  };
  const errorOf = async (answer) => {
    try {
      const body = await answer.json();
      if (body && typeof body.error === "string") return body.error;
    } catch (e) {
      // Not the server's JSON: its status says it.
    }
    return `it answered ${answer.status}`;
  };

  const learnerClass = {
    membership: null, // { code, learner, token } once joined
    code: "", // the class of the address, or of the membership kept
    sending: null, // the send under way
    joining: null, // the join under way
    again: false, // a run was kept while a send was under way
    problem: "", // what is shown, so that a failure is shown once

    say(text) {
      if (text === this.problem) return;
      this.problem = text;
      show(text);
    },

    // At the page's start, the storage open: the class of the address, else the one kept.
    async start(codeFromAddress) {
      if (codeFromAddress === null) return this.say("The class link of this page holds no class's code.");
      if (!database()) {
        if (codeFromAddress) this.say("This page cannot join the class: the browser keeps nothing for it.");
        return;
      }
      const kept = (await read([membershipKey])).get(membershipKey);
      const keptOne = kept && typeof kept.code === "string" && typeof kept.token === "string" ? kept : null;
      this.code = codeFromAddress || (keptOne ? keptOne.code : "");
      if (!this.code) return;
      if (keptOne && keptOne.code === this.code && keptOne.token) {
        this.membership = keptOne;
        this.say(`In the class as ${keptOne.learner}.`);
        return this.send();
      }
      ask(true);
      this.say(`Give your name to join the class (${this.code}); your runs are kept here meanwhile.`);
    },

    // The learner's name from the form: joins, then sends what the history holds. A second
    // press of the button while the first join is under way is the same join.
    join(learner) {
      if (!this.joining) this.joining = this.joinAs(learner).finally(() => (this.joining = null));
      return this.joining;
    },

    async joinAs(learner) {
      const name = learner.trim();
      if (!name || new TextEncoder().encode(name).length > nicknameMaxBytes)
        return this.say(`Your name in the class: 1 to ${nicknameMaxBytes} bytes (about ${nicknameMaxBytes / 3} kana).`);
      let answer;
      try {
        answer = await post(`/join/${this.code}`, new URLSearchParams({ learner: name }),
          { "Content-Type": "application/x-www-form-urlencoded" });
      } catch (e) {
        return this.say("The class server did not answer the join; try again later. Your runs are kept here.");
      }
      if (answer.status !== 201) return this.say(`Could not join the class: ${await errorOf(answer)}.`);
      const body = await answer.json().catch(() => null);
      if (!body || typeof body.token !== "string") return this.say("The class server's answer to the join was not understood.");
      const membership = { code: this.code, learner: name, token: body.token };
      try {
        await database().update([membershipKey], () => [[membershipKey, membership]]);
      } catch (e) {
        // Joined for this visit only: the next visit asks the name again.
        this.say(`In the class as ${name}, but the browser did not keep it: ${e && e.message ? e.message : e}.`);
      }
      this.membership = membership;
      ask(false);
      this.say(`In the class as ${name}.`);
      return this.send();
    },

    // Sends every run without a mark, oldest first; a send asked for meanwhile follows it.
    send() {
      if (!this.membership || !database()) return Promise.resolve();
      if (this.sending) {
        this.again = true;
        return this.sending;
      }
      this.sending = (async () => {
        try {
          do {
            this.again = false;
            await this.sendUnsent();
          } while (this.again && this.membership);
        } catch (e) {
          this.say(`Runs are kept here, not yet sent to the class: ${e && e.message ? e.message : e}.`);
        } finally {
          this.sending = null;
        }
      })();
      return this.sending;
    },

    async sendUnsent() {
      const { code, token, learner } = this.membership;
      const all = inStartOrder(runs());
      const marks = await read(all.map((run) => sentKey(code, run.id)));
      const unsent = all.filter((run) => !marks.get(sentKey(code, run.id)));
      for (const run of unsent) {
        let answer;
        try {
          answer = await post("/runs", runJson(run), { Authorization: `Bearer ${token}`, "Content-Type": "application/json" });
        } catch (e) {
          return this.say("The class server does not answer; runs are kept here and sent later.");
        }
        if (answer.status === learnerUnknownStatus) {
          this.membership = null;
          await database().update([membershipKey], () => [[membershipKey, { code, learner, token: "" }]]);
          ask(true);
          return this.say(`The class no longer knows ${learner}: give a name to join again. Runs are kept here.`);
        }
        if (!answeredStatuses.has(answer.status))
          return this.say(`The class server gave ${answer.status}; runs are kept here and sent later.`);
        if (answer.status === 400 || answer.status === 409) this.say(`The class refused a run: ${await errorOf(answer)}.`);
        const key = sentKey(code, run.id);
        await database().update([key], () => [[key, true]]);
      }
      // What went wrong before is over once every run is sent.
      if (unsent.length && !this.problem.startsWith("In the class") && !this.problem.startsWith("The class refused"))
        this.say(`In the class as ${learner}; every run sent.`);
    },
  };
  return learnerClass;
}
