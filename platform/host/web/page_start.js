"use strict";
// The program's module: where it prints, and the canvas to take the keys on.
(function () {
  const page = window.mk52;
  window.Module = {
    mk52: page,
    canvas: page.canvas,
    print: (text) => page.stdout(text + "\n"),
    printErr: (text) => console.warn(text),
  };
  page.fit();
  page.canvas.focus();
})();
