'use strict';
// Keys typed on the page: sums, a program keyed and run, a runaway program
// stopped with G while the page stays responsive, the keys the page keeps and
// those it leaves to the browser, a Russian layout, the screen reader's text,
// copy and paste.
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

// What the page keeps from the browser, with real key events: the
// calculator's keys and F1, F2, F6; Ctrl, Alt and Meta combinations, F5, F7-F12 and
// Shift+Tab reach the browser (and not the calculator).
test('the keys the page keeps and the keys it leaves to the browser', async () => {
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
  });
  const kept = ['F1', 'F2', 'F6', 'Tab', 'Tab', 'Backspace', 'ArrowUp', 'Enter', 'Space', 'KeyQ'];
  const left = ['Control+KeyC', 'Control+KeyF', 'Control+KeyR', 'Control+Equal', 'Control+Minus', 'Control+Digit0',
    'Alt+ArrowLeft', 'Meta+KeyA', 'F5', 'F7', 'F11', 'F12'];
  for (const k of kept.concat(left)) await page.keyboard.press(k);
  const seen = await page.evaluate(() => window.seen.filter(([k]) => !['Control', 'Alt', 'Meta'].includes(k)));
  assert.deepEqual(seen.map(([, prevented]) => prevented), kept.map(() => true).concat(left.map(() => false)),
    JSON.stringify(seen));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'mk52-screen');
  await web.waitDisplay(page, '42'); // none of them changed X (↔ twice swaps back)
  assert.deepEqual(page.errors, []);
});

test('Shift+Tab leaves the canvas for the buttons; Enter on a focused link reaches the link', async () => {
  await page.keyboard.press('Shift+Tab');
  const focused = await page.evaluate(() => document.activeElement.tagName + ' ' + document.activeElement.textContent);
  assert.match(focused, /^(BUTTON|INPUT)/);
  // A key aimed at a button is the button's: Enter presses it, the calculator gets nothing.
  await page.evaluate(() => {
    window.linkClicks = 0;
    const a = document.getElementById('mk52-ppzu');
    a.addEventListener('click', (e) => { window.linkClicks++; e.preventDefault(); }, { once: true });
    a.focus();
  });
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => window.linkClicks), 1);
  await page.keyboard.press('7');
  await page.waitForTimeout(200);
  await web.waitDisplay(page, '42');
  await page.locator('#mk52-screen').focus();
});

test('Ctrl+Enter is the dialog\'s while its field is open', async () => {
  await web.keys(page, ['F3']);
  await web.waitFor(page, () => page.evaluate(() => Module.mk52.textCursor), 'the name field');
  await web.keys(page, ['C', 'T', 'R', 'L']);
  await page.evaluate(() => { window.seen = []; });
  await page.keyboard.press('Control+Enter');
  await web.waitFor(page, () => page.evaluate(() => !Module.mk52.textCursor), 'the dialog accepted');
  assert.deepEqual(await page.evaluate(() => window.seen.filter(([k]) => k === 'Enter')), [['Enter', true]]);
  await web.waitFor(page, () => page.evaluate(() => Module.FS.readdir('/mk52').includes('CTRL.MKC')), 'CTRL.MKC saved');
  await web.waitDisplay(page, '42');
});

// Each key used to leave its name on the program's stack: a long run of
// Shift presses ran the page out of memory.
test('a flood of key events leaves nothing behind', async () => {
  await page.evaluate(() => {
    for (let i = 0; i < 200000; i++) {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Shift', code: 'ShiftLeft', shiftKey: true }));
    }
  });
  await web.keys(page, ['C', '9']);
  await web.waitDisplay(page, '9');
  assert.deepEqual(page.errors, []);
});

// A Russian layout: letters by their key's place, so С (the key of C) is Cx
// and Б, Ю with Shift give < and >; the F3 name field takes the letters.
async function russian(list) {
  if (!page.cdp) page.cdp = await page.context().newCDPSession(page);
  for (const [key, code, shift] of list) {
    const modifiers = shift ? 8 : 0;
    await page.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: key, code: code, text: key,
      unmodifiedText: key, modifiers: modifiers });
    await page.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: key, code: code, modifiers: modifiers });
  }
}

test('on a Russian layout the keys act by their place', async () => {
  await web.keys(page, ['5']);
  await russian([['с', 'KeyC']]); // Cx
  await web.waitDisplay(page, '0');
  await russian([['2', 'Digit2'], ['ы', 'KeyS'], ['3', 'Digit3'], ['+', 'Equal', true]]); // 2 В↑ 3 +
  await web.waitDisplay(page, '5');
  // In programming mode (F ВП) Shift+Ю is ШГ→ (>) and Shift+Б ШГ← (<).
  await russian([['а', 'KeyF'], ['у', 'KeyE']]);
  await web.waitDisplay(page, '000');
  const address = async (a) => web.waitFor(page, async () => (await web.display(page)).endsWith(a), 'address ' + a);
  await russian([['Ю', 'Period', true]]);
  await address('001');
  await russian([['Б', 'Comma', true]]);
  await address('000');
  await russian([['а', 'KeyF'], ['\\', 'Backslash']]); // F /-/: automatic mode
  await web.waitDisplay(page, '5');
});

test('the screen reader hears the display after each key', async () => {
  await web.keys(page, ['C', '1', '2']);
  const said = (text) => web.waitFor(page, () => page.evaluate((t) => document.getElementById('mk52-said').textContent === t, text),
    `the live text "${text}"`);
  await said('12');
  await web.keys(page, ['F', 'E']); // programming mode
  await said('программирование: 000');
  await web.keys(page, ['F', '\\']);
  await said('12');
  await web.keys(page, ['9', '9', '9', 'F', '0']); // 999 10^x: the overflow line is read too
  await said('0. Переполнение при выполнении функции: pow:');
  await web.keys(page, ['C', '1', '2']);
  await said('12');
  assert.equal(await page.evaluate(() => document.getElementById('mk52-said').getAttribute('aria-live')), 'polite');
  assert.ok(await page.evaluate(() => document.getElementById('mk52-screen').getAttribute('aria-label').length > 0));
});

test('copy puts X on the clipboard, paste types a number', async () => {
  const copied = await page.evaluate(() => {
    const data = new DataTransfer();
    document.getElementById('mk52-screen').dispatchEvent(new ClipboardEvent('copy', { clipboardData: data, bubbles: true, cancelable: true }));
    return data.getData('text/plain');
  });
  assert.equal(copied, '12');
  await web.keys(page, ['C']);
  await web.waitDisplay(page, '0');
  const paste = (text) => page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.getElementById('mk52-screen').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
  await paste('-2.5');
  await web.waitDisplay(page, '-2.5');
  await web.keys(page, ['S']);
  await paste('hello');
  await web.waitFor(page, async () => (await web.stdoutText(page)).includes('вставлено не число: hello'), 'the refusal');
  await web.waitDisplay(page, '-2.5');
  await web.keys(page, ['C']);
  await web.waitDisplay(page, '0');
  await page.evaluate(() => { document.getElementById('mk52-stdout').value = ''; });
});

test('the maths handler\'s lines go to the text area under the canvas', async () => {
  await web.keys(page, ['9', '9', '9', 'F', '0']); // 999 10^x overflows
  await web.waitDisplay(page, '0');
  await web.waitFor(page, async () => (await web.stdoutText(page)).includes('Переполнение при выполнении функции: pow:'),
    'the overflow line');
  assert.equal(await web.stdoutText(page), 'Переполнение при выполнении функции: pow:\n');
});
