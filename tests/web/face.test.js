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
  }, 'the whole face', 10000).catch(() => {});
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
    // The opening effects over: the program waits for its first key.
    await web.waitFor(page, () => page.evaluate(() => Module.mk52.readyAt !== undefined), 'the first wait for a key');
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

// A visible cursor blinks (the one timer the page runs while waiting), in
// one cell only; with the cursor gone the timer stops.
test('the cursor blinks while it is shown, and only then is a timer running', async () => {
  const context = await web.launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.addInitScript(() => {
      window.intervals = 0;
      const set = window.setInterval, clear = window.clearInterval;
      window.setInterval = function () { window.intervals++; return set.apply(this, arguments); };
      window.clearInterval = function () { window.intervals--; return clear.apply(this, arguments); };
    });
    await web.openPage(context);
    await web.waitDisplay(page, '0');
    assert.equal(await page.evaluate(() => window.intervals), 0);
    await web.keys(page, ['F3']); // the file-name dialog, with the cursor in its field
    await web.waitFor(page, () => page.evaluate(() => window.intervals > 0), 'the blink timer');
    await page.waitForTimeout(600); // whatever the dialog's opening draws, drawn
    assert.equal(await page.evaluate(() => window.intervals), 1);
    const cells = new Set();
    let last = await web.readPixels(page);
    for (let i = 0; i < 6; i++) {
      await page.waitForTimeout(150);
      const now = await web.readPixels(page);
      for (let p = 0; p < now.length; p++)
        if (now[p] !== last[p]) cells.add(`${Math.floor(p / 640 / 16)},${Math.floor((p % 640) / 8)}`);
      last = now;
    }
    assert.equal(cells.size, 1, `the cursor's cell changes, nothing else: ${[...cells]}`);
    await web.keys(page, ['Escape']); // the dialog closes
    await web.waitFor(page, () => page.evaluate(() => window.intervals === 0), 'the blink timer stopped');
  } finally {
    await context.close();
  }
});
