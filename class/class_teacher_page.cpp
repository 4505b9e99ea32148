// Plain HTML and a little script, readable on a phone. Everything a learner chose (their name)
// reaches the page through textContent, never as markup.
#include "class/class_teacher_page.h"

namespace {

// Puts together the teacher's two pages, login and class, from constant strings. Both start with
// this head, which opens the document and its body, and both functions add the closing tags
// themselves, so the pieces must keep that order. The server fills in just two texts, the login
// message and the class name, and both pass through html_escaped. The class page arrives without
// figures: its script fetches them as JSON in the browser. In these raw strings a closing
// parenthesis directly followed by a double quote would end the literal.
constexpr char head[] = R"(<!doctype html>
<html lang="ja"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Rudatype class</title>
<style>
body { font-family: sans-serif; margin: 1em; max-width: 60em; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: .3em .5em; border-bottom: 1px solid #ccc; text-align: right; }
th:first-child, td:first-child { text-align: left; }
th { cursor: pointer; background: #eef; }
.weak { color: #a00; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: .2em 1em; }
dt { color: #036; } dd { margin: 0; }
#chart { display: flex; align-items: flex-end; gap: 2px; height: 6em; border-bottom: 1px solid #888; }
#chart div { flex: 1; background: #39c; min-width: 0; position: relative; }
#chart div span { position: absolute; bottom: 100%; width: 100%; text-align: center; font-size: .7em; }
#keyboard { width: 100%; height: auto; display: block; margin: .5em 0; }
#keyboard text { font-size: 15px; text-anchor: middle; pointer-events: none; }
.swatch { display: inline-block; width: 1em; height: 1em; vertical-align: middle; border: 1px solid #888; }
.note { font-size: .85em; color: #555; margin: .5em 0 .2em; }
input, button { font-size: 1em; margin: .2em 0; }
</style></head><body>
)";

// A plain form post, so logging in needs no script. The field names class and password are what
// the browser sends, so they have to agree with what the login handler reads. The maxlength limits
// hold only in the browser; a request made another way can carry longer values.
constexpr char login_form[] = R"(<h1>Rudatype: the teacher's page</h1>
<form method="post" action="/teacher/login">
<p><label>Class <input name="class" required maxlength="80" autocomplete="username"></label></p>
<p><label>Password <input name="password" type="password" required maxlength="128" autocomplete="current-password"></label></p>
<p><button>Open</button></p>
</form>
)";

// load fetches the summary, draws the class table, then fills in the key table and the keyboard. A
// click on a learner's row calls showLearner, which sets chosen; rename and remove send that id,
// hide the panel and load again. Each data-key names the summary field its column sorts by, and a
// second click on the same heading reverses the order. Chart bars are scaled to the longest day,
// so 30 minutes beside 60 stands 50% high; the floor of 1 avoids dividing by zero when no day has
// practice.
constexpr char class_script[] = R"(
<p><a href="/teacher/export.csv">CSV of every run</a> ·
<form method="post" action="/teacher/logout" style="display:inline"><button>Log out</button></form></p>
<h2>The class at a glance</h2>
<table id="class"><thead><tr>
<th data-key="nickname">Learner</th><th data-key="runs_this_week">Runs this week</th>
<th data-key="minutes_this_week">Minutes this week</th><th data-key="speed">字/分</th>
<th data-key="accuracy">正確率</th><th data-key="runs">Runs</th></tr></thead><tbody></tbody></table>
<h2>The keys the class gets wrong most (its latest 2,000 runs)</h2>
<svg id="keyboard" viewBox="0 0 640 200" role="img" aria-label="The keyboard, each key coloured by the class's accuracy on it"></svg>
<p class="note"><span class="swatch" style="background:#6c6"></span> 97% or better
<span class="swatch" style="background:#ee6"></span> 90% <span class="swatch" style="background:#f96"></span> 80%
<span class="swatch" style="background:#e44"></span> below · grey: not asked</p>
<table id="keys"><thead><tr><th>Key</th><th>Asked</th><th>正確率</th><th>Mean ms</th><th>Typed instead</th></tr></thead><tbody></tbody></table>
<div id="learner" hidden><h2 id="learner-name"></h2>
<p><input id="new-name" maxlength="40"> <button id="rename">Rename</button>
<button id="remove">Remove with their runs</button></p>
<dl id="summary"></dl>
<p class="note">Minutes a day, the latest 14 days</p><div id="chart"></div>
<table id="runs"><thead><tr><th>Started</th><th>Lesson</th><th>Seconds</th><th>字/分</th><th>正確率</th></tr></thead><tbody></tbody></table></div>
<script>
"use strict";
let learners = [], sortKey = "nickname", ascending = true, chosen = null;
const percent = x => (100 * x).toFixed(1) + "%";
function row(table, cells, onclick) {
  const tr = document.createElement("tr");
  for (const c of cells) { const td = document.createElement("td"); td.textContent = c; tr.appendChild(td); }
  if (onclick) { tr.style.cursor = "pointer"; tr.onclick = onclick; }
  document.querySelector(table + " tbody").appendChild(tr);
}
function clear(table) { document.querySelector(table + " tbody").replaceChildren(); }
function showClass() {
  clear("#class");
  learners.sort((a, b) => (a[sortKey] < b[sortKey] ? -1 : a[sortKey] > b[sortKey] ? 1 : 0) * (ascending ? 1 : -1));
  for (const l of learners)
    row("#class", [l.nickname, l.runs_this_week, l.minutes_this_week.toFixed(1), l.speed.toFixed(1),
                   percent(l.accuracy), l.runs], () => showLearner(l.id));
}
async function get(url) { const r = await fetch(url); if (!r.ok) throw new Error(url + ": " + r.status); return r.json(); }
async function load() {
  learners = await get("/teacher/summary.json");
  showClass();
  clear("#keys");
  const keys = await get("/teacher/keys.json");
  for (const k of keys.weakest)
    row("#keys", [k.character, k.asked, percent(k.accuracy), k.mean_ms, k.instead]);
  showKeyboard(keys.keyboard);
}
async function showLearner(id) {
  const l = await get("/teacher/learner.json?id=" + encodeURIComponent(id));
  chosen = id;
  document.getElementById("learner").hidden = false;
  document.getElementById("learner-name").textContent = l.nickname;
  showSummary(l.summary);
  clear("#runs");
  for (const r of l.runs) row("#runs", [r.started, r.lesson, r.seconds.toFixed(1), r.speed.toFixed(1), percent(r.accuracy)]);
}
// The PC-98 keyboard, 40 units a key and a row, each key coloured by the class's accuracy.
function showKeyboard(keys) {
  const svg = document.getElementById("keyboard"), ns = "http://www.w3.org/2000/svg", pitch = 40, gap = 2;
  const fill = k => !k.asked ? "#ddd" : k.accuracy >= .97 ? "#6c6" : k.accuracy >= .9 ? "#ee6" : k.accuracy >= .8 ? "#f96" : "#e44";
  const shape = (name, attributes, parent) => {
    const e = document.createElementNS(ns, name);
    for (const [a, v] of Object.entries(attributes)) e.setAttribute(a, v);
    parent.append(e);
    return e;
  };
  svg.replaceChildren();
  for (const k of keys) {
    const g = shape("g", {class: "key"}, svg), y = k.row * pitch;
    const title = shape("title", {}, g);
    title.textContent = (k.latin || "") + (k.kana ? " " + k.kana : "") + ": " +
      (k.asked ? k.asked + " asked, " + percent(k.accuracy) : "not asked");
    shape("rect", {x: k.x + gap, y: y + gap, width: k.width - 2 * gap, height: pitch - 2 * gap, rx: 3, fill: fill(k)}, g);
    if (k.lower_x)
      shape("rect", {x: k.lower_x + gap, y: y + pitch - gap, width: k.x + k.width - k.lower_x - 2 * gap, height: pitch, rx: 3, fill: fill(k)}, g);
    shape("text", {x: k.x + k.width / 2, y: y + 17}, g).textContent = k.latin || "";
    shape("text", {x: k.x + k.width / 2, y: y + 33}, g).textContent = k.kana || "";
  }
}
// The figures of rireki's summary page, under its labels.
function showSummary(s) {
  const hm = m => m >= 60 ? Math.floor(m / 60) + "時間" + String(Math.floor(m % 60)).padStart(2, "0") + "分" : Math.floor(m) + "分";
  const when = r => r.started.slice(0, 16).replace("T", " ");
  const figures = [
    ["練習した回数", s.runs + "回"], ["練習した日数", s.days_practised + "日"], ["練習時間の合計", hm(s.minutes)],
    ["今の連続日数", s.current_streak + "日"], ["最長の連続日数", s.longest_streak + "日"],
    ["最新の練習", s.latest ? when(s.latest) + "　" + s.latest.program + " " + s.latest.lesson + "　" +
      s.latest.speed.toFixed(0) + " 字/分　" + s.latest.keys_per_minute.toFixed(0) + " 打鍵/分　正答率 " +
      (s.latest.asked ? percent(s.latest.accuracy) : "－") : "－"],
    ["最高の速さ", s.fastest ? s.fastest.speed.toFixed(0) + " 字/分（" + s.fastest.started.slice(0, 10) + "）" : "－"],
    ["最高の正答率", s.surest ? percent(s.surest.accuracy) + "（" + s.surest.started.slice(0, 10) + "）" : "－"]];
  const dl = document.getElementById("summary");
  dl.replaceChildren();
  for (const [label, value] of figures) {
    const dt = document.createElement("dt"), dd = document.createElement("dd");
    dt.textContent = label; dd.textContent = value; dl.append(dt, dd);
  }
  const chart = document.getElementById("chart"), most = Math.max(1, ...s.days.map(d => d.minutes));
  chart.replaceChildren();
  for (const d of s.days) {
    const bar = document.createElement("div"), value = document.createElement("span");
    bar.style.height = (100 * d.minutes / most) + "%";
    bar.title = d.day + ": " + d.minutes.toFixed(1) + "分";
    if (d.minutes > 0) value.textContent = d.minutes.toFixed(0);
    bar.append(value); chart.append(bar);
  }
}
async function post(url, fields) {
  const r = await fetch(url, {method: "POST", body: new URLSearchParams(fields)});
  if (!r.ok) alert(await r.text());
  document.getElementById("learner").hidden = true;
  load();
}
document.getElementById("rename").onclick = () =>
  post("/teacher/rename", {id: chosen, nickname: document.getElementById("new-name").value});
document.getElementById("remove").onclick = () => { if (confirm("Remove this learner and their runs?")) post("/teacher/remove", {id: chosen}); };
for (const th of document.querySelectorAll("#class th"))
  th.onclick = () => { ascending = sortKey === th.dataset.key ? !ascending : true; sortKey = th.dataset.key; showClass(); };
load().catch(e => document.body.append(e.message));
</script>
)";

}  // namespace

// Makes text fit for element content and for quoted attribute values. One pass over the input,
// never over its own output, so R&D becomes R&amp;D and the new ampersand is left alone. Calling
// it twice on the same text would escape that ampersand again and show the entity to the reader,
// so escape once, where the text enters the page.
std::string html_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Both kinds of quote are replaced, so a value cannot end an attribute early whichever
            // quote encloses it.
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            // Bytes of multi-byte UTF-8 characters land here unchanged: they are all 0x80 or above
            // and never equal one of the ASCII characters tested, so Japanese names come through
            // whole.
            default: out += c;
        }
    }
    return out;
}

// The message goes above the form, outside login_form, which stays the same for every answer; an
// empty message gives the bare form.
std::string teacher_login_page(const std::string& message) {
    std::string page = head;
    // The message is escaped here, so callers pass plain text; markup in it would show as typed.
    // The weak class takes its red from the style in head.
    if (!message.empty()) page += "<p class=\"weak\">" + html_escaped(message) + "</p>\n";
    return page + login_form + "</body></html>\n";
}

// The class name appears in the heading and nowhere else. The script is not given it and its
// requests do not carry it, so the server has to tell from the request itself which class is
// meant.
std::string teacher_class_page(const std::string& class_name) {
    // head is turned into a std::string first because + cannot join two character arrays; the rest
    // of the chain then appends to that string.
    return std::string(head) + "<h1>" + html_escaped(class_name) + "</h1>\n" + class_script + "</body></html>\n";
}
