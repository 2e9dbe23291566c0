// The page in headless Chromium: it shows its own loading view while the code
// comes, loads without errors, the first visit's guided game is played
// through by following its finger, the service worker keeps the files without
// downloading them again, a tap on a block and a tap on a free cell next to
// it move the block, the page rests without frame callbacks while nothing
// moves and its sound rests while it is hidden, no frame of a move takes
// more than 50 ms on a CPU slowed four times, a reload and a restart of the
// browser (after the page was hidden) bring the same board back, it opens
// with the server gone, and a browser that refuses storage gets a note that
// takes the focus, closes with a key, is readable and stays clear of what
// the guided game points at, while the game still plays.
//
//   node page-test.mjs PAGE_DIR SHOT_DIR
// Needs playwright-core on NODE_PATH and /usr/bin/chromium. Prints one line a
// check and, last, "N passed, N failed"; the first-frame time is printed as a
// measurement, not checked.
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { checker, chromium, chromiumOptions, launch, phone, serve } from './browser.mjs';
import { atRest, board, pickMove, playGuidedGame, setVisibility, startMove, state, tapCell, watch } from './play.mjs';

const [pageDir, shotDir] = process.argv.slice(2);
const { check, done } = checker();

const { server, url, sent } = await serve(pageDir);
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
    // The service worker keeps every file of the page; its install revalidates
    // what the page has just fetched instead of downloading it again.
    const kept = await page.evaluate(async () => {
        await navigator.serviceWorker.ready;  // installed: every file kept
        const names = await caches.keys();
        const c = names.length ? await caches.open(names[0]) : null;
        return c ? (await c.keys()).map((r) => new URL(r.url).pathname) : [];
    });
    const own = { '/': statSync(join(pageDir, 'index.html.gz')).size };
    for (const path of kept) if (path !== '/') own[path] = statSync(join(pageDir, path.slice(1) + '.gz')).size;
    const ownBytes = Object.values(own).reduce((a, b) => a + b, 0);
    const sentBytes = sent.reduce((a, r) => a + r.bytes, 0);
    check(kept.includes('/index.wasm') && sentBytes <= ownBytes * 1.05,
        'a first visit, service worker included, sends at most 1.05 times the page\'s own bytes',
        `${sentBytes} bytes sent for ${ownBytes}: ${JSON.stringify(sent)}`);
    console.log(`measure a first visit sent ${sentBytes} bytes in ${sent.length} responses ` +
        `(the page's own files: ${ownBytes} bytes gzipped)`);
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

    // At rest the page asks for no frame callbacks but the few the once-a-second
    // countdown needs, and still answers a tap at once.
    await page.evaluate(() => {
        window.hexriseFrames = 0;
        const ask = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (f) => { window.hexriseFrames++; return ask(f); };
    });
    await page.waitForTimeout(3000);
    const frames = await page.evaluate(() => window.hexriseFrames);
    console.log(`measure ${frames} frame callbacks in 3 s at rest`);
    check(frames <= 30, 'at rest the page asks for at most 10 frame callbacks a second', `${frames} in 3 s`);
    s = await state(page);
    const rested = pickMove(s);
    await tapCell(page, s, rested.from);
    const picked = await page.waitForFunction((k) => window.hexriseState().game.selected === k, rested.from,
        { timeout: 1000 }).then(() => true, () => false);
    check(picked, 'a tap on the resting page picks the block within a second');
    await tapCell(page, s, rested.from);  // and puts it down again
    await atRest(page);

    // The keys play in the browser too: an arrow key shows the focus ring on a
    // cell, Tab walks to the pause button while the page keeps the keys (the
    // browser moves its own focus nowhere), Shift+Tab comes back to the board.
    const keyed = (want) => page.waitForFunction((w) => {
        const g = window.hexriseState() && window.hexriseState().game;
        return g && g.focus === w.focus && g.focusControl === w.control;
    }, want, { timeout: 2000 }).then(() => true, () => false);
    const focusOf = async () => JSON.stringify((({ focus, focusControl }) => ({ focus, focusControl }))(
        (await state(page)).game));
    await page.keyboard.press('ArrowLeft');
    await page.waitForFunction(() => window.hexriseState().game.focus >= 0, null, { timeout: 2000 })
        .catch(() => {});
    const ringAt = (await state(page)).game.focus;
    check(ringAt >= 0, 'an arrow key shows the focus ring on a cell', await focusOf());
    await page.keyboard.press('Tab');
    const onPause = await keyed({ focus: -1, control: 'pause' });
    const keysKept = await page.evaluate(() =>
        document.activeElement === document.body || document.activeElement.id === 'canvas');
    check(onPause && keysKept, 'Tab walks to the pause button and the page keeps the keys',
        `${await focusOf()}, the browser's focus on ${await page.evaluate(() => document.activeElement.id ||
            document.activeElement.tagName)}`);
    await page.keyboard.press('Shift+Tab');
    check(await keyed({ focus: ringAt, control: null }), 'Shift+Tab comes back to the board', await focusOf());
    await atRest(page);

    // The sound rests while the page is hidden.
    const sound = () => page.evaluate(() => {
        const c = window.Module && Module.SDL2 && Module.SDL2.audioContext;
        return c ? c.state : 'none';
    });
    const playingBefore = await sound();
    await setVisibility(page, 'hidden');
    await page.waitForTimeout(300);
    const hiddenSound = await sound();
    await setVisibility(page, 'visible');
    await page.waitForTimeout(300);
    const shownSound = await sound();
    check(playingBefore === 'running' && hiddenSound === 'suspended' && shownSound === 'running',
        'the sound is suspended while the page is hidden and resumes when it shows',
        `${playingBefore}, hidden ${hiddenSound}, shown ${shownSound}`);

    // Moves on a CPU slowed four times (a mid-range phone): no frame of the
    // game takes 50 ms or more from the first tap to the rest. (The page's
    // long tasks are printed too: in headless Chromium they also hold the
    // software compositor's read-back of the whole canvas after each
    // picture, which a phone's GPU does not do.)
    const cdp = await context.newCDPSession(page);
    await page.evaluate(() => {
        window.hexriseLong = [];
        new PerformanceObserver((list) => {
            for (const e of list.getEntries()) window.hexriseLong.push(Math.round(e.duration));
        }).observe({ type: 'longtask' });
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const frameMs = [];
    for (let k = 0; k < 3; k++) {
        await page.evaluate(() => Module._hexrise_longest_frame());
        await startMove(page);
        // Asked every 100 ms, and the answer kept out of the frames.
        for (let t = 0; t < 300; t++) {
            await page.waitForTimeout(100);
            const [ms, rest] = await page.evaluate(() => [Module._hexrise_longest_frame(),
                (() => { const s = window.hexriseState(); return s.atRest && s.game.canClick; })()]);
            frameMs.push(ms);
            if (rest) break;
        }
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await cdp.detach();
    const long = await page.evaluate(() => window.hexriseLong);
    const longest = Math.max(...frameMs);
    console.log(`measure three moves at 4x CPU: the longest frame ${longest.toFixed(1)} ms; ` +
        `the page's long tasks ${long.length ? long.join(', ') + ' ms' : 'none'}`);
    check(frameMs.length > 3 && longest < 50, 'three moves on a CPU slowed 4 times have no frame of 50 ms or more',
        `the longest ${longest.toFixed(1)} ms`);
    s = await atRest(page);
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

    // A browser that keeps nothing, whose code comes slowly: the page's own
    // loading view at once, then a note, and the game plays.
    const bare = await chromium.launch(chromiumOptions);
    const server2 = await serve(pageDir);
    try {
        const ctx = await bare.newContext(phone);
        await ctx.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
        let letCodeCome;
        const codeHeld = new Promise((resolve) => { letCodeCome = resolve; });
        await ctx.route('**/index.wasm', async (route) => { await codeHeld; await route.continue(); });
        const p = await ctx.newPage();
        await p.goto(server2.url);
        await p.waitForTimeout(700);
        const loading = await p.evaluate(() => {
            const shown = [...document.querySelectorAll('body *')].filter((e) => {
                const r = e.getBoundingClientRect();
                return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden' &&
                    e.id !== 'canvas';
            });
            const bar = shown.find((e) => e.getAttribute('role') === 'progressbar');
            return {
                text: shown.map((e) => e.textContent).join(' '),
                bar: bar ? bar.getBoundingClientRect().width : 0,
                background: getComputedStyle(document.body).backgroundColor,
                painted: performance.getEntriesByType('paint').some((e) => e.name === 'first-contentful-paint'),
            };
        });
        check(/Hexrise/.test(loading.text) && loading.bar > 50 && loading.painted &&
              loading.background === 'rgb(27, 42, 71)',
            'while the code is on its way the page shows its name and a progress bar in the game\'s colours',
            JSON.stringify(loading));
        await p.screenshot({ path: join(shotDir, 'web-loading.png') });
        letCodeCome();
        await p.waitForFunction(() => window.hexriseFirstFrame !== undefined, null, { timeout: 20000 });
        // It stays until the browser has told its paint, half a second at most.
        const coverGone = await p.waitForFunction(() => [...document.querySelectorAll('[role=progressbar]')]
            .every((e) => e.getBoundingClientRect().width === 0), null, { timeout: 1000 }).then(() => true, () => false);
        check(coverGone, 'and the loading view is gone with the first picture');
        await p.waitForFunction(() => window.hexriseState && window.hexriseState(), null, { timeout: 20000 });
        const note = await p.evaluate(() => {
            const n = document.getElementById('note');
            const shown = getComputedStyle(n).display !== 'none';
            const r = n.getBoundingClientRect();
            const rgb = (c) => c.match(/[\d.]+/g).slice(0, 3).map(Number);
            const lum = (c) => {
                const [r1, g, b] = rgb(c).map((v) => {
                    v /= 255;
                    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
                });
                return 0.2126 * r1 + 0.7152 * g + 0.0722 * b;
            };
            const style = getComputedStyle(n);
            const [hi, lo] = [lum(style.color), lum(style.backgroundColor)].sort((a, b) => b - a);
            return {
                text: shown ? n.textContent : '',
                focused: document.activeElement === n || n.contains(document.activeElement),
                rect: [r.left, r.top, r.width, r.height].map((v) => v * devicePixelRatio),
                contrast: (hi + 0.05) / (lo + 0.05),
                opaque: rgb(style.backgroundColor).length === 3 && !/rgba\(.*,\s*0?\.\d+\)/.test(style.backgroundColor),
            };
        });
        check(/does not keep the game/.test(note.text), 'refused storage is told on the page', note.text);
        check(note.focused, 'the note takes the keyboard focus');
        check(note.contrast >= 4.5 && note.opaque, 'the note\'s text has a contrast of at least 4.5:1',
            `${note.contrast.toFixed(2)}`);
        s = await state(p);
        const pointedAt = [...(s.layout.helpCells || []), s.layout.controls.helpremove, s.layout.controls.toplay]
            .filter(Boolean);
        const overlaps = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
        const covered = pointedAt.filter((r) => overlaps(note.rect, r));
        check(pointedAt.length > 3 && covered.length === 0,
            'the note covers none of the cells and buttons the guided game points at', JSON.stringify(covered));
        await p.screenshot({ path: join(shotDir, 'web-no-storage.png') });
        await p.keyboard.press('Escape');
        const closed = await p.evaluate(() => getComputedStyle(document.getElementById('note')).display === 'none');
        const paused = (await state(p)).game;
        check(closed, 'Escape closes the note');
        check(await playGuidedGame(p), 'and the game still plays', JSON.stringify(paused.tutorial));
        s = await atRest(p);
        check(s.game.isGameing && s.game.canClick, 'to a dealt game');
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
process.exit(done());
