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

// --- Several tabs, no storage, the storage's confirmation ---

// A page of its own in the browser (another tab), the calculator up.
async function tab(browser, query = '') {
  const p = await browser.newPage();
  p.errors = [];
  p.on('pageerror', (e) => p.errors.push(e.message));
  await p.goto('file://' + web.PAGE_FILE + query);
  await web.waitFor(p, async () => (await web.state(p)) === 'on', 'the calculator switched on');
  await web.waitDisplay(p, '0');
  return p;
}

function names(p) {
  return p.evaluate(() => Array.from(document.querySelectorAll('#mk52-file-list a')).map((a) => a.textContent).sort());
}

async function save(p, name) {
  await web.keys(p, ['F3']);
  await web.waitFor(p, () => p.evaluate(() => Module.mk52.textCursor), 'the name field');
  await web.keys(p, Array.from(name).concat(['Enter']));
  await web.waitFor(p, () => p.evaluate(() => !Module.mk52.textCursor), 'the dialog closed');
}

function screenHas(p, text) {
  return p.evaluate((t) => Module.mk52.screenRows().join('\n').includes(t), text);
}

test('two tabs: files and ППЗУ bytes saved in each both survive', async () => {
  const browser = await web.launch();
  try {
    const a = await tab(browser), b = await tab(browser);
    await save(a, 'AAA');
    await save(b, 'BBB');
    // Each tab sees the other's file without a reload.
    await web.waitFor(a, async () => (await names(a)).includes('BBB.MKC'), 'BBB.MKC in tab A');
    await web.waitFor(b, async () => (await names(b)).includes('AAA.MKC'), 'AAA.MKC in tab B');
    // ППЗУ writes of two programs at addresses 0 and 10, one in each tab.
    await web.keys(a, ['B', 'F', 'E', '*', 'G', 'F', '\\', 'B', '1', '0', '0', '0', '0', '0', '0', '2', 'A', 'T', '|', '7']);
    await web.waitDisplay(a, '7');
    await web.keys(b, ['B', 'F', 'E', '+', 'G', 'F', '\\', 'B', '1', '0', '0', '1', '0', '0', '0', '2', 'A', 'T', '|', '7']);
    await web.waitDisplay(b, '7');
    await b.close();
    await a.reload();
    await web.waitFor(a, async () => (await web.state(a)) === 'on', 'tab A again');
    assert.deepEqual(await names(a), ['AAA.MKC', 'BBB.MKC']);
    const image = await a.evaluate(() => Array.from(Module.FS.readFile('/mk52/PPZU.MKL')));
    assert.deepEqual(image.slice(0, 2), [0x12, 0x50]);
    assert.deepEqual(image.slice(10, 12), [0x10, 0x50]);
    assert.deepEqual(a.errors, []);
  } finally {
    await browser.close();
  }
});

// Storage that is missing, refuses to open, or refuses a write.
const NO_STORAGE = {
  missing: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
  refused: () => { IDBFactory.prototype.open = () => { throw new DOMException('storage is off here', 'SecurityError'); }; },
  full: () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('no room', 'QuotaExceededError'); };
  },
};

for (const [kind, script] of Object.entries(NO_STORAGE)) {
  test(`storage ${kind}: the calculator starts, the page says files are not stored, F3 tells the failure`, async () => {
    const browser = await web.launch();
    try {
      const p = await browser.newPage();
      await p.addInitScript(script);
      p.errors = [];
      p.on('pageerror', (e) => p.errors.push(e.message));
      await p.goto('file://' + web.PAGE_FILE);
      await web.waitFor(p, async () => (await web.state(p)) === 'on', 'the calculator switched on');
      await web.waitDisplay(p, '0');
      const notice = () => p.evaluate(() => {
        const n = document.getElementById('mk52-notice');
        return n.hidden ? '' : n.textContent;
      });
      if (kind !== 'full') assert.match(await notice(), /^Файлы не сохраняются: /);
      await web.keys(p, ['F3']);
      await web.waitFor(p, () => p.evaluate(() => Module.mk52.textCursor), 'the name field');
      await web.keys(p, Array.from('LOST').concat(['Enter']));
      await web.waitFor(p, () => screenHas(p, 'Ошибка записи'), 'the dialog telling the failed write');
      assert.match(await notice(), /^Файлы не сохраняются: /);
      // Kept for this visit, so it can still be downloaded.
      await web.keys(p, ['Escape']);
      await web.waitFor(p, async () => (await names(p)).includes('LOST.MKC'), 'LOST.MKC listed');
      assert.ok(await p.evaluate(() => document.querySelector('#mk52-file-list li').textContent.includes('не сохранён')));
      assert.deepEqual(p.errors, []);
    } finally {
      await browser.close();
    }
  });
}

