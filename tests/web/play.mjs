// Playing the page as a player would, for the browser tests: the game's
// state, taps on its cells and controls, the guided game followed through.

// Page errors and console errors, per page.
export function watch(page, label, errors) {
    page.on('pageerror', (e) => errors.push(`${label}: page error: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`${label}: console: ${m.text()}`); });
}

export const state = (page) => page.evaluate(() => window.hexriseState && window.hexriseState());
export async function atRest(page, timeout = 15000) {
    await page.waitForFunction(() => {
        const s = window.hexriseState && window.hexriseState();
        return s && s.atRest && s.game.canClick;
    }, null, { timeout, polling: 50 });
    return state(page);
}
export const board = (s) => JSON.stringify({ cells: s.game.cells, buffer: s.game.buffer, score: s.game.score });

// A block and the free cell nearest to it (a neighbour: a path of one step).
export function pickMove(s) {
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
export const centre = ([x, y, w, h]) => ({ x: x + w / 2, y: y + h / 2 });
export async function tapRect(page, rect) {
    const c = centre(rect);
    const dpr = await page.evaluate(() => window.devicePixelRatio);
    // A browser without touch (one driven over the DevTools protocol) gets a click.
    await page.touchscreen.tap(c.x / dpr, c.y / dpr)
        .catch(() => page.mouse.click(c.x / dpr, c.y / dpr));
}
export const tapCell = (page, s, k) => tapRect(page, s.layout.cells[k]);

// A first visit opens the guided game: tap where the finger points, then the
// removal button the hand shows, then Play. True once the game is back.
export async function playGuidedGame(page) {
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


// Moves a block to the free cell nearest to it: { from, to, value }, once
// the second tap is in (the move may still be running).
export async function startMove(page) {
    const s = await atRest(page);
    const move = pickMove(s);
    await tapCell(page, s, move.from);
    await page.waitForFunction((k) => window.hexriseState().game.selected === k, move.from, { timeout: 5000 })
        .catch(() => {});
    await tapCell(page, s, move.to);
    return { ...move, value: s.game.cells[move.from] };
}

// The page as a phone shows it when the player leaves (hidden) and comes back.
export const setVisibility = (page, visibility) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
    Object.defineProperty(document, 'hidden', { value: v === 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
}, visibility);
