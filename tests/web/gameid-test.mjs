// Game IDs and vibration in headless Chromium, as a phone: a game asked for
// in the address (#game=ID) is dealt in place of the running one and the
// address then forgets it; played twice by the same taps it ends in the same
// state; its merges vibrate (navigator.vibrate, stubbed here, sees the
// calls) and, with the pause panel's switch off, do not; a press on the ID
// copies it; an ID the game refuses is told on the page and nothing is
// played, the saved game kept.
//
//   node gameid-test.mjs PAGE_DIR SHOT_DIR
// Needs playwright-core on NODE_PATH and /usr/bin/chromium. Prints one line a
// check and, last, "N passed, N failed".
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { checker, launch, serve } from './browser.mjs';
import { atRest, board, centre, playGuidedGame, state, tapCell, tapRect, watch } from './play.mjs';

const [pageDir, shotDir] = process.argv.slice(2);
const { check, done } = checker();
const errors = [];
// The daily game of 2027-01-02 (the rules' tests pin it): 5x8, the default mode.
const ID = 'EMHKD-TPX6K';

// The cells next to each cell, from where the layout draws them: the
// nearest centres are the neighbours.
function neighbours(s) {
    const c = s.layout.cells.map(centre);
    let step = Infinity;
    for (let a = 0; a < c.length; a++) {
        for (let b = a + 1; b < c.length; b++) step = Math.min(step, Math.hypot(c[a].x - c[b].x, c[a].y - c[b].y));
    }
    return c.map((p, a) => c.map((q, b) => b).filter((b) => b !== a &&
        Math.hypot(p.x - c[b].x, p.y - c[b].y) < step * 1.3));
}
// A move that merges if there is one (the moved block and at least three
// equal blocks touching where it lands), else one to the nearest free cell.
function chooseMove(s) {
    const next = neighbours(s);
    const v = s.game.cells;
    let fallback = null;
    for (let a = 0; a < v.length; a++) {
        if (!v[a]) continue;
        const seen = new Set([a]);
        const queue = [a];
        while (queue.length) {
            const k = queue.shift();
            for (const n of next[k]) {
                if (v[n] || seen.has(n)) continue;
                seen.add(n);
                queue.push(n);
                const group = new Set();
                const flood = [n];
                while (flood.length) {
                    const g = flood.pop();
                    for (const m of next[g]) {
                        if (m !== a && v[m] === v[a] && !group.has(m)) { group.add(m); flood.push(m); }
                    }
                }
                if (group.size >= 3) return { from: a, to: n, merges: true };
                if (!fallback) fallback = { from: a, to: n, merges: false };
            }
        }
    }
    return fallback;
}
async function move(page, m) {
    let s = await atRest(page);
    await tapCell(page, s, m.from);
    await page.waitForFunction((k) => window.hexriseState().game.selected === k, m.from, { timeout: 5000 })
        .catch(() => {});
    await tapCell(page, s, m.to);
    await page.waitForTimeout(300);
    return atRest(page, 20000);
}
// Plays until a merge has happened (at most 30 moves); the moves made.
async function playToAMerge(page) {
    const moves = [];
    let merged = false;
    for (let k = 0; k < 30 && !merged; k++) {
        const s = await atRest(page);
        const m = chooseMove(s);
        if (!m) break;
        moves.push(m);
        const after = await move(page, m);
        merged = m.merges && after.game.score > s.game.score;
    }
    return moves;
}
async function replay(page, moves) {
    let s = null;
    for (const m of moves) s = await move(page, m);
    return s;
}
// The game of the address's ID, dealt in place of the one running.
// The page loads again meanwhile: its state is asked for until it answers.
async function askFor(page, url, id) {
    const was = await page.evaluate(() => window.hexriseFirstFrame);
    await page.evaluate((u) => { location.href = u; }, url + '#game=' + id);
    for (let t = 0; t < 100; t++) {
        await page.waitForTimeout(200);
        try {
            const s = await page.evaluate(() => window.hexriseFirstFrame !== undefined &&
                window.hexriseState && window.hexriseState());
            const fresh = await page.evaluate((w) => window.hexriseFirstFrame !== w, was);
            if (fresh && s && s.atRest && s.game.canClick) return s;
        } catch (e) {
            // The old page is going: ask the new one.
        }
    }
    return state(page);
}
const vibrations = (page) => page.evaluate(() => window.hexriseVibrations.slice());
async function press(page, name) {
    const s = await state(page);
    if (!s.layout.controls[name]) return false;
    await tapRect(page, s.layout.controls[name]);
    return true;
}

