// The offline copy of the browser edition: the page, the code and every asset, cached whole when the
// page is first opened, then served from the cache. A new build has a new cache and drops the old one.
"use strict";

const CACHE = "vorlentide-@VERSION@";
const SHELL = @SHELL@;

function assetUrl(name) {
  return "assets/" + name.split("/").map(encodeURIComponent).join("/");
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      await cache.addAll(SHELL);
      const list = await (await cache.match("assets.json")).json();
      await cache.addAll(list.map((entry) => assetUrl(entry.name)));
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

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cached = await caches.match(request, { ignoreSearch: true });
      return cached || fetch(request);
    })()
  );
});
