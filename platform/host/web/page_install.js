"use strict";
// Served over http(s), the page can be added to the home screen and opened
// without a network: its manifest and service worker (files beside it), and
// icons drawn from its own face once the face is up. Opened from disk it
// needs neither.
(function () {
  const page = window.mk52;
  if (!/^https?:$/.test(location.protocol) || !("serviceWorker" in navigator)) return;
  const link = document.createElement("link");
  link.rel = "manifest";
  link.href = "mk52.webmanifest";
  document.head.appendChild(link);

  // The face's keys from ШГ to the last column (columns 34-73, rows 8-20 of
  // the screen) on a square of the page's colour.
  function icon(size) {
    const c = document.createElement("canvas");
    c.width = c.height = size;
    const g = c.getContext("2d");
    g.fillStyle = "#1c1c1c";
    g.fillRect(0, 0, size, size);
    g.imageSmoothingEnabled = false;
    const sx = 34 * 8, sy = 8 * 16, sw = 40 * 8, sh = 13 * 16;
    const k = size / sw;
    g.drawImage(page.canvas, sx, sy, sw, sh, 0, (size - sh * k) / 2, size, sh * k);
    return new Promise((resolve) => c.toBlob(resolve, "image/png"));
  }

  navigator.serviceWorker.register("mk52-sw.js").then(() => navigator.serviceWorker.ready).then((reg) => {
    const handOver = async () => {
      for (const size of [192, 512]) {
        const blob = await icon(size);
        if (blob && reg.active) reg.active.postMessage({ icon: "mk52-" + size + ".png", png: await blob.arrayBuffer() });
      }
    };
    // Once the face is complete (the program waits for its first key).
    const wait = () => (page.readyAt !== undefined ? handOver() : setTimeout(wait, 500));
    wait();
  }).catch((e) => console.warn("mk52: no service worker", e));
})();
