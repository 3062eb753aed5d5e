'use strict';
// Files in the browser's storage: a program saved with F3 and loaded with F4
// after a reload, ППЗУ bytes that survive a reload, .MKC files dropped on the
// page or picked, the download links, Cyrillic names.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support');

let page;
web.session(before, after, (p) => { page = p; });

// The names in the page's file list.
function listed() {
  return page.evaluate(() => Array.from(document.querySelectorAll('#mk52-file-list a')).map((a) => a.textContent));
}

async function reload() {
  await page.reload();
  await web.waitFor(page, async () => (await web.state(page)) === 'on', 'switched on after the reload');
  await web.waitDisplay(page, '0');
}

// В↑ + С/П from address 00; with 21 keyed and run it gives 42.
async function keyDoubler() {
  await web.keys(page, ['B', 'F', 'E', 'S', '+', 'G', 'F', '\\', 'B']);
  await web.waitDisplay(page, '0');
}

async function runDoubler() {
  await web.keys(page, ['C', '2', '1', 'B', 'G']);
  await web.waitDisplay(page, '42');
}

async function fileDialog(fkey, name) {
  await web.keys(page, [fkey]);
  await web.waitFor(page, async () => (await web.screenText(page)).join('\n').includes('═'), 'the dialog');
  await page.waitForTimeout(100);
  await web.keys(page, Array.from(name).concat(['Enter']));
}

test('F3 saves under a Cyrillic name, the page lists it; after a reload F4 loads it', async () => {
  await keyDoubler();
  await fileDialog('F3', 'прог'); // upper-cased by the name field, as Latin letters are
  await web.waitFor(page, async () => (await listed()).includes('ПРОГ.MKC'), 'ПРОГ.MKC in the list');
  // Stored before the next key is read: a key, then the tab goes.
  await web.keys(page, ['5']);
  await web.waitDisplay(page, '5');
  await reload();
  assert.deepEqual(await listed(), ['ПРОГ.MKC']);
  await web.keys(page, ['2', '1', 'B', 'G']); // nothing loaded yet: no doubling
  await page.waitForTimeout(300);
  assert.notEqual(await web.display(page), '42');
  await fileDialog('F4', 'прог');
  await page.waitForTimeout(300);
  await runDoubler();
});

test('the list links download the program', async () => {
  const bytes = await page.evaluate(async () => {
    const a = Array.from(document.querySelectorAll('#mk52-file-list a')).find((x) => x.textContent === 'ПРОГ.MKC');
    return Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()));
  });
  assert.deepEqual(bytes.slice(0, 9), [0x00, 0x4D, 0x4B, 0x35, 0x32, 0x01, 0x0E, 0x10, 0x50]);
});

test('bytes written to the ППЗУ are there after a reload', async () => {
  await web.keys(page, ['B', 'F', 'E', '*', 'G', 'F', '\\', 'B']); // × С/П: 12 50
  await web.keys(page, ['1', '0', '0', '0', '0', '0', '0', '2', 'A', 'T', '|']); // А↑ 0000 002, З, ↑↓
  await web.keys(page, ['7']);
  await web.waitDisplay(page, '7');
  await reload();
  const image = await page.evaluate(() => Array.from(Module.FS.readFile('/mk52/PPZU.MKL')));
  assert.equal(image.length, 20005);
  assert.deepEqual(image.slice(0, 3), [0x12, 0x50, 0x00]);
  assert.deepEqual(image.slice(20000), Array.from(Buffer.from('MK52L')));
  const download = page.waitForEvent('download');
  await page.click('#mk52-ppzu');
  const file = await (await download).path();
  assert.deepEqual(Array.from(require('node:fs').readFileSync(file).subarray(0, 2)), [0x12, 0x50]);
  assert.equal((await download).suggestedFilename(), 'PPZU.MKL');
});

const DOUBLER_FILE = [0x00, 0x4D, 0x4B, 0x35, 0x32, 0x01, 0x0E, 0x10, 0x50];

test('a .MKC file dropped on the page is listed and loads with F4', async () => {
  await page.evaluate((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], 'DROP.MKC'));
    document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, DOUBLER_FILE);
  await web.waitFor(page, async () => (await listed()).includes('DROP.MKC'), 'DROP.MKC in the list');
  await page.locator('#mk52-screen').focus();
  await web.keys(page, ['C']);
  await fileDialog('F4', 'drop');
  await page.waitForTimeout(300);
  await runDoubler();
});

test('a .MKC file picked with the file button, kept over a reload', async () => {
  await page.setInputFiles('#mk52-pick', { name: 'ВЗЯТ.MKC', mimeType: 'application/octet-stream', buffer: Buffer.from(DOUBLER_FILE) });
  await web.waitFor(page, async () => (await listed()).includes('ВЗЯТ.MKC'), 'ВЗЯТ.MKC in the list');
  await reload();
  assert.deepEqual((await listed()).sort(), ['DROP.MKC', 'ВЗЯТ.MKC', 'ПРОГ.MKC'].sort());
  await fileDialog('F4', 'ВЗЯТ');
  await page.waitForTimeout(300);
  await runDoubler();
  assert.deepEqual(page.errors, []);
});
