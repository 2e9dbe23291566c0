// What the browser scripts share: the page served on 127.0.0.1 and Debian's
// headless Chromium dressed as a phone. Needs playwright-core on NODE_PATH.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
export const { chromium } = require('playwright-core');

// Serves `pageDir` on a free port: { server, url, sent } once it listens;
// `sent` collects { status, path, bytes } of every response.
export function serve(pageDir) {
    return new Promise((resolve, reject) => {
        const server = spawn('/usr/bin/python3',
            [new URL('../../platform/web/serve.py', import.meta.url).pathname, pageDir, '0', '--log']);
        const sent = [];
        let url = null;
        let rest = '';
        server.stdout.on('data', (d) => {
            rest += String(d);
            const lines = rest.split('\n');
            rest = lines.pop();
            for (const line of lines) {
                const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
                if (m && !url) { url = m[0]; resolve({ server, url, sent }); }
                const r = /^sent (\d+) (\S+) (\d+)$/.exec(line);
                if (r) sent.push({ status: Number(r[1]), path: r[2], bytes: Number(r[3]) });
            }
        });
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error('server ended with ' + code)));
    });
}

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const chromiumOptions = { executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] };

// A browser with its own profile folder, as a phone.
export const launch = (profile, extra = {}) =>
    chromium.launchPersistentContext(profile, { ...chromiumOptions, ...phone, ...extra });

// One line a check and the counts, for the test scripts: check(ok, what,
// detail) and done() (prints "N passed, N failed" and gives the exit code).
export function checker() {
    let passed = 0;
    let failed = 0;
    return {
        check(ok, what, detail = '') {
            if (ok) {
                passed++;
                console.log(`ok   ${what}`);
            } else {
                failed++;
                console.log(`FAIL ${what}${detail ? ': ' + detail : ''}`);
            }
            return ok;
        },
        done() {
            console.log(`${passed} passed, ${failed} failed`);
            return failed === 0 ? 0 : 1;
        },
    };
}
