'use strict';
// What every browser test needs: Debian's Chromium started headless with a
// profile of its own, the page opened from disk, and the canvas read back
// cell by cell against the VGA font the build made.
const { chromium } = require('playwright-core');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const SOURCE_DIR = path.resolve(__dirname, '..', '..');
const WEB_DIR = process.env.MK52_WEB_DIR || path.join(SOURCE_DIR, 'build-web');
const PAGE_FILE = path.join(WEB_DIR, 'mk52.html');
const FONT_FILE = path.join(WEB_DIR, 'vga_font.bin');

const PALETTE = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];

// The glyph table's Unicode column, from the project's own copy of it.
function loadGlyphTable() {
  const text = fs.readFileSync(path.join(SOURCE_DIR, 'platform', 'glyph_table.h'), 'utf8');
  const start = text.indexOf('GLYPHS[256] = {');
  const body = text.slice(start, text.indexOf('};', start));
  const codes = [...body.matchAll(/0x([0-9A-Fa-f]{4,5})/g)].map((m) => parseInt(m[1], 16));
  assert.equal(codes.length, 256, 'the glyph table has 256 entries');
  return codes;
}
const GLYPHS = loadGlyphTable();
const BYTE_OF = new Map();
GLYPHS.forEach((cp, b) => { if (!BYTE_OF.has(cp)) BYTE_OF.set(cp, b); });
BYTE_OF.set(0x20, 0x20); // the space is 20h, though 00h shows it too

function byteOf(ch) {
  const b = BYTE_OF.get(ch.codePointAt(0));
  assert.notEqual(b, undefined, `no byte shows ${ch}`);
  return b;
}

const FONT = fs.readFileSync(FONT_FILE);
assert.equal(FONT.length, 256 * 32, `${FONT_FILE}: a font plane of 256 glyphs`);

function chromiumPath() {
  if (process.env.MK52_CHROMIUM) return process.env.MK52_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch (e) {
    throw new Error('chromium is not on PATH (install it with scripts/install-deps, or set MK52_CHROMIUM)');
  }
}

// A browser with a fresh profile; the profile (and so the page's stored
// files) lasts as long as the browser, across reloads and closed tabs.
// device: a phone's or tablet's profile (viewport, deviceScaleFactor,
// isMobile, hasTouch) in place of the desktop window.
async function launch(device = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mk52-web-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: args,
    viewport: { width: 1300, height: 900 }, acceptDownloads: true, ...device,
  });
  context.profile = profile;
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return context;
}

async function openPage(context, query = '') {
  const page = context.pages()[0] || await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto('file://' + PAGE_FILE + query);
  await waitFor(page, async () => (await state(page)) === 'on', 'the calculator switched on');
  return page;
}

// One browser and one page for a test file's tests: opened before them, the
// calculator up and showing 0; closed after them. ready gets the page.
function session(before, after, ready) {
  let browser;
  before(async () => {
    browser = await launch();
    const page = await openPage(browser);
    await waitDisplay(page, '0');
    ready(page);
  });
  after(async () => { await browser.close(); });
}

async function state(page) { return page.evaluate(() => document.body.dataset.state || ''); }

async function waitFor(page, condition, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(20);
  }
}

