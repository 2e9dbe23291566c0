// The page's game over several visits in headless Chromium: one game across
// two tabs (the second offers to take it over, and the first never saves
// over the game the second plays), saves that fail for a while are tried
// again and told in the game's words, a damaged save (garbage, cut short,
// empty, larger than the game reads) is kept aside with its readable rows
// taken and saving goes on, a page hidden in the middle of a move and then
// killed keeps the whole turn, and a new version is told and taken only when
// the player asks, with the game kept.
//
//   node session-test.mjs PAGE_DIR SHOT_DIR
// Needs playwright-core on NODE_PATH and /usr/bin/chromium. Prints one line a
// check and, last, "N passed, N failed".
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { checker, chromium, launch, phone, serve } from './browser.mjs';
import { atRest, board, playGuidedGame, setVisibility, startMove, state, watch } from './play.mjs';

const [pageDir, shotDir] = process.argv.slice(2);
const { check, done } = checker();
const errors = [];
const scratch = mkdtempSync(join(tmpdir(), 'hexrise-session-'));

// A dealt game in a fresh profile: the page and its context.
async function dealt(context, url, label) {
    const page = context.pages()[0] || await context.newPage();
    watch(page, label, errors);
    await page.goto(url);
    await page.waitForFunction(() => window.hexriseFirstFrame !== undefined, null, { timeout: 20000 });
    await playGuidedGame(page);
    await atRest(page);
    return page;
}
const cover = (page) => page.evaluate(() => {
    const c = document.getElementById('cover');
    return c.hidden ? '' : c.innerText;
});
const tapped = async (page) => { await startMove(page); return board(await atRest(page)); };

// Chromium as its own process, so that it can be killed as a phone kills a
// browser in the background; driven over the DevTools protocol.
async function killable(profile) {
    const proc = spawn('/usr/bin/chromium', ['--headless=new', '--no-sandbox', '--remote-debugging-port=0',
        `--user-data-dir=${profile}`, '--no-first-run', 'about:blank']);
    const ws = await new Promise((resolve, reject) => {
        let text = '';
        proc.stderr.on('data', (d) => {
            text += String(d);
            const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
            if (m) resolve(m[1]);
        });
        proc.on('exit', () => reject(new Error('chromium ended: ' + text.slice(-300))));
    });
    const browser = await chromium.connectOverCDP(ws);
    return { proc, browser, context: browser.contexts()[0] };
}

