// The page's service worker: it keeps the files of one build so that the
// page starts and plays with the network gone, and lets a new build in at
// the next start. The build's files carry its version in their addresses
// (index.js?v=...), which the page asks for, so a page started from one
// build gets that build's files alone, whichever worker answers it: a
// mix of two builds never starts.
// The build writes VERSION and FILES in its copy of this file.
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = 'karthmoor-' + VERSION;
// How long a start waits for the page from the network before it takes the
// one it keeps (a phone on a poor line starts all the same).
const NETWORK_MS = 4000;

// The new build's files are kept before it takes over; the page's first
// load has just fetched them, so the browser's cache answers most.
self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: 'no-cache'}))))
        .then(() => self.skipWaiting()));
});

// The builds before the last are let go; the last stays for a page of it
// still loading.
self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then((keys) => {
        const builds = keys.filter((key) => key.startsWith('karthmoor-') && key !== CACHE);
        return Promise.all(builds.slice(0, -1).map((key) => caches.delete(key)));
    }));
});

// The page from the network when it answers in time, else the one kept;
// every other file from the build its address names, kept or fetched.
async function answer(request) {
    if (request.mode === 'navigate') {
        const kept = caches.match(request, {cacheName: CACHE, ignoreSearch: true});
        let timer;
        const late = new Promise((resolve) => { timer = setTimeout(resolve, NETWORK_MS); });
        try {
            const fresh = await Promise.race([fetch(request), late]);
            if (fresh && fresh.ok) return fresh;
        } catch {
            // no network: the page kept
        } finally {
            clearTimeout(timer);
        }
        return (await kept) || fetch(request);
    }
    return (await caches.match(request, {cacheName: CACHE})) || (await caches.match(request)) || fetch(request);
}

self.addEventListener('fetch', (event) => {
    if (event.request.method === 'GET' && new URL(event.request.url).origin === location.origin)
        event.respondWith(answer(event.request));
});
