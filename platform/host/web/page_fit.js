"use strict";
// The size of the face: the whole 640 x 400 picture inside the visible
// viewport, in any orientation and after rotation. Where the picture fits at
// its own size or larger, a whole multiple of device pixels keeps every
// screen pixel the same square; in a smaller room (a small window, a phone)
// it takes the largest fractional scale, sampled nearest-neighbour.
// A phone held upright gets the face in crops (page_phone.js) instead.
(function () {
  const page = window.mk52;
  const canvas = page.canvas;
  const PAD = 8;

  // The visible viewport in CSS pixels: what the user sees, never the
  // layout's size (which an overflowing page would have widened).
  function viewport() {
    const d = document.documentElement;
    const v = window.visualViewport;
    return { width: Math.min(d.clientWidth, v ? v.width : d.clientWidth),
             height: Math.min(d.clientHeight || window.innerHeight, v ? v.height : window.innerHeight) };
  }
  page.viewport = viewport;

  // CSS pixels per screen pixel for a picture of w x h in a room of
  // roomW x roomH.
  page.scaleFor = function (w, h, roomW, roomH) {
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.max(0.05, Math.min(roomW / w, roomH / h));
    return fit >= 1 ? Math.floor(fit * ratio) / ratio : fit;
  };

  page.scale = 1;
  page.fit = function () {
    const v = viewport();
    const bar = document.getElementById("mk52-buttons");
    // The buttons above the face, or at its left where that leaves the face
    // larger (a phone turned sideways).
    document.body.classList.remove("wide");
    const barHeight = bar.offsetHeight + 6;
    const barWidth = 8 * (parseFloat(getComputedStyle(bar).fontSize) || 14) + PAD;
    const reserve = v.height >= 700 ? 110 : 0; // a tall window keeps room for the text area
    const wide = v.width > v.height &&
      page.scaleFor(640, 400, v.width - 2 * PAD - barWidth, v.height - 2 * PAD - reserve) >
      page.scaleFor(640, 400, v.width - 2 * PAD, v.height - 2 * PAD - barHeight - reserve);
    document.body.classList.toggle("wide", wide);
    const above = wide ? 0 : barHeight;
    const roomW = v.width - 2 * PAD - (wide ? barWidth : 0);
    const roomH = v.height - 2 * PAD - above - reserve;
    const upright = v.height > v.width && Math.min(roomW / 640, roomH / 400) < 0.8;
    document.body.classList.toggle("phone", upright && !!page.phone);
    if (upright && page.phone) {
      page.phone.layout(v.width, v.height - above - 2 * PAD);
      return;
    }
    page.scale = page.scaleFor(640, 400, roomW, roomH);
    canvas.style.width = (640 * page.scale) + "px";
    canvas.style.height = (400 * page.scale) + "px";
  };
  window.addEventListener("resize", () => page.fit());
  window.addEventListener("orientationchange", () => page.fit());
  if (window.visualViewport) window.visualViewport.addEventListener("resize", () => page.fit());
})();
