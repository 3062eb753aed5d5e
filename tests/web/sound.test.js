'use strict';
// The speaker: a square wave at the programmed frequency once a key or a
// click has let the page play sound; silence without audio.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support');

test('a key click plays a square wave at its frequency, then stops', async () => {
  const browser = await web.launch();
  try {
    const page = await web.openPage(browser);
    await web.waitDisplay(page, '0');
    assert.equal((await page.evaluate(() => Module.mk52.sound())).audio, 'none', 'no audio before a gesture');
    // Holding a key: the tone is read while it sounds.
    await page.evaluate(() => {
      window.tones = [];
      const speaker = Module.mk52.speaker;
      Module.mk52.speaker = (on, hz) => { speaker(on, hz); window.tones.push(Module.mk52.sound()); };
    });
    await web.keys(page, ['5']);
    await web.waitDisplay(page, '5');
    await web.waitFor(page, () => page.evaluate(() => window.tones.length >= 2), 'the tone on and off');
    const tones = await page.evaluate(() => window.tones);
    const on = tones.find((t) => t.on);
    assert.ok(on, 'a tone sounded');
    assert.equal(on.wave, 'square');
    assert.ok(on.hz > 0);
    assert.ok(Math.abs(on.frequency - on.hz) < 1, `oscillator at ${on.frequency} Hz for ${on.hz} Hz`);
    assert.ok(on.gain > 0);
    const last = tones[tones.length - 1];
    assert.equal(last.on, false);
    assert.equal(last.gain, 0);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('a page without audio stays silent and works', async () => {
  const browser = await web.launch();
  try {
    const page = browser.pages()[0] || await browser.newPage();
    await page.addInitScript(() => { delete window.AudioContext; delete window.webkitAudioContext; });
    await web.openPage(browser);
    await web.keys(page, ['2', 'S', '3', '+']);
    await web.waitDisplay(page, '5');
    assert.equal((await page.evaluate(() => Module.mk52.sound())).audio, 'none');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
