// sw.js: the offline copy. The first visit caches the whole game (the page, the wasm, the
// packed assets, the icons); later visits are served from that cache at once, and a new build
// (a new cache name) replaces the old one when it installs. Requests to the maker's site
// (settings, catalogue, pictures) go to the network as they are, the game handles their
// failures itself.
"use strict";
const CACHE = "nonogram-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("nonogram-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

const scope = new URL(self.registration.scope);
const game = new Set(FILES.map((f) => new URL(f, scope).pathname));

self.addEventListener("fetch", (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== "GET" || url.origin !== scope.origin || !game.has(url.pathname)) return;
  e.respondWith(caches.open(CACHE).then((c) =>
    c.match(e.request, { ignoreSearch: true }).then((hit) => hit || fetch(e.request))));
});

self.addEventListener("notificationclick", (e) => {
  e.notification.close();
  e.waitUntil(self.clients.matchAll({ type: "window" }).then((list) =>
    list.length ? list[0].focus() : self.clients.openWindow(scope.href)));
});
