'use strict';
// The mouse on the canvas: clicks on keys and switches, the graphic arrow
// drawn into the font plane over the cells under it, and those cells back
// when it moves on; the close box.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support');

let page;
const face = web.expectedFace();
web.session(before, after, (p) => { page = p; });

test('clicks on the drawn keys press them', async () => {
  await web.clickCell(page, 10, 49); // the 7 key
  await web.waitDisplay(page, '7');
  await web.clickCell(page, 10, 54); // the 8 key
  await web.waitDisplay(page, '78');
  await web.clickCell(page, 19, 73); // Cx
  await web.waitDisplay(page, '0');
});

test('clicks move the switches', async () => {
  assert.ok(await web.cellsShow(page, 18, 4, '█────', face));
  // After each click the arrow moves off to the title bar, so the switch is seen.
  const park = async () => { const p = await web.cellPoint(page, 0, 70); await page.mouse.move(p.x, p.y); };
  await web.clickCell(page, 18, 6); // the ППЗУ mode switch
  await park();
  await web.waitFor(page, () => web.cellsShow(page, 18, 4, '──█──', face), 'the switch moved');
  await web.clickCell(page, 4, 58); // the БРП-3 bank switch
  await park();
  await web.waitFor(page, () => web.cellsShow(page, 4, 56, '────█', face), 'the bank switch moved');
});

// Where the arrow's tip is, in pixels of the screen, for a mouse at (x, y).
async function moveTo(px, py) {
  const p = await web.cellPoint(page, py >> 4, px >> 3, px % 8, py % 16);
  await page.mouse.move(p.x, p.y);
}

// The cells that do not show the arrow at (px, py) over the face, nor the
// face itself in the top rows around it, once the screen has settled (or
// those of the last look when it does not).
async function arrowShownAt(px, py, what) {
  let wrong = [];
  await web.waitFor(page, async () => {
    const pixels = await web.readPixels(page);
    wrong = web.arrowDifferences(pixels, face, px, py)
      .concat(web.faceDifferences(pixels, face, (r, c) => web.inBlock(px, py)(r, c) || r >= 3));
    return wrong.length === 0;
  }, what, 10000).catch(() => {});
  return wrong;
}

test('the arrow is drawn over the cells under it and they come back after it', async () => {
  // Over the title bar and the shaded backdrop (cells no click or key
  // echo changes), at a position inside a cell so the arrow straddles three
  // rows and columns.
  const px = 10 * 8 + 5, py = 0 * 16 + 9;
  await moveTo(px, py);
  assert.deepEqual(await arrowShownAt(px, py, 'the arrow at its new place'), []);

  // Moved on, the block it left shows the face again.
  const qx = 40 * 8 + 2, qy = 0 * 16 + 1;
  await moveTo(qx, qy);
  assert.deepEqual(await arrowShownAt(qx, qy, 'the arrow moved on'), []);
});

test('the arrow goes when the pointer leaves the canvas and comes back with it', async () => {
  const px = 20 * 8 + 3, py = 0 * 16 + 5;
  await moveTo(px, py);
  assert.deepEqual(await arrowShownAt(px, py, 'the arrow on the canvas'), []);
  // Off the canvas (over the file list): the title bar and backdrop show the face.
  const list = await page.evaluate(() => { const r = document.getElementById('mk52-files').getBoundingClientRect(); return { x: r.left + 20, y: r.top + 20 }; });
  await page.mouse.move(list.x, list.y, { steps: 4 });
  let wrong = [];
  await web.waitFor(page, async () => {
    wrong = web.faceDifferences(await web.readPixels(page), face, (r) => r >= 3);
    return wrong.length === 0;
  }, 'the arrow gone').catch(() => {});
  assert.deepEqual(wrong, []);
  await moveTo(px, py);
  assert.deepEqual(await arrowShownAt(px, py, 'the arrow back'), []);
});

test('the close box switches the calculator off', async () => {
  await web.clickCell(page, 7, 3); // ■
  await web.waitFor(page, async () => (await web.state(page)) === 'off', 'switched off');
  assert.deepEqual(page.errors, []);
});
