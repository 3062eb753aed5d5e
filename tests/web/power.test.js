'use strict';
// Esc switches the calculator off: a blank screen with one line; a key or a
// click switches it on again, afresh.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support');

let page;
web.session(before, after, (p) => { page = p; });

async function expectOff() {
  await web.waitFor(page, async () => (await web.state(page)) === 'off', 'switched off');
  const rows = await web.screenText(page);
  rows.forEach((line, r) => {
    if (r !== 12) assert.equal(line.trim(), '', `row ${r} is blank`);
  });
  // Latin look-alikes read as Latin: compare without them.
  const said = rows[12].trim().replace(/[aceopxyABCEHKMOPTX]/g, (c) => 'асеорхуАВСЕНКМОРТХ'['aceopxyABCEHKMOPTX'.indexOf(c)]);
  assert.equal(said, 'Калькулятор выключен. Клавиша или щелчок мышью включает его снова.');
}

test('Esc switches off, a key switches on again afresh', async () => {
  await web.keys(page, ['4', '2']);
  await web.waitDisplay(page, '42');
  await web.keys(page, ['Escape']);
  await expectOff();
  await web.keys(page, ['7']); // only switches on: it is no key for the calculator
  await web.waitFor(page, async () => (await web.state(page)) === 'on', 'switched on');
  await web.waitDisplay(page, '0');
});

test('a click switches on again too', async () => {
  await web.keys(page, ['Escape']);
  await expectOff();
  await web.clickCell(page, 20, 40);
  await web.waitFor(page, async () => (await web.state(page)) === 'on', 'switched on');
  await web.waitDisplay(page, '0');
  assert.deepEqual(page.errors, []);
});