const { server, url } = await serve(pageDir);
const profile = mkdtempSync(join(tmpdir(), 'hexrise-gameid-'));
try {
    const context = await launch(profile);
    await context.addInitScript(() => {
        window.hexriseVibrations = [];
        window.hexriseCopied = [];
        Object.defineProperty(Navigator.prototype, 'vibrate', {
            configurable: true,
            value: (pattern) => { window.hexriseVibrations.push(pattern); return true; },
        });
        Object.defineProperty(Navigator.prototype, 'clipboard', {
            configurable: true,
            get: () => ({ writeText: (t) => { window.hexriseCopied.push(t); return Promise.resolve(); } }),
        });
    });
    const page = context.pages()[0] || await context.newPage();
    watch(page, 'game ID', errors);
    // A first visit with the ID: the guided game, then the ID's game.
    await page.goto(url + '#game=' + ID.toLowerCase());
    await page.waitForFunction(() => window.hexriseFirstFrame !== undefined, null, { timeout: 20000 });
    await playGuidedGame(page);
    let s = await atRest(page);
    check(s.game.gameId === ID, 'the address\'s game is dealt after the guided game', s.game.gameId);
    check(!/game=/.test(await page.evaluate(() => location.hash)), 'the address forgets the ID once it is dealt');
    const deal = board(s);

    const moves = await playToAMerge(page);
    const first = await state(page);
    const pulses = await vibrations(page);
    check(moves.length > 0 && moves[moves.length - 1].merges, 'the taps reach a merge', JSON.stringify(moves));
    check(pulses.length > 0 && pulses.every((p) => p === 18 || p === 45),
        'a merge vibrates (18 ms, a chain 45 ms)', JSON.stringify(pulses));

    // The same ID again, the same taps: the same deal and the same state.
    s = await askFor(page, url, ID);
    check(s.game.gameId === ID && board(s) === deal, 'the ID in the address deals the same game again',
        `${s.game.gameId} ${board(s)}`);
    const second = await replay(page, moves);
    check(board(second) === board(first), 'the same taps on the same game end in the same state',
        `${board(first)} / ${board(second)}`);

    // A press on the ID copies it.
    await press(page, 'pause');
    await page.waitForTimeout(1000);
    s = await state(page);
    check(s.layout.controls.vibration && s.layout.controls.gameid && s.layout.controls.daily,
        'the pause panel shows the ID, the daily game and, on a touch screen, vibration',
        Object.keys(s.layout.controls).join(' '));
    await press(page, 'gameid');
    await page.waitForTimeout(300);
    const copied = await page.evaluate(() => window.hexriseCopied.slice());
    check(copied.includes(ID), 'a press on the ID puts it on the clipboard', JSON.stringify(copied));
    // Vibration off: the same merges vibrate nothing.
    await press(page, 'vibration');
    await page.waitForFunction(() => window.hexriseState().game.vibration === false, null, { timeout: 5000 })
        .catch(() => {});
    await page.screenshot({ path: join(shotDir, 'web-pause-vibration.png') });
    await press(page, 'resume');
    await page.waitForTimeout(800);
    s = await askFor(page, url, ID);
    check(s.game.vibration === false, 'the vibration switch is kept off after a reload');
    const before = (await vibrations(page)).length;
    const third = await replay(page, moves);
    check(board(third) === board(first), 'played a third time, the game still ends the same');
    check((await vibrations(page)).length === before && before === 0,
        'with the switch off the merges vibrate nothing', JSON.stringify(await vibrations(page)));

    // An ID the game refuses: told on the page, nothing played, the game kept.
    const kept = board(third);
    await page.evaluate((u) => { location.href = u; }, url + '#game=EMHKD-TPX6J');
    await page.waitForFunction(() => /not one the game knows/.test(document.getElementById('cover').innerText),
        null, { timeout: 20000 }).catch(() => {});
    const told = await page.evaluate(() => document.getElementById('cover').innerText);
    check(/not one the game knows/.test(told) && /mistyped/.test(told), 'a mistyped ID is told on the page', told);
    check(await page.evaluate(() => window.hexriseState()) === null ||
          await page.evaluate(() => window.hexriseFirstFrame) === undefined, 'and nothing is played');
    await page.screenshot({ path: join(shotDir, 'web-bad-game-id.png') });
    await page.click('#cover-button');
    await page.waitForFunction(() => window.hexriseFirstFrame !== undefined, null, { timeout: 20000 });
    s = await atRest(page);
    check(board(s) === kept && s.game.gameId === ID, '"Play without it" carries on the saved game',
        `${board(s)} ${s.game.gameId}`);
    await context.close();
} catch (e) {
    check(false, 'the game ID checks ran to their end', e.stack || String(e));
} finally {
    server.kill();
    rmSync(profile, { recursive: true, force: true });
}
for (const e of errors) check(false, 'no page errors', e);
process.exit(done());
