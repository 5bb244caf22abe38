// The site kept for use without network. The build writes this file with the cache's name, a
// hash of the site's files, and their list, so that a changed site is a changed worker, which
// the browser installs: the new worker fetches every file into a cache of its own, takes over
// at once and deletes the caches of the others. Requests go to the network first, the cache
// answering only when the network does not: no cached file is served while the site can be
// fetched, and offline the cache holds the last site fetched whole.
'use strict';

const CacheName = 'linpersp-@SITE_HASH@';
const SiteFiles = [@SITE_FILES@];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CacheName)
        .then((cache) => cache.addAll(SiteFiles.map((file) => new Request(file, { cache: 'reload' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('linpersp-') && name !== CacheName)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The file from the server, checked with it rather than taken from the browser's cache as it
// is (which may hold a file of the site before the update); the kept one when the server cannot
// be reached (a page's address without its file name: the page).
async function fetchOrKept(request) {
    try {
        return await fetch(request, { cache: 'no-cache' });
    } catch (error) {
        const cache = await caches.open(CacheName);
        const kept = await cache.match(request, { ignoreSearch: true }) ||
            (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
        if (kept) return kept;
        throw error;
    }
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(fetchOrKept(request));
});
