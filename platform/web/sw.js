// Keeps every file of the page, so that the game opens without a network
// after the first visit. The build writes the list and the version below.
// A new version waits until the page, told of it, asks it to take over.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'hexrise-' + VERSION;

// The page has just fetched these files: asked again with its validators
// (ETag, Last-Modified), the server answers 304 and the browser's own copy
// fills the cache, instead of a second download of everything.
self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((c) => Promise.all(FILES.map((f) =>
        fetch(new Request(f, { cache: 'no-cache' })).then((r) => {
            if (!r.ok) throw new Error(f + ': ' + r.status);
            return c.put(f, r);
        })))));
});

self.addEventListener('message', (event) => {
    if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((keys) => Promise.all(keys.filter((k) => k.startsWith('hexrise-') && k !== CACHE)
            .map((k) => caches.delete(k))))
        .then(() => self.clients.claim()));
});

// The kept copy first (the files of one version never change); the network
// for anything else.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(caches.open(CACHE).then((c) =>
        c.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
