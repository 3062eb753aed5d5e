"use strict";
// The program's module: where it prints, and the canvas to take the keys on.
(function () {
  const page = window.mk52;
  window.Module = {
    mk52: page,
    canvas: page.canvas,
    print: (text) => page.stdout(text + "\n"),
    printErr: (text) => console.warn(text),
    // A program that cannot start or has to stop says so under the face,
    // not only in the console. A browser older than about 2021 cannot
    // compile it: it lacks instructions the program uses.
    onAbort: (what) => {
      const old = /CompileError|LinkError/.test(String(what));
      page.notice((old ? "Этот браузер не может запустить калькулятор, нужен браузер 2021 года или новее: "
                       : "Калькулятор остановлен: ") + what);
      page.setState("failed");
    },
  };
  page.fit();
  page.canvas.focus();
})();
