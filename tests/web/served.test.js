'use strict';
// The same page served by a plain static web server (here one of Node's on
// the loopback address) works as it does from disk.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const web = require('./support');

test('served over HTTP the page shows the face and takes keys', async () => {
  const server = http.createServer((req, res) => {
    if (req.url.split('?')[0] !== '/mk52.html') {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(fs.readFileSync(web.PAGE_FILE));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await web.launch();
  try {
    const page = browser.pages()[0] || await browser.newPage();
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/mk52.html`);
    await web.waitFor(page, async () => (await web.state(page)) === 'on', 'switched on');
    await web.waitDisplay(page, '0');
    await web.keys(page, ['2', 'S', '3', '+']);
    await web.waitDisplay(page, '5');
    // One file: nothing else is fetched.
    assert.deepEqual(requests.filter((u) => !u.startsWith('data:') && !u.startsWith('blob:')),
                     [`http://127.0.0.1:${server.address().port}/mk52.html`]);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});
