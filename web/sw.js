// Pawfuse offline: every file of the page, kept under a cache named after the
// build's content hash. A new build installs in the background and waits;
// it takes over at the next start of the game, never in the middle of one,
// and then removes the caches of older builds.
'use strict';

const CACHE = 'pawfuse-@HASH@';
// Each file of the page, with the start of the SHA-256 of its content.
const FILES = @FILES@;

// The page registers this worker with the sound set it plays (sw.js?sounds=ogg
// or sw.js?sounds=m4a), so a phone keeps only the one set it downloads.
const soundSet = new URL(self.location.href).searchParams.get('sounds') === 'm4a' ? '.m4a' : '.ogg';
const precached = Object.keys(FILES).filter((f) => !/^assets\/sounds\//.test(f) || f.endsWith(soundSet));

async function contentHash(response) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.arrayBuffer()));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('').slice(0, 32);
}

// A copy is kept only when its content is this build's: the page's files
// keep their names from one build to the next, so a copy by that name may
// be an older one.
async function ofThisBuild(response, file) {
  return !!response && response.ok && (await contentHash(response.clone())) === FILES[file];
}

// What the page already fetched is not downloaded again: a file is taken
// from this build's cache (the same build installed once more), from an
// older build's cache or from the browser's own cache (where the page's
// first visit left it) when its content is this build's, and only otherwise
// from the server, past every cache.
async function keep(cache, older, file) {
  if (await ofThisBuild(await cache.match(file), file)) return;
  for (const name of older) {
    const copy = await (await caches.open(name)).match(file);
    if (await ofThisBuild(copy, file)) return cache.put(file, copy);
  }
  const fetched = await fetch(file, { cache: 'force-cache' }).catch(() => null);
  if (await ofThisBuild(fetched, file)) return cache.put(file, fetched);
  const fresh = await fetch(file, { cache: 'no-cache' });
  if (!fresh.ok) throw new Error(`${file}: HTTP ${fresh.status}`);
  return cache.put(file, fresh);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const older = (await caches.keys()).filter((n) => n.startsWith('pawfuse-') && n !== CACHE);
    await Promise.all(precached.map((f) => keep(cache, older, f)));
  })());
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
