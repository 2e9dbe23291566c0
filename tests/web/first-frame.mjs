// Measures the way to the page's first picture in Debian's headless Chromium:
// RUNS cold first visits (a new browser and an empty profile each), each
// printed as the milliseconds after navigation at which the files arrived and
// the page's "hexrise:" marks were left, then the run with the earliest first
// frame, and the median and range of the first frames. With several page
// folders (builds to compare) their runs take turns, so that a machine busy
// with other work slows them alike. A measurement, not a test: it checks
// nothing.
//
//   node first-frame.mjs [--runs N] [--cpu RATE] [--slow-4g] [--cores N] PAGE_DIR...
//     --runs N     runs per page folder (5 by default)
//     --cpu RATE   the page's CPU slowed RATE times (DevTools' throttling)
//     --slow-4g    the network of a slow 4G phone: 150 ms latency, 1.6 Mbit/s
//                  down, 750 kbit/s up
//     --cores N    Chromium kept on the first N cores of the machine
// Needs playwright-core on NODE_PATH and /usr/bin/chromium. "paint" is the
// page's first contentful paint (its own loading view).
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve } from './browser.mjs';

const args = process.argv.slice(2);
let runs = 5;
let cpu = 1;
let slow4g = false;
let cores = 0;
const pageDirs = [];
for (let k = 0; k < args.length; k++) {
    if (args[k] === '--runs') runs = Number(args[++k]);
    else if (args[k] === '--cpu') cpu = Number(args[++k]);
    else if (args[k] === '--slow-4g') slow4g = true;
    else if (args[k] === '--cores') cores = Number(args[++k]);
    else pageDirs.push(args[k]);
}
const scratch = mkdtempSync(join(tmpdir(), 'hexrise-measure-bin-'));
let executablePath;
if (cores > 0) {
    executablePath = join(scratch, 'chromium');
    writeFileSync(executablePath, `#!/bin/sh\nexec taskset -c 0-${cores - 1} /usr/bin/chromium "$@"\n`);
    chmodSync(executablePath, 0o755);
}

async function once(url) {
    const profile = mkdtempSync(join(tmpdir(), 'hexrise-measure-'));
    const context = await launch(profile, executablePath ? { executablePath } : {});
    try {
        const page = context.pages()[0] || await context.newPage();
        if (cpu !== 1 || slow4g) {
            const cdp = await context.newCDPSession(page);
            if (cpu !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
            if (slow4g) {
                await cdp.send('Network.enable');
                await cdp.send('Network.emulateNetworkConditions', {
                    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
                });
            }
        }
        await page.goto(url);
        await page.waitForFunction(() => window.hexriseFirstFrame !== undefined, null, { timeout: 60000 });
        return await page.evaluate(() => {
            const t = {};
            for (const r of performance.getEntriesByType('resource')) {
                const name = r.name.split('/').pop();
                if (name === 'index.js' || name === 'index.wasm') t[name] = r.responseEnd;
            }
            for (const m of performance.getEntriesByType('mark')) {
                if (m.name.startsWith('hexrise:')) t[m.name.slice(8)] = m.startTime;
            }
            for (const p of performance.getEntriesByType('paint')) {
                if (p.name === 'first-contentful-paint') t.paint = p.startTime;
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
    rmSync(scratch, { recursive: true, force: true });
}
