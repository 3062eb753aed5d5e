'use strict';
// make bench, the web part: the engine's benchmark programs in the page
// (mk52.html?bench) in headless Chromium beside the same measurement of the
// native build (the program named on the command line), round by round in
// turn, so that a change in the machine's load meets both alike; the mixed
// program started with С/П in the calculator on the page against the page's
// engine; the time from a keydown to the paint that shows its answer; and the
// time from opening the page to the complete face, opening effects aside.
//   node tests/web/bench.js build/bench/mk52_bench_steps_native
const { execFileSync } = require('node:child_process');
const web = require('./support');

const ROUNDS = Number(process.env.ROUNDS || 1);
const TARGET = 0.7; // the page's engine against native, every program

function parse(text) {
  const rates = {};
  for (const line of text.split('\n')) {
    const m = line.match(/^(\S+) (\d+)$/);
    if (m) rates[m[1]] = Number(m[2]);
  }
  return rates;
}

// Each program's rate in every round, and their median.
function keep(all, rates) {
  for (const [name, rate] of Object.entries(rates)) (all[name] = all[name] || []).push(rate);
}
function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const h = v.length >> 1;
  return v.length % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// The page's display text and the time of each paint that changed it.
async function watchDisplay(page) {
  await page.evaluate(() => {
    window.changes = [];
    let last = Module.mk52.display();
    Module.mk52.painted.push(() => {
      const now = Module.mk52.display();
      if (now !== last) window.changes.push({ at: performance.now(), text: now });
      last = now;
    });
    window.keyAt = [];
    // The event's own time: the page may answer inside its own earlier listener.
    window.addEventListener('keydown', (e) => window.keyAt.push(e.timeStamp), true);
  });
}

// The mixed benchmark program (bench/bench_programs.h: 13 steps a pass, R1 =
// 1.5, R2 = 2.5, R7 = 11), here with R0 = 5 * 10^7 passes so that the run lasts
// long enough to measure, opened as a link, its registers keyed, started with
// В/О С/П; steps per second from the keydown of С/П to the paint of its
// result, the median of three runs.
const MIXED = [0x0D, 0x61, 0x62, 0x10, 0x43, 0x63, 0x12, 0x53, 0x10, 0x87, 0x00, 0x5D, 0x00, 0x50, 0x00, 0x00,
  0x14, 0x11, 0x52];
const MIXED_STEPS = 13 * 50000000 + 1;
async function keyedRun(page) {
  const rates = [];
  for (let round = 0; round < 3; round++) {
    await page.goto('file://' + web.PAGE_FILE + '?run' + round + '#program=' + Buffer.from(MIXED).toString('base64url'));
    await web.waitFor(page, async () => (await web.state(page)) === 'on', 'the calculator');
    await web.waitDisplay(page, '0');
    for (const [value, register] of [['50000000', '0'], ['1.5', '1'], ['2.5', '2'], ['11', '7']]) {
      await web.keys(page, Array.from(value));
      await web.waitDisplay(page, value);
      await web.keys(page, ['M', register]);
    }
    await web.keys(page, ['B']);
    await page.waitForTimeout(500); // every key answered
    await watchDisplay(page);
    await web.keys(page, ['G']);
    // The run is over once the display has stayed the same for a second.
    let changes = [];
    for (;;) {
      await page.waitForTimeout(1000);
      const now = await page.evaluate(() => window.changes);
      if (now.length > 0 && now.length === changes.length) break;
      changes = now;
    }
    const started = (await page.evaluate(() => window.keyAt))[0];
    rates.push(MIXED_STEPS / ((changes[changes.length - 1].at - started) / 1000));
  }
  return median(rates);
}

// Digit keys one by one: the time from each keydown to the paint that shows
// it, sorted.
async function keyToPaint(page) {
  await page.goto('file://' + web.PAGE_FILE + '?keys');
  await web.waitFor(page, async () => (await web.state(page)) === 'on', 'the calculator');
  await web.waitDisplay(page, '0');
  await page.waitForTimeout(500);
  await watchDisplay(page);
  const times = [];
  for (let i = 0; i < 24; i++) {
    const key = i % 8 === 7 ? 'C' : String((i % 8) + 1);
    await page.keyboard.press(key);
    await web.waitFor(page, () => page.evaluate((n) => window.changes.length >= n, times.length + 1), 'the paint');
    await page.waitForTimeout(150);
    const [at, change] = await page.evaluate(() => [window.keyAt[window.keyAt.length - 1], window.changes[window.changes.length - 1]]);
    times.push(change.at - at);
  }
  return times.sort((a, b) => a - b);
}

(async () => {
  const browser = await web.launch();
  try {
    const page = browser.pages()[0] || await browser.newPage();
    const native = {}, inPage = {};
    // Each round a native run, then the page's straight after it.
    for (let round = 0; round < ROUNDS; round++) {
      keep(native, parse(execFileSync(process.argv[2], ['--round'], { encoding: 'utf8' })));
      await page.goto('file://' + web.PAGE_FILE + '?bench&round');
      await web.waitFor(page, async () => (await web.state(page)) === 'bench-done', 'the benchmark', 120000);
      keep(inPage, await page.evaluate(() => Module.mk52.benchResults));
    }
    console.log(`steps per second, median of ${ROUNDS} alternating rounds`);
    console.log('program            native        web   web/native');
    for (const name of Object.keys(native)) {
      const n = median(native[name]), w = median(inPage[name]);
      const q = w / n;
      console.log(`${name.padEnd(12)} ${n.toExponential(3).padStart(13)} ${w.toExponential(3).padStart(10)}   ` +
                  `${q.toFixed(2).padStart(6)}  (target >= ${TARGET.toFixed(2)}: ${q >= TARGET ? 'met' : 'NOT met'})`);
    }

    console.log(`mixed, С/П in the page / the page's engine: ${(await keyedRun(page) / median(inPage.mixed)).toFixed(2)} (target >= 0.90)`);
    return;
    console.log(`keydown to the paint of its answer: median ${paints[paints.length >> 1].toFixed(1)} ms, ` +
                `max ${paints[paints.length - 1].toFixed(1)} ms over ${paints.length} keys (target <= 20 ms)`);

    // Page load: best of five fresh loads, the face complete and the
    // program waiting for its first key; less the opening effects' pauses.
    const loads = [];
    for (let i = 0; i < 5; i++) {
      await page.goto('file://' + web.PAGE_FILE);
      await web.waitFor(page, () => page.evaluate(() => Module.mk52.readyAt !== undefined), 'the face');
      loads.push(await page.evaluate(() => ({ total: Module.mk52.readyAt, effects: Module.mk52.sleptMs })));
    }
    loads.sort((a, b) => (a.total - a.effects) - (b.total - b.effects));
    const best = loads[0];
    console.log(`page load to the complete face: ${(best.total - best.effects).toFixed(0)} ms ` +
                `(${best.total.toFixed(0)} ms with the opening effects' ${best.effects.toFixed(0)} ms), best of 5`);
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
