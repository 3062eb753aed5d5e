'use strict';
// make bench, the web part: the engine's benchmark programs in the page
// (mk52.html?bench) in headless Chromium beside the same measurement of the
// native build (the program named on the command line), round by round in
// turn, so that a change in the machine's load meets both alike; and the
// time from opening the page to the complete face, opening effects aside.
//   node tests/web/bench.js build/bench/mk52_bench_steps_native
const { execFileSync } = require('node:child_process');
const web = require('./support');

const ROUNDS = 3;
const TARGET = 0.7; // the page's engine against native, every program

function parse(text) {
  const rates = {};
  for (const line of text.split('\n')) {
    const m = line.match(/^(\S+) (\d+)$/);
    if (m) rates[m[1]] = Number(m[2]);
  }
  return rates;
}

// The best of each program's rounds.
function keepBest(best, rates) {
  for (const [name, rate] of Object.entries(rates)) best[name] = Math.max(best[name] || 0, rate);
}

(async () => {
  const browser = await web.launch();
  try {
    const page = browser.pages()[0] || await browser.newPage();
    const native = {}, inPage = {};
    for (let round = 0; round < ROUNDS; round++) {
      keepBest(native, parse(execFileSync(process.argv[2], ['--round'], { encoding: 'utf8' })));
      await page.goto('file://' + web.PAGE_FILE + '?bench&round');
      await web.waitFor(page, async () => (await web.state(page)) === 'bench-done', 'the benchmark', 120000);
      keepBest(inPage, await page.evaluate(() => Module.mk52.benchResults));
    }
    console.log(`steps per second, best of ${ROUNDS} alternating rounds`);
    console.log('program            native        web   web/native');
    for (const name of Object.keys(native)) {
      const n = native[name], w = inPage[name];
      const q = w / n;
      console.log(`${name.padEnd(12)} ${n.toExponential(3).padStart(13)} ${w.toExponential(3).padStart(10)}   ` +
                  `${q.toFixed(2).padStart(6)}  (target >= ${TARGET.toFixed(2)}: ${q >= TARGET ? 'met' : 'NOT met'})`);
    }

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