const { server, url } = await serve(pageDir);
try {
    // Two tabs of one browser.
    {
        const profile = join(scratch, 'tabs');
        const context = await launch(profile);
        const one = await dealt(context, url, 'tab 1');
        await tapped(one);
        const two = await context.newPage();
        watch(two, 'tab 2', errors);
        await two.goto(url);
        await two.waitForFunction(() => !document.getElementById('cover-button').hidden, null, { timeout: 20000 })
            .catch(() => {});
        check(/open in another tab/.test(await cover(two)) && (await state(two)) === null,
            'a second tab says that the game is open in another tab, and does not start it', await cover(two));
        await two.screenshot({ path: join(shotDir, 'web-second-tab.png') });
        // The player goes back to the first tab, plays, then takes the game
        // over in the second.
        await one.bringToFront();
        const inOne = await tapped(one);
        await two.bringToFront();
        await two.click('#cover-button');
        await two.waitForFunction(() => window.hexriseState && window.hexriseState() &&
            window.hexriseState().atRest, null, { timeout: 20000 }).catch(() => {});
        const taken = await state(two);
        check(taken && board(taken) === inOne, '"Play here" takes the game over with the first tab\'s last move',
            taken ? board(taken) : 'no game');
        check(/played in another tab/.test(await cover(one)) && (await state(one)) === null,
            'the first tab then says that the game is played elsewhere', await cover(one));
        const inTwo = await tapped(two);
        // The first tab, hidden and closed, saves nothing over the second's game.
        await setVisibility(one, 'hidden');
        await one.waitForTimeout(300);
        await one.close({ runBeforeUnload: true });
        await two.reload();
        const after = await atRest(two);
        check(board(after) === inTwo, 'the tab that gave the game away never saves over it', board(after));
        await context.close();
    }

    // Saves refused for a while (a full quota), then taken again.
    {
        const profile = join(scratch, 'quota');
        const context = await launch(profile);
        await context.addInitScript(() => {
            const put = IDBObjectStore.prototype.put;
            IDBObjectStore.prototype.put = function (...args) {
                if (window.hexriseFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
                return put.apply(this, args);
            };
        });
        const page = await dealt(context, url, 'quota');
        await page.evaluate(() => { window.hexriseFull = true; });
        await tapped(page);
        await page.waitForFunction(() => !document.getElementById('note').hidden, null, { timeout: 5000 })
            .catch(() => {});
        const said = await page.evaluate(() => {
            const n = document.getElementById('note');
            return n.hidden ? '' : n.textContent;
        });
        check(/could not be saved/.test(said) && !/quota|exceeded|DOMException|Error/i.test(said),
            'a refused save is told in the game\'s words', said);
        await page.screenshot({ path: join(shotDir, 'web-save-refused.png') });
        await page.keyboard.press('Enter');
        await page.evaluate(() => { window.hexriseFull = false; });
        const later = await tapped(page);
        await page.waitForTimeout(500);
        await page.reload();
        const back = await atRest(page);
        check(board(back) === later, 'once storage takes writes again, the next save is kept', board(back));
        await context.close();
    }

    // Damaged saves in the browser's storage: each is kept aside as it was,
    // its readable rows are taken, and the game saves again.
    {
        const profile = join(scratch, 'damaged');
        const context = await launch(profile);
        const first = await dealt(context, url, 'damaged');
        await first.close();
        // A page of the same origin without the game edits its storage.
        const aside = await context.newPage();
        await aside.goto(url + 'icon-192.png');
        const SAVE = '/hexrise/HexriseSave.uml';
        const entry = (op, bytes) => aside.evaluate(([op, key, bytes]) => new Promise((resolve, reject) => {
            const open = indexedDB.open('/hexrise');
            open.onerror = () => reject(open.error);
            open.onsuccess = () => {
                const db = open.result;
                const store = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
                const got = store.get(key);
                got.onsuccess = () => {
                    const old = got.result;
                    if (op === 'get') { db.close(); resolve(Array.from(old.contents)); return; }
                    const put = store.put({ ...old, timestamp: new Date(), contents: new Uint8Array(bytes) }, key);
                    put.onsuccess = () => { db.close(); resolve(true); };
                    put.onerror = () => reject(put.error);
                };
            };
        }), [op, SAVE, bytes || null]);
        const saved = Buffer.from(await entry('get'));
        const marked = Buffer.from(saved.toString('latin1').replace(
            /(<key>gemsNum<\/key>\s*<value[^>]*>)\d+/, '$11234'), 'latin1');
        const cases = [
            ['garbage', Buffer.from('\u0000\u00ffnot a save at all, '.repeat(40), 'latin1'), false],
            ['cut short', marked.subarray(0, Math.floor(marked.length * 0.6)), true],
            ['empty', Buffer.alloc(0), false],
            ['larger than 4 MiB', Buffer.concat([marked, Buffer.alloc(4.5 * 1024 * 1024, 32)]), false],
        ];
        for (const [what, bytes, rows] of cases) {
            await entry('put', Array.from(bytes));
            const page = await context.newPage();
            const log = [];
            page.on('console', (m) => log.push(m.text()));
            await page.goto(url);
            await page.waitForFunction(() => window.hexriseState && window.hexriseState(), null, { timeout: 20000 });
            const s0 = await state(page);
            if (s0.game.tutorial.shown) await playGuidedGame(page);
            const s = await atRest(page);
            const kept = await page.evaluate((path) => FS.readdir('/hexrise')
                .filter((n) => n.startsWith('HexriseSave.uml.unreadable'))
                .map((n) => Array.from(FS.readFile('/hexrise/' + n))), SAVE);
            const same = kept.some((k) => Buffer.from(k).equals(bytes));
            check(same && !log.some((l) => /could not be moved aside|is not saved over/.test(l)),
                `a save that is ${what} is kept aside as it was`,
                `${kept.map((k) => k.length).join(', ')} bytes kept for ${bytes.length}; ` +
                log.filter((l) => /save/.test(l)).join(' | '));
            if (rows) check(s.game.gems === 1234, `the rows of a save ${what} that can be read are taken`,
                `gems ${s.game.gems}`);
            const moved = await tapped(page);
            await page.close();
            const again = await context.newPage();
            await again.goto(url);
            const back = await atRest(again);
            check(board(back) === moved, `after a save that was ${what}, the game is saved again`, board(back));
            await again.close();
        }
        await context.close();
    }

    // Hidden while a block travels, then killed: the whole turn is kept.
    {
        const profile = join(scratch, 'killed');
        let run = await killable(profile);
        let page = run.context.pages()[0] || await run.context.newPage();
        await page.setViewportSize(phone.viewport);
        watch(page, 'killed', errors);
        await page.goto(url);
        await page.waitForFunction(() => window.hexriseFirstFrame !== undefined, null, { timeout: 20000 });
        await playGuidedGame(page);
        const before = await atRest(page);
        const move = await startMove(page);
        const travelling = await page.waitForFunction(() => !window.hexriseState().game.canClick, null,
            { timeout: 3000, polling: 'raf' }).then(() => true, () => false);
        await setVisibility(page, 'hidden');
        await page.waitForTimeout(500);
        run.proc.kill('SIGKILL');
        await new Promise((r) => run.proc.once('exit', r));
        run = await launch(profile);
        page = run.pages()[0] || await run.newPage();
        await page.goto(url);
        const back = await atRest(page);
        // The block is on the free cell it was sent to (or merged there), and
        // the turn has ended: a merge scored, or the preview row dropped (its
        // blocks may land anywhere, the cell the block left too) and was
        // dealt again.
        const arrived = [move.value, move.value + 2].includes(back.game.cells[move.to]);
        const ended = back.game.score > before.game.score ||
            JSON.stringify(back.game.buffer) !== JSON.stringify(before.game.buffer);
        check(travelling && arrived && ended, 'hidden while a block travels and then killed, the page keeps the whole turn',
            `${board(before)}, moved ${move.from} to ${move.to}, then ${board(back)}`);
        await run.close();
    }

    // A new version: told, and taken on the player's word, with the game kept.
    {
        const copy = join(scratch, 'page');
        cpSync(pageDir, copy, { recursive: true });
        const served = await serve(copy);
        try {
            const context = await launch(join(scratch, 'update'));
            const page = await dealt(context, served.url, 'update');
            await page.evaluate(() => navigator.serviceWorker.ready);
            const game = await tapped(page);
            const worker = readFileSync(join(copy, 'sw.js'), 'utf8').replace(/const VERSION = '([^']*)'/,
                "const VERSION = '$1-next'");
            writeFileSync(join(copy, 'sw.js'), worker);
            writeFileSync(join(copy, 'sw.js.gz'), gzipSync(worker));
            await page.reload();
            await atRest(page);
            const told = await page.waitForFunction(() => {
                const n = document.getElementById('note');
                return !n.hidden && /new version/.test(n.textContent);
            }, null, { timeout: 15000 }).then(() => true, () => false);
            const stillOld = await page.evaluate(async () => (await caches.keys()).some((k) => !k.endsWith('-next')));
            check(told && stillOld, 'a new version is told, and the page keeps the old one meanwhile');
            await page.screenshot({ path: join(shotDir, 'web-new-version.png') });
            if (told) {
                const navigated = page.waitForEvent('framenavigated', { timeout: 15000 }).catch(() => null);
                await page.click('#note-button');
                await navigated;
            }
            const s = await atRest(page);
            const now = await page.evaluate(async () => (await caches.keys()).join(' '));
            check(/-next$/.test(now) && board(s) === game, 'asked, it takes the new version with the game kept',
                `${now}; ${board(s)}`);
            await context.close();
        } finally {
            served.server.kill();
        }
    }
    check(errors.length === 0, 'no page error and no console error', errors.join(' | '));
} catch (e) {
    check(false, 'the session test ran to its end', e.stack || String(e));
} finally {
    server.kill();
    rmSync(scratch, { recursive: true, force: true });
}
process.exit(done());
