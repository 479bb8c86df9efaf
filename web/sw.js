// The offline copy of the browser edition: the page, the code and the asset bundles, cached whole when
// the page is first opened, then served from the cache. A new build has a new cache and drops the old
// one. Installing fetches past the browser's HTTP cache, so that files an older build left there (a
// server that sends no cache lifetime lets the browser keep them for days) never fill the new cache.
"use strict";

const CACHE = "vorlentide-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      await cache.addAll(FILES.map((url) => new Request(url, { cache: "reload" })));
      await self.skipWaiting();
    })()
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith("vorlentide-") && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })()
  );
});

// The cache holds every file of this build under its own address; a query string is another file.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const cached = await cache.match(request);
      return cached || fetch(request);
    })()
  );
});
