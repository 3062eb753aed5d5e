"use strict";
// The calculator for a screen reader and the clipboard: after each key a
// visually hidden live region reads the display as the face shows it, the
// mode when it is programming, and what the program said meanwhile (its
// error lines); a copy with no text
// selected puts the display's X on the clipboard; a pasted number is typed
// into the calculator as its keys.
(function () {
  const page = window.mk52;
  const said = document.getElementById("mk52-said");
  // The face's display line: row 11, columns 3-25 of the text screen.
  const DISPLAY_ROW = 11, DISPLAY_FIRST = 3, DISPLAY_LAST = 25;
  let rows = [];
  let heard = "";  // program output since the last key
  let spoken = "";

  page.display = function () {
    const row = rows[DISPLAY_ROW] || "";
    return Array.from(row).slice(DISPLAY_FIRST, DISPLAY_LAST + 1).join("").trim().replace(/ {2,}/g, " ");
  };

  // Programming mode shows the address at columns 20-22 and no number at
  // the left where X starts (column 5).
  function programming() {
    const cells = Array.from(rows[DISPLAY_ROW] || "");
    return cells[5] === " " && /^[0-9]{3}$/.test(cells.slice(20, 23).join(""));
  }

  function speak() {
    const shown = (programming() ? "программирование: " : "") + page.display();
    const text = (shown + (heard ? ". " + heard : "")).trim();
    if (text === spoken) return;
    spoken = text;
    said.textContent = text;
  }

  page.screenRows = () => rows.slice();
  page.screenText = function (text) {
    rows = text.split("\n");
    speak();
  };

  const stdout = page.stdout;
  page.stdout = function (text) {
    stdout(text);
    // The bell and other control bytes are nothing to read.
    heard = (heard + " " + text.replace(/[\x00-\x1F\x7F]/g, " ").replace(/\s+/g, " ")).trim().slice(-300);
    speak();
  };
  // A new key starts a new answer.
  const queue = page.queue;
  page.queue = function (event) {
    if (event.type === "key") heard = "";
    queue(event);
  };

  function ours(e) {
    const t = e.target;
    return !(t && t.closest && t.closest("input, textarea, [contenteditable]"));
  }

  document.addEventListener("copy", (e) => {
    if (!ours(e) || String(window.getSelection() || "") !== "") return;
    e.clipboardData.setData("text/plain", page.display());
    e.preventDefault();
  });

  // The keys that type a number: digits and the point, /-/ for a minus
  // sign, ВП and the exponent's digits (and /-/ again for its sign).
  page.numberKeys = function (text) {
    const m = /^\s*([-+]?)(\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE]([-+]?)(\d{1,2}))?\s*$/.exec(text);
    if (!m) return null;
    const keys = Array.from(m[2].replace(",", "."));
    if (m[1] === "-") keys.push("\\");
    if (m[4] !== undefined) {
      keys.push("E", ...Array.from(m[4]));
      if (m[3] === "-") keys.push("\\");
    }
    return keys;
  };

  document.addEventListener("paste", (e) => {
    if (!ours(e)) return;
    e.preventDefault();
    const text = e.clipboardData ? e.clipboardData.getData("text/plain") : "";
    const keys = page.numberKeys(text);
    if (!keys) {
      page.stdout("вставлено не число: " + text.slice(0, 40) + "\n");
      return;
    }
    if (page.state !== "on") return;
    for (const k of keys) page.queue({ type: "key", key: k, ctrl: false, alt: false, shift: false });
  });
})();
