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

// Waiting for a key the page runs nothing: no timer, no animation frame.
test('idle costs nothing', async () => {
  const context = await web.launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.addInitScript(() => {
      window.scheduled = 0;
      for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
        const original = window[name];
        window[name] = function () { window.scheduled++; return original.apply(this, arguments); };
      }
    });
    await web.openPage(context);
    await web.waitDisplay(page, '0');
    await page.waitForTimeout(500);
    const before = await page.evaluate(() => window.scheduled);
    assert.ok(before > 0, 'the opening effects waited on timers: the count sees them');
    await page.waitForTimeout(1500);
    assert.equal(await page.evaluate(() => window.scheduled), before);
    // A key wakes it, and it goes back to nothing.
    await web.keys(page, ['3']);
    await web.waitDisplay(page, '3');
    await page.waitForTimeout(500);
    const after = await page.evaluate(() => window.scheduled);
    await page.waitForTimeout(1000);
    assert.equal(await page.evaluate(() => window.scheduled), after);
  } finally {
    await context.close();
  }
});