test('an ↑↓ write the storage refuses is told on the page', async () => {
  const browser = await web.launch();
  try {
    const p = await browser.newPage();
    // The storage fills up once the page is up (its ППЗУ image stored).
    await p.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        if (window.full) throw new DOMException('no room', 'QuotaExceededError');
        return put.apply(this, arguments);
      };
    });
    await p.goto('file://' + web.PAGE_FILE);
    await web.waitFor(p, async () => (await web.state(p)) === 'on', 'the calculator switched on');
    await web.waitDisplay(p, '0');
    await p.waitForTimeout(300);
    assert.equal(await p.evaluate(() => document.getElementById('mk52-notice').hidden), true);
    await p.evaluate(() => { window.full = true; });
    await web.keys(p, ['B', 'F', 'E', '*', 'G', 'F', '\\', 'B', '1', '0', '0', '0', '0', '0', '0', '2', 'A', 'T', '|', '7']);
    await web.waitDisplay(p, '7');
    await web.waitFor(p, () => p.evaluate(() => /^Файлы не сохраняются: QuotaExceededError/.test(
      document.getElementById('mk52-notice').textContent)), 'the line about the refused write');
  } finally {
    await browser.close();
  }
});

test('a save counts as done once the storage confirmed it; until then the page holds the tab', async () => {
  const browser = await web.launch();
  try {
    const p = await browser.newPage();
    // The storage takes a second to confirm each write.
    await p.addInitScript(() => {
      const d = Object.getOwnPropertyDescriptor(IDBTransaction.prototype, 'oncomplete');
      Object.defineProperty(IDBTransaction.prototype, 'oncomplete', {
        get() { return d.get.call(this); },
        set(f) { d.set.call(this, (e) => setTimeout(() => f.call(this, e), window.slowStorage || 0)); },
      });
    });
    await p.goto('file://' + web.PAGE_FILE);
    await web.waitFor(p, async () => (await web.state(p)) === 'on', 'the calculator switched on');
    await web.waitDisplay(p, '0');
    await p.evaluate(() => { window.slowStorage = 1000; });
    await web.keys(p, ['F3']);
    await web.waitFor(p, () => p.evaluate(() => Module.mk52.textCursor), 'the name field');
    await web.keys(p, Array.from('SLOW').concat(['Enter']));
    await p.waitForTimeout(200);
    const held = () => p.evaluate(() => {
      const e = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.equal(await held(), true);
    assert.equal(await p.evaluate(() => Module.mk52.textCursor), true, 'the dialog waits for the storage');
    await web.waitFor(p, () => p.evaluate(() => !Module.mk52.textCursor), 'the dialog closed');
    assert.equal(await held(), false);
    assert.deepEqual(await names(p), ['SLOW.MKC']);
  } finally {
    await browser.close();
  }
});

// A storage whose writes take seconds to be done: each readwrite
// transaction is kept open (by reads one after another) for
// window.slowStorage ms, so its writes are not stored before then.
function slowWrites() {
  const open = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const t = open.call(this, names, mode, ...rest);
    if (mode === 'readwrite' && window.slowStorage) {
      const end = Date.now() + window.slowStorage;
      const s = t.objectStore(Array.isArray(names) ? names[0] : names);
      const next = () => { if (Date.now() < end) s.get('').onsuccess = next; };
      next();
    }
    return t;
  };
}

const LEAVE = {
  reload: (p) => p.reload(),
  'navigation away': (p) => p.goto('about:blank'),
  'tab closed': (p) => p.close({ runBeforeUnload: false }),
};
const PENDING = {
  'F3 save': async (p) => {
    await web.keys(p, ['F3']);
    await web.waitFor(p, () => p.evaluate(() => Module.mk52.textCursor), 'the name field');
    await web.keys(p, Array.from('SLOW').concat(['Enter']));
  },
  '↑↓ write': (p) => web.keys(p, ['1', '0', '0', '0', '0', '0', '0', '2', 'A', 'T', '|']),
};
for (const [what, start] of Object.entries(PENDING)) {
  for (const [how, leave] of Object.entries(LEAVE)) {
    test(`${what} still unconfirmed on ${how}: the page opened again has it`, async () => {
      const browser = await web.launch();
      try {
        let p = browser.pages()[0];
        await p.addInitScript(slowWrites);
        await p.goto('file://' + web.PAGE_FILE);
        await web.waitFor(p, async () => (await web.state(p)) === 'on', 'the calculator switched on');
        await web.waitDisplay(p, '0');
        await web.keys(p, ['B', 'F', 'E', '*', 'G', 'F', '\\', 'B']); // × С/П: 12 50
        await web.waitDisplay(p, '0');
        await p.evaluate(() => { window.slowStorage = 5000; });
        await start(p);
        await web.waitFor(p, () => p.evaluate(() => Module.mk52.storage.pending() > 0), 'the write under way');
        await p.waitForTimeout(200);
        assert.ok(await p.evaluate(() => Module.mk52.storage.pending() > 0), 'still unconfirmed as the page goes');
        // The bytes the tab has now: the save's scratch copy, or the image.
        const bytes = await p.evaluate(() => {
          const name = Module.FS.readdir('/mk52').find((n) => /^SLOW\.MKC/.test(n)) || 'PPZU.MKL';
          return Array.from(Module.FS.readFile('/mk52/' + name));
        });
        await leave(p);
        if (p.isClosed()) p = await browser.newPage();
        await p.goto('file://' + web.PAGE_FILE);
        await web.waitFor(p, async () => (await web.state(p)) === 'on', 'the page opened again');
        if (what === 'F3 save') {
          assert.deepEqual(await names(p), ['SLOW.MKC']);
          assert.deepEqual(await p.evaluate(() => Array.from(Module.FS.readFile('/mk52/SLOW.MKC'))), bytes);
        } else {
          const image = await p.evaluate(() => Array.from(Module.FS.readFile('/mk52/PPZU.MKL')));
          assert.deepEqual(image.slice(0, 3), [0x12, 0x50, 0x00]);
          assert.deepEqual(image, bytes);
        }
        // Stored for good: a further opening has it too.
        await p.reload();
        await web.waitFor(p, async () => (await web.state(p)) === 'on', 'the page opened once more');
        const again = await p.evaluate(() => Module.FS.readdir('/mk52').filter((n) => n !== '.' && n !== '..'));
        assert.ok(again.includes(what === 'F3 save' ? 'SLOW.MKC' : 'PPZU.MKL'));
        assert.equal(await p.evaluate(() => Object.keys(localStorage).length), 0, 'nothing left to store');
        assert.deepEqual(p.errors || [], []);
      } finally {
        await browser.close();
      }
    });
  }
}

test('a save kept from a tab left unconfirmed does not replace a newer one another tab stored', async () => {
  const browser = await web.launch();
  try {
    const a = await browser.newPage();
    await a.addInitScript(slowWrites);
    await a.goto('file://' + web.PAGE_FILE);
    await web.waitFor(a, async () => (await web.state(a)) === 'on', 'tab A');
    await web.waitDisplay(a, '0');
    const b = await tab(browser);
    await web.keys(a, ['B', 'F', 'E', '*', 'G', 'F', '\\', 'B']);
    await web.waitDisplay(a, '0');
    await a.evaluate(() => { window.slowStorage = 5000; });
    await PENDING['F3 save'](a);
    await web.waitFor(a, () => a.evaluate(() => Module.mk52.storage.pending() > 0), 'the save under way');
    await a.close({ runBeforeUnload: false });
    await web.keys(b, ['B', 'F', 'E', '+', 'G', 'F', '\\', 'B']);
    await web.waitDisplay(b, '0');
    await save(b, 'SLOW');
    const newer = await b.evaluate(() => Array.from(Module.FS.readFile('/mk52/SLOW.MKC')));
    const c = await tab(browser);
    assert.deepEqual(await c.evaluate(() => Array.from(Module.FS.readFile('/mk52/SLOW.MKC'))), newer);
    assert.equal(await c.evaluate(() => Object.keys(localStorage).length), 0, 'the kept save is done with');
  } finally {
    await browser.close();
  }
});

// --- Dropped files: letter case, size; deleting; links ---

async function drop(name, bytes) {
  await page.evaluate(([n, b]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(b)], n));
    document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [name, bytes]);
}

