"use strict";
// The pointer on the face: mouse moves, presses and releases as the program's
// mouse driver takes them, in pixels of the 640 x 400 screen. A tap on a
// phone's crop of the face comes here mapped back to the screen.
(function () {
  const page = window.mk52;
  const canvas = page.canvas;

  // A pointer event at screen pixel (x, y) of the 640 x 400 picture.
  page.pointerAt = function (kind, button, x, y) {
    page.queue({ type: "pointer", kind: kind, button: button, x: x, y: y, scale: 1 });
  };

  function onCanvas(kind, e) {
    const r = canvas.getBoundingClientRect();
    const scale = r.width / 640;
    page.pointerAt(kind, e.button, (e.clientX - r.left) / scale, (e.clientY - r.top) / scale);
  }
  canvas.addEventListener("mousemove", (e) => onCanvas(0, e));
  canvas.addEventListener("mousedown", (e) => {
    page.startAudio();
    canvas.focus();
    e.preventDefault();
    onCanvas(1, e);
  });
  window.addEventListener("mouseup", (e) => onCanvas(2, e));
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // The drawn arrow goes with the pointer; the next move brings it back.
  canvas.addEventListener("mouseleave", (e) => onCanvas(3, e));
})();
