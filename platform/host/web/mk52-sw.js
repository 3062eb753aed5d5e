"use strict";
// The page's service worker (served beside mk52.html): the page's files kept
// for opening without a network. Each request goes to the network first, so
// a newer page is taken as soon as there is one; without a network the kept
// copy answers. The icons are not files of the server: the page draws them
// from its face and hands them over to be kept under their names.
const CACHE = "mk52";
const FILES = ["mk52.html", "mk52.webmanifest"];

self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (e) => e.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== "GET" || url.origin !== self.location.origin) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const answer = await fetch(e.request);
      if (answer.ok) {
        await cache.put(e.request, answer.clone());
        return answer;
      }
      return (await cache.match(e.request, { ignoreSearch: true })) || answer;
    } catch (err) {
      const kept = await cache.match(e.request, { ignoreSearch: true });
      if (kept) return kept;
      throw err;
    }
  })());
});

// An icon drawn by the page: { icon: "mk52-192.png", png: ArrayBuffer }.
self.addEventListener("message", (e) => {
  const m = e.data;
  if (!m || !/^mk52-[0-9]+\.png$/.test(m.icon) || !(m.png instanceof ArrayBuffer)) return;
  e.waitUntil(caches.open(CACHE).then((c) => c.put(new URL(m.icon, self.location.href),
    new Response(m.png, { headers: { "Content-Type": "image/png" } }))));
});
