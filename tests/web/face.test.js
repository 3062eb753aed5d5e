'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support');

let browser;
before(async () => { browser = await web.launch(); });
after(async () => { await browser.close(); });

// The whole screen read back against the font: the face the terminal tests
// expect, with the graphic arrow at the top left corner, where the mouse
// layer first shows it, drawn into the glyphs of the cells under it.
test('the start-up face is the expected one, every cell in its glyph and colours', async () => {
  const page = await web.openPage(browser);
  const face = web.expectedFace();
  let wrong = [];
  await web.waitFor(page, async () => {
    const pixels = await web.readPixels(page);
    wrong = web.faceDifferences(pixels, face, web.inBlock(0, 0)).concat(web.arrowDifferences(pixels, face, 0, 0));
    return wrong.length === 0;
  }, 'the whole face', 5000).catch(() => {});
  assert.deepEqual(wrong, []);
  assert.deepEqual(page.errors, []);
});
