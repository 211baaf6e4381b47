// Pawfuse offline: every file of the page, kept under a cache named after the
// build's content hash. A new build installs in the background and waits;
// it takes over at the next start of the game, never in the middle of one,
// and then removes the caches of older builds.
'use strict';

const CACHE = 'pawfuse-@HASH@';
const FILES = @FILES@;

// The page registers this worker with the sound set it plays (sw.js?sounds=ogg
// or sw.js?sounds=m4a), so a phone keeps only the one set it downloads.
const soundSet = new URL(self.location.href).searchParams.get('sounds') === 'm4a' ? '.m4a' : '.ogg';
const precached = FILES.filter((f) => !/^assets\/sounds\//.test(f) || f.endsWith(soundSet));

self.addEventListener('install', (event) => {
  // Asked past the browser's own cache, so that the new build's cache never
  // holds an older file.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(precached.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('pawfuse-') && n !== CACHE).map((n) => caches.delete(n)))));
});

// A page that starts while this build waits asks it to take over before the
// game begins. The worker is kept alive until the browser has taken note.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') event.waitUntil(self.skipWaiting());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // Any address of the page (?scene=3, say) opens the page itself.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then((hit) => hit || fetch(request))));
});