// The canvas's pixels as VGA colour numbers, one per pixel (row by row);
// a pixel of any other colour fails the reading.
async function readPixels(page) {
  const s = await page.evaluate((palette) => {
    const data = document.getElementById('mk52-screen').getContext('2d').getImageData(0, 0, 640, 400).data;
    const key = new Map(palette.map((c, i) => [(c[0] << 16) | (c[1] << 8) | c[2], i.toString(16)]));
    let out = '';
    for (let i = 0; i < data.length; i += 4) {
      const k = key.get((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      out += k === undefined ? 'x' : k;
    }
    return out;
  }, PALETTE);
  assert.equal(s.indexOf('x'), -1, 'every pixel is one of the 16 VGA colours');
  return Array.from(s, (c) => parseInt(c, 16));
}

// One cell's pixels: 16 rows of 8 colour numbers.
function cellPixels(pixels, row, col) {
  const out = [];
  for (let y = 0; y < 16; y++) out.push(pixels.slice((row * 16 + y) * 640 + col * 8, (row * 16 + y) * 640 + col * 8 + 8));
  return out;
}

// Whether the cell shows glyph rows (16 bytes, bit 7 leftmost) in fg on bg.
function showsGlyph(cell, glyph, fg, bg) {
  for (let y = 0; y < 16; y++)
    for (let x = 0; x < 8; x++)
      if (cell[y][x] !== ((glyph[y] & (0x80 >> x)) ? fg : bg)) return false;
  return true;
}

function fontGlyph(byte) { return FONT.subarray(byte * 32, byte * 32 + 16); }

// The bytes whose glyph the cell shows (in its two colours), preferred first:
// the printable ones, then the pictures 00h-1Fh.
const ORDER = [...Array(224).keys()].map((i) => i + 32).concat([...Array(32).keys()]);
function decodeCell(cell) {
  const colours = [...new Set(cell.flat())];
  if (colours.length > 2) return { bytes: [], fg: -1, bg: -1 };
  const pairs = colours.length === 1 ? [[colours[0], colours[0]]] : [[colours[0], colours[1]], [colours[1], colours[0]]];
  const found = [];
  for (const b of ORDER) {
    const g = fontGlyph(b);
    for (const [fg, bg] of pairs) if (showsGlyph(cell, g, fg, bg)) { found.push({ byte: b, fg: fg, bg: bg }); break; }
  }
  return found.length ? { bytes: found.map((f) => f.byte), fg: found[0].fg, bg: found[0].bg } : { bytes: [], fg: -1, bg: -1 };
}

// The screen as text: each cell's preferred byte through the glyph table
// ('?' where no glyph of the font matches).
async function screenText(page) {
  const pixels = await readPixels(page);
  const rows = [];
  for (let r = 0; r < 25; r++) {
    let line = '';
    for (let c = 0; c < 80; c++) {
      const d = decodeCell(cellPixels(pixels, r, c));
      line += d.bytes.length ? String.fromCodePoint(GLYPHS[d.bytes[0]]) : '?';
    }
    rows.push(line);
  }
  return rows;
}

function textAt(rows, r, first, last) { return Array.from(rows[r]).slice(first, last + 1).join('').trim(); }
async function display(page) { return textAt(await screenText(page), 11, 3, 25); }

async function waitDisplay(page, text, timeoutMs = 10000) {
  let shown = '';
  try {
    await waitFor(page, async () => (shown = await display(page)) === text, `display "${text}"`, timeoutMs);
  } catch (e) {
    throw new Error(`display shows "${shown}", not "${text}"`);
  }
}

// The expected face, as the terminal tests expect it too.
function expectedFace() {
  const dir = path.join(SOURCE_DIR, 'tests', 'e2e');
  const text = fs.readFileSync(path.join(dir, 'start_face.txt'), 'utf8').split('\n').slice(0, 25);
  const attrs = fs.readFileSync(path.join(dir, 'start_face_colours.txt'), 'utf8').split('\n').slice(0, 25)
    .map((l) => l.match(/../g).map((h) => parseInt(h, 16)));
  return { text: text.map((l) => Array.from(l)), attrs: attrs };
}

// Every cell that does not show the expected glyph in the expected colours.
function faceDifferences(pixels, face, skip = () => false) {
  const wrong = [];
  for (let r = 0; r < 25; r++)
    for (let c = 0; c < 80; c++) {
      if (skip(r, c)) continue;
      const a = face.attrs[r][c];
      const cell = cellPixels(pixels, r, c);
      if (!showsGlyph(cell, fontGlyph(byteOf(face.text[r][c])), a & 15, (a >> 4) & 7))
        wrong.push(`row ${r} col ${c} "${face.text[r][c]}" attribute ${a.toString(16)}`);
    }
  return wrong;
}

// The mouse layer's arrow: 16 rows of mask and image, bit 31 the leftmost
// pixel; drawn pixel = (screen pixel AND mask) OR image.
const ARROW_MASK = [0x3FFFFFFF, 0x1FFFFFFF, 0x0FFFFFFF, 0x07FFFFFF, 0x03FFFFFF, 0x01FFFFFF, 0x00FFFFFF,
  0x007FFFFF, 0x003FFFFF, 0x007FFFFF, 0x01FFFFFF, 0x10FFFFFF, 0xB0FFFFFF, 0xF87FFFFF, 0xF87FFFFF, 0xFCFFFFFF];
const ARROW_IMAGE = [0x00000000, 0x40000000, 0x60000000, 0x70000000, 0x78000000, 0x7C000000, 0x7E000000,
  0x7F000000, 0x7F800000, 0x7F000000, 0x7C000000, 0x46000000, 0x06000000, 0x03000000, 0x03000000, 0x00000000];

// The glyphs the 3 x 3 cells from the pointer's cell show with the arrow
// drawn at pixel (px, py) over the face: glyphs[block row][block column].
function arrowGlyphs(face, px, py) {
  const col0 = px >> 3, row0 = py >> 4, d = px % 8, f = py % 16;
  const words = [];
  for (let r = 0; r < 3; r++)
    for (let s = 0; s < 16; s++) {
      let w = 0;
      for (let c = 0; c < 3; c++) w |= fontGlyph(byteOf(face.text[row0 + r][col0 + c]))[s] << (24 - 8 * c);
      words.push(w >>> 0);
    }
  const top = d === 0 ? 0 : (0xFFFFFFFF << (32 - d)) >>> 0;
  for (let i = 0; i < 16; i++) words[f + i] = (words[f + i] & ((ARROW_MASK[i] >>> d) | top)) >>> 0;
  for (let i = 0; i < 16; i++) words[f + i] = (words[f + i] | (ARROW_IMAGE[i] >>> d)) >>> 0;
  const glyphs = [];
  for (let r = 0; r < 3; r++) {
    glyphs.push([0, 1, 2].map((c) => Array.from({ length: 16 }, (_, s) => (words[r * 16 + s] >>> (24 - 8 * c)) & 0xFF)));
  }
  return glyphs;
}

// Cells of the 3 x 3 block under the arrow at (px, py) that do not show it
// over the face's glyphs in the face's colours.
function arrowDifferences(pixels, face, px, py) {
  const glyphs = arrowGlyphs(face, px, py);
  const wrong = [];
  for (let r = 0; r < 3; r++)
    for (let c = 0; c < 3; c++) {
      const row = (py >> 4) + r, col = (px >> 3) + c;
      const a = face.attrs[row][col];
      if (!showsGlyph(cellPixels(pixels, row, col), glyphs[r][c], a & 15, (a >> 4) & 7))
        wrong.push(`arrow cell row ${row} col ${col}`);
    }
  return wrong;
}

function inBlock(px, py) {
  return (r, c) => r >= (py >> 4) && r < (py >> 4) + 3 && c >= (px >> 3) && c < (px >> 3) + 3;
}

// Whether the cells from (row, col) on show text in the face's colours for
// those cells (which tells a solid block from a blank).
async function cellsShow(page, row, col, text, face) {
  const pixels = await readPixels(page);
  return Array.from(text).every((ch, i) => {
    const a = face.attrs[row][col + i];
    return showsGlyph(cellPixels(pixels, row, col + i), fontGlyph(byteOf(ch)), a & 15, (a >> 4) & 7);
  });
}

// Where a cell is on the page (CSS pixels), at a point inside it.
async function cellPoint(page, row, col, dx = 3, dy = 6) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('mk52-screen').getBoundingClientRect();
    return { x: b.left, y: b.top, scale: b.width / 640 };
  });
  return { x: r.x + (col * 8 + dx) * r.scale, y: r.y + (row * 16 + dy) * r.scale };
}

async function clickCell(page, row, col) {
  const p = await cellPoint(page, row, col);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(30);
  await page.mouse.up();
}

// Keys as the keyboard sends them. A character of another layout (Cyrillic)
// goes as the browser gets it from a Russian layout: its key and its text.
async function keys(page, list) {
  for (const k of list) {
    if (/^[\u0400-\u04FF]$/.test(k)) {
      if (!page.cdp) page.cdp = await page.context().newCDPSession(page);
      await page.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: k, text: k, unmodifiedText: k });
      await page.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: k });
    } else {
      await page.keyboard.press(k);
    }
  }
}

function stdoutText(page) { return page.evaluate(() => document.getElementById('mk52-stdout').value); }

module.exports = {
  PAGE_FILE, FONT, GLYPHS, PALETTE, launch, openPage, session, state, waitFor, readPixels, cellPixels, showsGlyph,
  fontGlyph, decodeCell, screenText, textAt, display, waitDisplay, expectedFace, faceDifferences, cellPoint,
  clickCell, keys, byteOf, stdoutText, arrowDifferences, inBlock, cellsShow,
};
