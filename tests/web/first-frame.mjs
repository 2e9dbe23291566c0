// Measures the way to the page's first picture in Debian's headless Chromium:
// RUNS cold first visits (a new browser and an empty profile each), each
// printed as the milliseconds after navigation at which the files arrived and
// the page's "hexrise:" marks were left, then the run with the earliest first
// frame, and the median and range of the first frames. With several page
// folders (builds to compare) their runs take turns, so that a machine busy
// with other work slows them alike. A measurement, not a test: it checks
// nothing.
//
//   node first-frame.mjs [--runs N] PAGE_DIR...     (5 runs by default)
// Needs playwright-core on NODE_PATH and /usr/bin/chromium.
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve } from './browser.mjs';

const args = process.argv.slice(2);
let runs = 5;
const pageDirs = [];
for (let k = 0; k < args.length; k++) {
    if (args[k] === '--runs') runs = Number(args[++k]);
    else pageDirs.push(args[k]);
}

async function once(url) {
    const profile = mkdtempSync(join(tmpdir(), 'hexrise-measure-'));
    const context = await launch(profile);
    try {
        const page = context.pages()[0] || await context.newPage();
        await page.goto(url);
        await page.waitForFunction(() => window.hexriseFirstFrame !== undefined, null, { timeout: 20000 });
        return await page.evaluate(() => {
            const t = {};
            for (const r of performance.getEntriesByType('resource')) {
                const name = r.name.split('/').pop();
                if (name === 'index.js' || name === 'index.wasm') t[name] = r.responseEnd;
            }
            for (const m of performance.getEntriesByType('mark')) {
                if (m.name.startsWith('hexrise:')) t[m.name.slice(8)] = m.startTime;
            }
            t.shown = window.hexriseFirstFrame;
            return t;
        });
    } finally {
        await context.close();
        rmSync(profile, { recursive: true, force: true });
    }
}

const line = (t) => Object.entries(t).sort((a, b) => a[1] - b[1])
    .map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ');

const served = [];
try {
    for (const dir of pageDirs) served.push({ dir, ...(await serve(dir)), best: null, shown: [] });
    for (let k = 0; k < runs; k++) {
        for (const p of served) {
            const load = loadavg()[0].toFixed(1);
            const t = await once(p.url);
            console.log(`${p.dir} run ${k + 1} (load ${load}): ${line(t)}`);
            if (!p.best || t.shown < p.best.shown) p.best = t;
            p.shown.push(t.shown);
        }
    }
    for (const p of served) {
        const sorted = [...p.shown].sort((a, b) => a - b);
        const half = sorted.length >> 1;
        const median = sorted.length % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
        console.log(`${p.dir} best of ${runs}: ${line(p.best)}`);
        console.log(`${p.dir} first frame: median ${median.toFixed(0)}, from ${sorted[0].toFixed(0)} to ` +
            `${sorted[sorted.length - 1].toFixed(0)} ms`);
    }
} finally {
    for (const p of served) p.server.kill();
}
