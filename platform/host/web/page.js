"use strict";
// The page's side of the program: the event queue the program takes its keys
// and pointer reports from, the canvas it paints, the blink ticks, the text
// area for standard output and the line that tells what the page cannot do.
// The other page scripts add their parts to window.mk52.
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("mk52-screen");
  const context = canvas.getContext("2d", { alpha: false });
  const output = document.getElementById("mk52-stdout");
  const notice = document.getElementById("mk52-notice");

  const page = window.mk52 = {
    FILES: "/mk52",
    canvas: canvas,
    events: [],
    wake: null,
    blinkTicks: 0,
    sleptMs: 0,
    bench: params.has("bench"),
    benchResults: {},
    state: "loading",
    textCursor: false, // the program shows a text cursor: a name field is open
    painted: [],       // called after each paint (the phone's crops, the screen reader)
  };

  function wake() { if (page.wake) page.wake(); }
  page.queue = function (event) { page.events.push(event); wake(); };

  page.putPixels = function (buffer, pointer, x, y, w, h, cursor) {
    const pixels = new Uint8ClampedArray(buffer, pointer, 640 * 400 * 4);
    context.putImageData(new ImageData(pixels, 640, 400), 0, 0, x, y, w, h);
    page.textCursor = cursor;
    for (const f of page.painted) f();
  };

  // Blink needs a few ticks a second while something blinks; nothing else
  // runs a timer while the program waits.
  let blinkTimer = 0;
  page.setBlink = function (on) {
    if (on && !blinkTimer) {
      blinkTimer = setInterval(() => { page.blinkTicks++; wake(); }, 267);
    } else if (!on && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = 0;
    }
  };

  page.stdout = function (text) {
    // The bell and other control bytes are no text to show.
    output.value = (output.value + text.replace(/[\x00-\x09\x0B-\x1F\x7F]/g, "")).slice(-20000);
    output.scrollTop = output.scrollHeight;
  };

  // The visible line under the face: what the page cannot do for the user
  // (no storage), empty when all is well.
  page.notice = function (text) {
    notice.textContent = text;
    notice.hidden = text === "";
  };

  page.setState = function (state) {
    page.state = state;
    document.body.dataset.state = state;
  };
})();
