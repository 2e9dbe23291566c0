// Keeps every file of the page, so that the game opens without a network
// after the first visit. The build writes the list and the version below;
// a new version replaces the old files at its first visit.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'hexrise-' + VERSION;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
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
