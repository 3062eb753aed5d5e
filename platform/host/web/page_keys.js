"use strict";
// Which keys the calculator gets and which the page keeps from the browser,
// decided here on the page (never by asking the program, which may be
// suspended): the calculator's keys and F1-F4, F6 go to the calculator and
// are kept; Ctrl, Alt and Meta combinations (but Ctrl+Enter, Ctrl+Home and
// Ctrl+End while a dialog's field is open), Shift+Tab (leaving the canvas),
// F5, F7-F12 and keys aimed at the page's links, buttons and fields reach the
// browser and not the calculator.
(function () {
  const page = window.mk52;

  const NAMED = new Set(["Enter", "Tab", "Backspace", "Escape", "Home", "End", "PageUp", "PageDown",
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Insert", "Delete", "F1", "F2", "F3", "F4", "F6"]);

  // What each key types on the US layout, unshifted and shifted: on any other
  // layout a key acts as the key in its place there, so every calculator key
  // (and |, <, >, which a Russian layout cannot type) is where the README's
  // table puts it.
  const US = {
    Backquote: "`~", Minus: "-_", Equal: "=+", BracketLeft: "[{", BracketRight: "]}", Backslash: "\\|",
    IntlBackslash: "\\|", Semicolon: ";:", Quote: "'\"", Comma: ",<", Period: ".>", Slash: "/?",
    Digit1: "1!", Digit2: "2@", Digit3: "3#", Digit4: "4$", Digit5: "5%", Digit6: "6^", Digit7: "7&",
    Digit8: "8*", Digit9: "9(", Digit0: "0)",
  };
  for (let c = 65; c <= 90; c++) {
    const letter = String.fromCharCode(c);
    US["Key" + letter] = letter.toLowerCase() + letter;
  }

  // Whether the layout types Latin letters, from the last letter key: on a
  // Latin layout characters count as typed (a German Z stays Z), on any
  // other one by their key's place.
  let latin = true;
  // Where the browser tells the layout, it is known before the first letter.
  if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
    navigator.keyboard.getLayoutMap().then((map) => {
      const a = map.get("KeyA");
      if (a) latin = a.charCodeAt(0) < 0x80;
    }, () => {});
  }

  function single(key) { return key.length > 0 && Array.from(key).length === 1; }

  // The key the calculator gets for a keydown, or null when it is the
  // browser's.
  // The Ctrl keys of the calculator's dialogs (accept, a list's first and
  // last page), theirs while a dialog's field is open.
  const DIALOG_CTRL = new Set(["Enter", "Home", "End"]);

  function calculatorKey(e) {
    const altGraph = e.getModifierState && e.getModifierState("AltGraph");
    if (e.ctrlKey && !e.altKey && !e.metaKey && page.textCursor && DIALOG_CTRL.has(e.key)) return e.key;
    if (e.metaKey || ((e.ctrlKey || e.altKey) && !altGraph)) return null;
    if (e.key === "Tab" && e.shiftKey) return null;
    if (NAMED.has(e.key)) return e.key;
    if (!single(e.key)) return null; // Shift, Dead, Unidentified, F5, ...
    const place = US[e.code];
    if (/^Key[A-Z]$/.test(e.code)) latin = e.key.charCodeAt(0) < 0x80;
    // A name field takes the letters of the layout as they are typed.
    if (page.textCursor || !place) return e.key;
    if (e.key.charCodeAt(0) >= 0x80 || !latin) return place[e.shiftKey ? 1 : 0];
    return e.key;
  }
  page.calculatorKey = calculatorKey;

  // Elements of the page that have keys of their own.
  function aimedElsewhere(target) {
    if (!target || target === page.canvas || target === document.body) return false;
    return target.closest && target.closest("a, button, input, select, textarea, label, [contenteditable]") !== null;
  }

  window.addEventListener("keydown", (e) => {
    if (e.isComposing || aimedElsewhere(e.target)) return;
    const key = calculatorKey(e);
    if (key === null) return;
    page.startAudio();
    e.preventDefault();
    if (page.state !== "on" && page.state !== "off") return;
    page.queue({ type: "key", key: key, ctrl: e.ctrlKey && !e.altKey, alt: false, shift: e.shiftKey });
  }, true);
})();
