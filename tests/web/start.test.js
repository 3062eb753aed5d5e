'use strict';
// A browser that cannot compile the page's program is told so under the
// face: the page does not stay blank without a word.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support');

test('a program the browser cannot compile leaves a notice', async () => {
  const browser = await web.launch();
  try {
    const page = browser.pages()[0] || await browser.newPage();
    // As a browser without the instructions the program uses would answer.
    await page.addInitScript(() => {
      const refuse = () => Promise.reject(new WebAssembly.CompileError('invalid opcode 0xfc'));
      WebAssembly.instantiate = refuse;
      WebAssembly.instantiateStreaming = refuse;
    });
    await page.goto('file://' + web.PAGE_FILE);
    await web.waitFor(page, async () => (await web.state(page)) === 'failed', 'the failure');
    const notice = await page.evaluate(() => {
      const n = document.getElementById('mk52-notice');
      return { hidden: n.hidden, text: n.textContent };
    });
    assert.equal(notice.hidden, false);
    assert.match(notice.text, /^Этот браузер не может запустить калькулятор, нужен браузер 2021 года или новее: .*invalid opcode 0xfc/);
  } finally {
    await browser.close();
  }
});
