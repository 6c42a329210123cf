// Keeps one whole version of the game for starts without a network. web/app/publish.py writes the
// version (a hash of the page and every file it names) and the list of its files. A version is cached
// whole before this worker is installed; it takes over only when no page of the old one is open (the
// next start), and then the old version's cache goes. A page never mixes two versions: the page and
// every file it names come from the same cache.
const BUILD = '__BUILD__';
const FILES = __FILES__;
const CACHE = 'bandstage-' + BUILD;
const PAGE = new URL('./', self.location).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page may have stored what it fetched already (web/app/packages.js): only the rest is fetched.
    // The page itself is asked of the server again, as any load of it would be.
    for (const name of FILES) {
      const url = new URL(name, self.location).href;
      if (url !== PAGE && (await cache.match(url))) continue;
      const response = await fetch(url, { cache: url === PAGE ? 'no-cache' : 'default' });
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);  // no half version
      // The server may have moved on to a newer version meanwhile: a page of another version is not
      // kept with this version's files (this install fails; the next update check brings the newer one).
      if (url === PAGE && !(await response.clone().text()).includes('"build": "' + BUILD + '"')) {
        throw new Error('the page on the server is of another version than ' + BUILD);
      }
      await cache.put(url, response);
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('bandstage-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Every start of the page (any query: ?scene=Lava) is this version's page.
    const kept = request.mode === 'navigate' ? await cache.match(PAGE) : await cache.match(request);
    return kept || fetch(request);
  })());
});