test('a dropped file replaces one whose name differs in letter case; a large one is refused', async () => {
  await drop('test.mkc', DOUBLER_FILE.concat([1]));
  await web.waitFor(page, async () => (await listed()).includes('TEST.MKC'), 'TEST.MKC');
  await drop('Test.MKC', DOUBLER_FILE);
  await web.waitFor(page, async () => (await page.evaluate(() => Module.FS.readFile('/mk52/TEST.MKC').length)) === DOUBLER_FILE.length, 'the new bytes');
  assert.deepEqual((await listed()).filter((n) => n.toUpperCase() === 'TEST.MKC'), ['TEST.MKC']);
  await drop('BIG.MKC', new Array(70000).fill(0));
  await web.waitFor(page, async () => (await web.stdoutText(page)).includes('BIG.MKC'), 'the refusal');
  assert.ok(!(await listed()).includes('BIG.MKC'));
});

test('a file deleted from the list is gone after a reload too', async () => {
  page.once('dialog', (d) => d.accept());
  await page.click('button[aria-label="Удалить TEST.MKC"]');
  await web.waitFor(page, async () => !(await listed()).includes('TEST.MKC'), 'TEST.MKC gone');
  await reload();
  assert.ok(!(await listed()).includes('TEST.MKC'));
});

test('a file\'s link opens the page with its program in program memory', async () => {
  await drop('LINKED.MKC', DOUBLER_FILE);
  await web.waitFor(page, async () => (await listed()).includes('LINKED.MKC'), 'LINKED.MKC');
  // The clipboard as the page writes it (a page from disk may not read it back).
  await page.evaluate(() => { navigator.clipboard.writeText = async (t) => { window.copied = t; }; });
  await page.click('button[aria-label="Ссылка на LINKED.MKC"]');
  const link = 'file://' + web.PAGE_FILE + '#program=DhBQ'; // 0E 10 50
  await web.waitFor(page, async () => (await page.evaluate(() => window.copied)) === link, 'the link');
  const other = await page.context().newPage();
  await other.goto(link);
  await web.waitFor(other, async () => (await web.state(other)) === 'on', 'the linked page');
  await web.waitDisplay(other, '0');
  await web.keys(other, ['2', '1', 'B', 'G']);
  await web.waitDisplay(other, '42');
  assert.match(await web.stdoutText(other), /Программа из ссылки/);
  // Opened in the same tab, the new link starts the page again.
  await other.goto('file://' + web.PAGE_FILE + '#program=Dh@Q');
  await web.waitFor(other, async () => (await web.stdoutText(other).catch(() => '')).startsWith('Программа из ссылки не загружена: '),
    'the broken link told');
  await web.waitDisplay(other, '0');
  await other.close();
});
