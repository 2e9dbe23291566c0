// What the browser scripts share: the page served on 127.0.0.1 and Debian's
// headless Chromium dressed as a phone. Needs playwright-core on NODE_PATH.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
export const { chromium } = require('playwright-core');

// Serves `pageDir` on a free port: { server, url } once it listens.
export function serve(pageDir) {
    return new Promise((resolve, reject) => {
        const server = spawn('/usr/bin/python3', [new URL('../../platform/web/serve.py', import.meta.url).pathname, pageDir, '0']);
        server.stdout.on('data', (d) => {
            const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
            if (m) resolve({ server, url: m[0] });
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
