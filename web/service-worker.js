// Keeps a copy of every file the page loads, so that the game starts without a network once it
// has loaded. The network comes first, so a new build is picked up as soon as it is reachable;
// the copy answers only when the network does not.
const cacheName = 'podium';
// The first visit loads these before this worker runs, so it fetches them once more itself.
const pageFiles = ['podium.html', 'podium.js', 'podium.wasm', 'podium.data'];

self.addEventListener('install', (event) => {
  self.skipWaiting();
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(pageFiles)));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (err) {
      const copy = await cache.match(request, { ignoreSearch: true });
      if (copy) return copy;
      throw err;
    }
  })());
});
