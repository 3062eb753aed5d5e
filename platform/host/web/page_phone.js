"use strict";
// The face on a phone held upright: the БРП-3 window, the display-and-switches
// window and the key window, cropped from the same picture and stacked, the
// key window as wide as the screen. A tap is mapped back to the cell it
// shows; in the key window to the key whose place it is in, so each key's
// tap area is its whole share of the window. Also the buttons beside the face
// (F3, F4, Esc) and the name field that brings up the phone's own keyboard.
(function () {
  const page = window.mk52;
  const crops = document.getElementById("mk52-crops");
  const nameField = document.getElementById("mk52-name");
  const CELL_W = 8, CELL_H = 16;

  // Windows of the face in cells: first column and row, columns and rows.
  const WINDOWS = [
    { name: "brp", col: 52, row: 2, cols: 21, rows: 5 },
    { name: "display", col: 1, row: 7, cols: 26, rows: 15 },
    { name: "keys", col: 26, row: 7, cols: 51, rows: 15, keys: true },
  ];
  // The face's keys: their screen rows, the first of their three columns.
  const KEY_ROWS = [10, 13, 16, 19], KEY_COLUMNS = [30, 36, 42, 48, 54, 60, 66, 72];

  function nearest(values, v) {
    let best = values[0];
    for (const x of values) if (Math.abs(x - v) < Math.abs(best - v)) best = x;
    return best;
  }

  // The screen pixel a tap at (x, y) CSS pixels in window w's crop stands for.
  function screenPoint(w, x, y) {
    const px = w.col * CELL_W + x / w.scale, py = w.row * CELL_H + y / w.scale;
    if (!w.keys) return { x: px, y: py };
    // The key's own middle cell, from anywhere in its share of the window.
    const col = nearest(KEY_COLUMNS, px / CELL_W - 1.5) + 1, row = nearest(KEY_ROWS, py / CELL_H - 0.5);
    return { x: col * CELL_W + CELL_W / 2, y: row * CELL_H + CELL_H / 2 };
  }

  for (const w of WINDOWS) {
    w.canvas = document.createElement("canvas");
    w.canvas.dataset.window = w.name;
    w.context = w.canvas.getContext("2d", { alpha: false });
    w.scale = 1;
    crops.appendChild(w.canvas);
    let down = null;
    w.canvas.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      page.startAudio();
      page.buzz();
      const r = w.canvas.getBoundingClientRect();
      down = screenPoint(w, e.clientX - r.left, e.clientY - r.top);
      page.pointerAt(0, 0, down.x, down.y);
      page.pointerAt(1, 0, down.x, down.y);
    });
    // The release where the press was: a tap is a click of that cell. A
    // finger leaves no pointer behind: the arrow goes with it.
    const up = (e) => {
      if (!down) return;
      e.preventDefault();
      page.pointerAt(2, 0, down.x, down.y);
      page.pointerAt(3, 0, down.x, down.y);
      down = null;
    };
    w.canvas.addEventListener("pointerup", up);
    w.canvas.addEventListener("pointercancel", up);
    w.canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  }

  function draw() {
    if (!document.body.classList.contains("phone")) return;
    for (const w of WINDOWS) {
      w.context.imageSmoothingEnabled = false;
      w.context.drawImage(page.canvas, w.col * CELL_W, w.row * CELL_H, w.cols * CELL_W, w.rows * CELL_H,
                          0, 0, w.canvas.width, w.canvas.height);
    }
  }
  page.painted.push(draw);

  page.phone = {
    windows: WINDOWS,
    screenPoint: screenPoint,
    // Sizes the crops for a screen width x height CSS pixels: the key window
    // as wide as the screen, the two above as large as the rest allows.
    layout: function (width, height) {
      const ratio = window.devicePixelRatio || 1;
      const keys = WINDOWS[2];
      keys.scale = (width - 8) / (keys.cols * CELL_W);
      const rest = height - keys.rows * CELL_H * keys.scale - 12;
      const upper = Math.max(0.2, Math.min(rest / ((WINDOWS[0].rows + WINDOWS[1].rows) * CELL_H),
                                           (width - 8) / (WINDOWS[1].cols * CELL_W)));
      WINDOWS[0].scale = WINDOWS[1].scale = upper;
      for (const w of WINDOWS) {
        const cssW = w.cols * CELL_W * w.scale, cssH = w.rows * CELL_H * w.scale;
        w.canvas.style.width = cssW + "px";
        w.canvas.style.height = cssH + "px";
        w.canvas.width = Math.max(1, Math.round(cssW * ratio));
        w.canvas.height = Math.max(1, Math.round(cssH * ratio));
      }
      draw();
    },
  };

  // --- The buttons and the name field ---
  let byButton = false; // the open dialog came from a button: its name goes in the field
  for (const b of document.querySelectorAll("#mk52-buttons button[data-key]")) {
    b.addEventListener("click", () => {
      page.startAudio();
      if (page.state !== "on" && page.state !== "off") return;
      byButton = b.dataset.key !== "Escape";
      page.queue({ type: "key", key: b.dataset.key, ctrl: false, alt: false, shift: false });
      page.canvas.focus();
    });
  }

  let typed = "";
  let shown = false;
  function key(k) { page.queue({ type: "key", key: k, ctrl: false, alt: false, shift: false }); }
  function showName(on) {
    if (on === shown) return;
    shown = on;
    nameField.hidden = !on;
    typed = "";
    nameField.value = "";
    page.fit(); // the field may take a line of its own above the face
    if (on) nameField.focus();
    else if (document.activeElement === nameField) page.canvas.focus();
  }
  page.painted.push(() => {
    const phone = document.body.classList.contains("phone") || window.matchMedia("(pointer: coarse)").matches;
    showName(page.textCursor && (byButton || phone));
    if (!page.textCursor) byButton = false;
  });

  // The field's text goes to the dialog as the keys that make it.
  nameField.addEventListener("input", () => {
    const now = nameField.value;
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) same++;
    for (let i = same; i < typed.length; i++) key("Backspace");
    for (const ch of Array.from(now.slice(same))) key(ch);
    typed = now;
  });
  nameField.addEventListener("keydown", (e) => {
    if (e.key !== "Enter" && e.key !== "Escape") return;
    e.preventDefault();
    key(e.key);
  });
})();
