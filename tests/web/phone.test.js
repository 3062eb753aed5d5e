'use strict';
// The face in windows of every size: a phone held upright gets its windows
// in crops stacked to the screen's width, with keys large enough to hit and
// the buttons and name field that stand for F3, F4 and Esc; in landscape,
// on a tablet and in a small desktop window the whole picture fits the
// visible viewport.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support');

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Where an element is, in CSS pixels of the viewport.
function box(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  }, selector);
}

function inside(b, width, height, what) {
  assert.ok(b.left >= 0 && b.top >= 0 && b.right <= width + 0.5 && b.bottom <= height + 0.5,
    `${what} ${JSON.stringify(b)} inside ${width} x ${height}`);
}

async function phoneMode(page) { return page.evaluate(() => document.body.classList.contains('phone')); }

test('a phone upright: the windows stacked, each inside the screen, the keys large enough', async () => {
  const browser = await web.launch(PHONE);
  try {
    const page = await web.openPage(browser);
    await web.waitDisplay(page, '0');
    assert.equal(await phoneMode(page), true);
    for (const w of ['brp', 'display', 'keys']) inside(await box(page, `canvas[data-window=${w}]`), 390, 844, w);
    // Each key's share of the key window: 6 columns and 3 rows of cells.
    const keys = await box(page, 'canvas[data-window=keys]');
    const cell = { w: keys.width / 51, h: keys.height / 15 };
    assert.ok(6 * cell.w >= 36 && 3 * cell.h >= 28, `a key's tap area is ${6 * cell.w} x ${3 * cell.h}`);
    // Taps near two opposite corners of the 5 key's share (columns 52.5-58.5,
    // rows 12-15 of the screen) both press 5; the crop shows the screen's pixels.
    const at = (col, row) => ({ x: keys.left + (col - 26) * cell.w, y: keys.top + (row - 7) * cell.h });
    for (const [col, row] of [[52.7, 12.1], [58.3, 14.9]]) {
      const p = at(col, row);
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForTimeout(150);
    }
    await web.waitDisplay(page, '55');
    const p = at(73.5, 19.5); // Cx
    await page.touchscreen.tap(p.x, p.y);
    await web.waitDisplay(page, '0');
    // A finger leaves no arrow on the face (its cells hold the pointer's
    // codes D0h-D8h, ╨ to ╪, while it is drawn).
    await web.waitFor(page, () => page.evaluate(() => !/[╨╤╥╙╘╒╓╫╪]/.test(Module.mk52.screenRows().join(''))),
      'no arrow after the tap');
    // No zoom or scroll from taps and swipes over the face.
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('mk52-crops')).touchAction), 'none');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('a phone: Сохранить and Загрузить with the name field, Выключить', async () => {
  const browser = await web.launch(PHONE);
  try {
    const page = await web.openPage(browser);
    await web.waitDisplay(page, '0');
    // В↑ + С/П at address 00: with 21 it gives 42.
    await web.keys(page, ['B', 'F', 'E', 'S', '+', 'G', 'F', '\\', 'B']);
    await page.tap('button[data-key=F3]');
    await web.waitFor(page, () => page.evaluate(() => !document.getElementById('mk52-name').hidden &&
      document.activeElement.id === 'mk52-name'), 'the name field, focused');
    await page.keyboard.type('ТЕЛ');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('Л1');
    await page.keyboard.press('Enter');
    await web.waitFor(page, () => page.evaluate(() => Array.from(document.querySelectorAll('#mk52-file-list a'))
      .some((a) => a.textContent === 'ТЕЛ1.MKC')), 'ТЕЛ1.MKC saved');
    await web.waitFor(page, () => page.evaluate(() => document.getElementById('mk52-name').hidden), 'the field gone');
    // Program memory cleared by a reload, then the file loaded with Загрузить.
    await page.reload();
    await web.waitFor(page, async () => (await web.state(page)) === 'on', 'switched on again');
    await web.waitDisplay(page, '0');
    await page.tap('button[data-key=F4]');
    await web.waitFor(page, () => page.evaluate(() => document.activeElement.id === 'mk52-name'), 'the name field');
    await page.keyboard.type('ТЕЛ1');
    await page.keyboard.press('Enter');
    await web.waitFor(page, () => page.evaluate(() => document.getElementById('mk52-name').hidden), 'the field gone');
    await web.keys(page, ['2', '1', 'B', 'G']);
    await web.waitDisplay(page, '42');
    await page.tap('button[data-key=Escape]');
    await web.waitFor(page, async () => (await web.state(page)) === 'off', 'switched off');
  } finally {
    await browser.close();
  }
});

// Landscape phones, a tablet, small desktop windows: the whole picture.
const WINDOWS = [
  ['phone landscape', { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ['small phone landscape', { viewport: { width: 640, height: 360 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ['tablet', { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ['small desktop window', { viewport: { width: 500, height: 350 } }],
];

test('in landscape, on a tablet and in a small window the whole face fits the viewport', async () => {
  for (const [what, device] of WINDOWS) {
    const browser = await web.launch(device);
    try {
      const page = await web.openPage(browser);
      await web.waitDisplay(page, '0');
      assert.equal(await phoneMode(page), false, what);
      inside(await box(page, '#mk52-screen'), device.viewport.width, device.viewport.height, what);
      // The close box at the left edge is there to click.
      await web.clickCell(page, 7, 3);
      await web.waitFor(page, async () => (await web.state(page)) === 'off', `${what}: switched off`);
    } finally {
      await browser.close();
    }
  }
});

test('turning the phone lays the face out again', async () => {
  const browser = await web.launch(PHONE);
  try {
    const page = await web.openPage(browser);
    await web.waitDisplay(page, '0');
    assert.equal(await phoneMode(page), true);
    await page.setViewportSize({ width: 844, height: 390 });
    await web.waitFor(page, async () => !(await phoneMode(page)), 'the whole face');
    inside(await box(page, '#mk52-screen'), 844, 390, 'turned');
    await page.setViewportSize({ width: 360, height: 640 });
    await web.waitFor(page, () => phoneMode(page), 'the crops again');
    for (const w of ['brp', 'display', 'keys']) inside(await box(page, `canvas[data-window=${w}]`), 360, 640, w);
  } finally {
    await browser.close();
  }
});
