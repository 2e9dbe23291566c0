// The page in headless Chromium: it loads without errors, the first visit's
// guided game is played through by following its finger, a tap on a block
// and a tap on a free cell next to it move the block, a reload and a restart
// of the browser (after the page was hidden) bring the same board back, it
// opens with the server gone, and a browser that refuses storage gets a
// message while the game still plays.
//
//   node page-test.mjs PAGE_DIR SHOT_DIR
// Needs playwright-core on NODE_PATH and /usr/bin/chromium. Prints one line a
// check and, last, "N passed, N failed"; the first-frame time is printed as a
// measurement, not checked.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, chromiumOptions, launch, phone, serve } from './browser.mjs';

const [pageDir, shotDir] = process.argv.slice(2);
let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
    if (ok) {
        passed++;
        console.log(`ok   ${what}`);
    } else {
        failed++;
        console.log(`FAIL ${what}${detail ? ': ' + detail : ''}`);
    }
}

// Page errors and console errors, per page.
function watch(page, label, errors) {
    page.on('pageerror', (e) => errors.push(`${label}: page error: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`${label}: console: ${m.text()}`); });
}

const state = (page) => page.evaluate(() => window.hexriseState && window.hexriseState());
async function atRest(page, timeout = 15000) {
    await page.waitForFunction(() => {
        const s = window.hexriseState && window.hexriseState();
        return s && s.atRest && s.game.canClick;
    }, null, { timeout, polling: 50 });
    return state(page);
}
const board = (s) => JSON.stringify({ cells: s.game.cells, buffer: s.game.buffer, score: s.game.score });

// A block and the free cell nearest to it (a neighbour: a path of one step).
function pickMove(s) {
    const cells = s.layout.cells.map(centre);
    const value = (i) => s.game.cells[i];
    let best = null;
    for (let a = 0; a < cells.length; a++) {
        if (!value(a)) continue;
        for (let b = 0; b < cells.length; b++) {
            if (value(b)) continue;
            const d = Math.hypot(cells[a].x - cells[b].x, cells[a].y - cells[b].y);
            if (!best || d < best.d) best = { from: a, to: b, d };
        }
    }
    return best;
}
// Layout rectangles are [x, y, width, height] in drawable pixels from the top
// left; taps are in CSS pixels.
const centre = ([x, y, w, h]) => ({ x: x + w / 2, y: y + h / 2 });
async function tapRect(page, rect) {
    const c = centre(rect);
    const dpr = await page.evaluate(() => window.devicePixelRatio);
    await page.touchscreen.tap(c.x / dpr, c.y / dpr);
}
const tapCell = (page, s, k) => tapRect(page, s.layout.cells[k]);

// A first visit opens the guided game: tap where the finger points, then the
// removal button the hand shows, then Play. True once the game is back.
async function playGuidedGame(page) {
    const tutorial = () => window.hexriseState && window.hexriseState() && window.hexriseState().game.tutorial;
    for (let taps = 0; taps < 20; taps++) {
        // The pointers keep moving, so the page never rests meanwhile: give the
        // last move time to end (a tap during it is refused and made again).
        await page.waitForTimeout(800);
        const s = await state(page);
        const t = s.game.tutorial;
        if (!t.shown) return true;
        const before = JSON.stringify(t);
        if (t.finger >= 0) {
            await tapRect(page, s.layout.helpCells[t.finger]);
        } else if (t.hand && s.layout.controls.helpremove) {
            await tapRect(page, s.layout.controls.helpremove);
        } else if (t.mask && s.layout.controls.toplay) {
            await tapRect(page, s.layout.controls.toplay);
        }
        // Each tap moves the guided game on: its step, the hand, the mask or its end.
        await page.waitForFunction((was) => JSON.stringify(
            window.hexriseState().game.tutorial) !== was, before, { timeout: 5000, polling: 50 }).catch(() => {});
    }
    return !(await page.evaluate(tutorial)).shown;
}

const { server, url } = await serve(pageDir);
const profile = mkdtempSync(join(tmpdir(), 'hexrise-profile-'));
const errors = [];
try {
    // First visit, cold.
    let context = await launch(profile);
    let page = context.pages()[0] || await context.newPage();
    watch(page, 'first visit', errors);
    await page.goto(url);
    await page.waitForFunction(() => window.hexriseFirstFrame !== undefined, null, { timeout: 20000 });
    const firstFrame = await page.evaluate(() => window.hexriseFirstFrame);
    console.log(`measure first frame ${firstFrame.toFixed(0)} ms after navigation (cold, first visit)`);
    const marks = await page.evaluate(() => performance.getEntriesByType('mark')
        .filter((m) => m.name.startsWith('hexrise:'))
        .map((m) => `${m.name.slice(8)} ${m.startTime.toFixed(0)}`).join(', '));
    console.log(`measure on the way there (ms after navigation): ${marks}`);
    // What the page loaded, each file once, as it came over the wire (the
    // server sends the gzipped copies).
    const loaded = await page.evaluate(() => {
        const bytes = {};
        for (const e of [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]) {
            const name = new URL(e.name).pathname;
            bytes[name] = Math.max(bytes[name] || 0, e.encodedBodySize);
        }
        return bytes;
    });
    const total = Object.values(loaded).reduce((a, b) => a + b, 0);
    check(loaded['/index.wasm'] > 0 && total <= 500000, 'everything the page loads is at most 500 KB gzipped',
        `${total} bytes: ${JSON.stringify(loaded)}`);
    console.log(`measure the page loaded ${total} bytes: ${JSON.stringify(loaded)}`);
    let s = await state(page);
    check(s.game.tutorial.shown && s.game.tutorial.firstStart, 'the first visit opens the guided game');
    await page.screenshot({ path: join(shotDir, 'web-guided-game.png') });
    check(await playGuidedGame(page), 'followed finger by finger, the guided game leads to a game');
    s = await atRest(page);
    check(s.game.isGameing && s.game.gems === 15, 'the game is dealt with 15 gems', JSON.stringify(s.game.gems));
    check(s.layout.view[0] === 390 * 3 && s.layout.view[1] === 844 * 3,
        'the game draws at the phone\'s device pixels', JSON.stringify(s.layout.view));
    const scroll = await page.evaluate(() => [document.scrollingElement.scrollHeight, window.innerHeight]);
    check(scroll[0] <= scroll[1], 'the page has nothing to scroll', JSON.stringify(scroll));
    await page.screenshot({ path: join(shotDir, 'web-portrait.png') });

    const move = pickMove(s);
    const value = s.game.cells[move.from];
    await tapCell(page, s, move.from);
    await page.waitForFunction((k) => window.hexriseState().game.selected === k, move.from, { timeout: 5000 })
        .catch(() => {});
    check((await state(page)).game.selected === move.from, 'a tap picks the block');
    await tapCell(page, s, move.to);
    s = await atRest(page);
    const arrived = s.game.cells[move.to];
    check(arrived === value || arrived === value + 2, 'a tap on a free cell moves the block there',
        `cell ${move.to} holds ${arrived}, the block was ${value}`);
    await page.screenshot({ path: join(shotDir, 'web-after-move.png') });
    const afterMove = board(s);

    await page.reload();
    s = await atRest(page);
    console.log(`measure first frame ${(await page.evaluate(() => window.hexriseFirstFrame)).toFixed(0)} ms ` +
        'after navigation (a reload with a game running)');
    check(board(s) === afterMove, 'after a reload the same board is back', board(s));

    // Sideways: the screen follows, still the same board.
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => window.hexriseState().layout.view[0] === 844 * 3, null, { timeout: 5000 })
        .catch(() => {});
    s = await state(page);
    check(s.layout.view[0] === 844 * 3 && s.layout.view[1] === 390 * 3, 'turned sideways, it fills the screen',
        JSON.stringify(s.layout.view));
    await page.screenshot({ path: join(shotDir, 'web-landscape.png') });
    await page.setViewportSize(phone.viewport);

    // Hidden (as a phone does when the user leaves), then the browser goes.
    await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(300);
    await context.close();

    // The same profile again, with the server gone: the service worker's copy.
    server.kill();
    context = await launch(profile);
    page = context.pages()[0] || await context.newPage();
    watch(page, 'offline visit', errors);
    await page.goto(url);
    s = await atRest(page);
    check(board(s) === afterMove, 'after the browser restarts, offline, the same board is back', board(s));
    await context.close();

    // A browser that keeps nothing: a message, and the game plays.
    const bare = await chromium.launch(chromiumOptions);
    const server2 = await serve(pageDir);
    try {
        const ctx = await bare.newContext(phone);
        await ctx.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
        const p = await ctx.newPage();
        await p.goto(server2.url);
        await p.waitForFunction(() => window.hexriseState && window.hexriseState(), null, { timeout: 20000 });
        const note = await p.evaluate(() => {
            const n = document.getElementById('note');
            return getComputedStyle(n).display !== 'none' ? n.textContent : '';
        });
        check(/does not keep the game/.test(note), 'refused storage is told on the page', note);
        await p.screenshot({ path: join(shotDir, 'web-no-storage.png') });
        await playGuidedGame(p);  // a tap on the message puts it away, as a player would
        s = await atRest(p);
        check(s.game.isGameing && s.game.canClick, 'and the game still plays');
    } finally {
        server2.server.kill();
        await bare.close();
    }
    check(errors.length === 0, 'no page error and no console error', errors.join(' | '));
} catch (e) {
    check(false, 'the page test ran to its end', e.stack || String(e));
} finally {
    server.kill();
    rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
