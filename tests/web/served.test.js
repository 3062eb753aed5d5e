'use strict';
// The same page served by a plain static web server (here one of Node's on
// the loopback address) works as it does from disk; beside its manifest and
// service worker it can be installed and opened without a network.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const web = require('./support');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json' };

// A server of the page alone, or of the page with the files beside it.
async function serve(files) {
  const server = http.createServer((req, res) => {
    const name = req.url.split('?')[0].slice(1);
    if (!files.includes(name)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] });
    res.end(fs.readFileSync(path.join(path.dirname(web.PAGE_FILE), name)));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.base = `http://127.0.0.1:${server.address().port}/`;
  return server;
}

async function open(page, url) {
  await page.goto(url);
  await web.waitFor(page, async () => (await web.state(page)) === 'on', 'switched on');
  await web.waitDisplay(page, '0');
}

test('served over HTTP the page alone shows the face and takes keys', async () => {
  const server = await serve(['mk52.html']);
  const browser = await web.launch();
  try {
    const page = browser.pages()[0] || await browser.newPage();
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    await open(page, server.base + 'mk52.html');
    await web.keys(page, ['2', 'S', '3', '+']);
    await web.waitDisplay(page, '5');
    // Nothing but the page's own files is asked for.
    assert.deepEqual(requests.filter((u) => !u.startsWith(server.base + 'mk52') && !u.startsWith('data:') && !u.startsWith('blob:')), []);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('with its manifest and service worker the page installs, has icons and opens offline', async () => {
  const server = await serve(['mk52.html', 'mk52.webmanifest', 'mk52-sw.js']);
  const browser = await web.launch();
  try {
    const page = browser.pages()[0] || await browser.newPage();
    await open(page, server.base + 'mk52.html');
    assert.equal(await page.evaluate(() => document.querySelector('link[rel=manifest]').href), server.base + 'mk52.webmanifest');
    await web.waitFor(page, () => page.evaluate(async () => {
      const c = await caches.open('mk52');
      return !!(await c.match('mk52-512.png')) && !!(await c.match('mk52.html'));
    }), 'the page and its icons kept');
    // The icons are PNG pictures of the face.
    const icon = await page.evaluate(async () => {
      const r = await fetch('mk52-192.png');
      const b = await createImageBitmap(await r.blob());
      return [r.headers.get('Content-Type'), b.width, b.height];
    });
    assert.deepEqual(icon, ['image/png', 192, 192]);
    server.close();
    await browser.setOffline(true);
    await open(page, server.base + 'mk52.html?again');
    await web.keys(page, ['7']);
    await web.waitDisplay(page, '7');
  } finally {
    await browser.close();
    server.close();
  }
});

test('opened from disk the page has no manifest and no service worker', async () => {
  const browser = await web.launch();
  try {
    const page = await web.openPage(browser);
    assert.deepEqual(await page.evaluate(() => [!!document.querySelector('link[rel=manifest]'),
      !!(navigator.serviceWorker && navigator.serviceWorker.controller)]), [false, false]);
  } finally {
    await browser.close();
  }
});
