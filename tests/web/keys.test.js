'use strict';
// Keys typed on the page: sums, a program keyed and run, a runaway program
// stopped with G while the page stays responsive, the keys the browser must
// not see.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support');

let page;
web.session(before, after, (p) => { page = p; });

test('2 S 3 + gives 5', async () => {
  await web.keys(page, ['2', 'S', '3', '+']);
  await web.waitDisplay(page, '5');
  await web.keys(page, ['C']); // Cx
  await web.waitDisplay(page, '0');
});

test('a program keyed in programming mode, run with С/П', async () => {
  await web.keys(page, ['F', 'E']); // F ВП: programming mode
  await web.waitDisplay(page, '000');
  await web.keys(page, ['S', '+', 'G']); // В↑ + С/П
  await web.waitDisplay(page, '50 10 0E       003');
  await web.keys(page, ['F', '\\']); // automatic mode
  await web.waitDisplay(page, '0');
  await web.keys(page, ['2', '1', 'B', 'G']); // 21, В/О, С/П
  await web.waitDisplay(page, '42');
});

test('a runaway program keeps the page responsive and stops with G', async () => {
  // В/О, then БП 00 keyed at address 00 and run: a program that never ends.
  await web.keys(page, ['B', 'F', 'E', 'L', '0', '0', 'F', '\\', 'B', 'G']);
  await page.waitForTimeout(300);
  // While it runs the page answers at once and paints.
  for (let i = 0; i < 5; i++) {
    const started = Date.now();
    await page.evaluate(() => 1);
    assert.ok(Date.now() - started < 1000, 'the page answered within a second');
  }
  await web.keys(page, ['7']); // held until the run ends
  await web.keys(page, ['G']);
  await web.waitDisplay(page, '7');
});

test('Cyrillic keys arrive as their code-page bytes (and this one is refused)', async () => {
  await web.keys(page, ['C', '4']);
  await web.waitDisplay(page, '4');
  await web.keys(page, ['Ж']);
  await web.keys(page, ['2']);
  await web.waitDisplay(page, '42');
});

test('F-keys and Tab stay on the page', async () => {
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
  });
  // Tab is the calculator's ↔: twice, it swaps X and Y back.
  await web.keys(page, ['F1', 'F6', 'Tab', 'F5', 'Tab']);
  const seen = await page.evaluate(() => window.seen);
  assert.deepEqual(seen, [['F1', true], ['F6', true], ['Tab', true], ['F5', true], ['Tab', true]]);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'mk52-screen');
  await web.waitDisplay(page, '42'); // the F-keys did nothing to the calculator
  assert.deepEqual(page.errors, []);
});

test('the maths handler\'s lines go to the text area under the canvas', async () => {
  await web.keys(page, ['9', '9', '9', 'F', '0']); // 999 10^x overflows
  await web.waitDisplay(page, '0');
  await web.waitFor(page, async () => (await web.stdoutText(page)).includes('Переполнение при выполнении функции: pow:'),
    'the overflow line');
  assert.equal(await web.stdoutText(page), 'Переполнение при выполнении функции: pow:\n');
});
