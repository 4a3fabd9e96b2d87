// The page's service worker: serves the game from the browser's Cache API, so a second visit
// transfers nothing of it again and a visit with the network off plays. The page itself keeps
// what it fetches there (loader.js); this worker keeps the page's own few files at its install
// and anything else it passes on. The cache is named by the folder and the build
// (scripts/web/build.sh writes the build in), so a new build's worker replaces the old cache
// whole when it takes over.
'use strict';
var BUILD = '@BUILD@';
var here = new URL('.', self.registration.scope).href;
var CACHE = 'In Debt ' + here + ' ' + BUILD;
// What the page loads before loader.js keeps anything: its own files, fetched past the HTTP
// cache so a new build never keeps an old one's; then what an installed app shows, if it is there.
var PAGE_FILES = ['index.html', 'index.js', 'loader.js', 'files.js'];
var APP_FILES = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

function fresh(file) { return new Request(file, {cache: 'reload'}); }

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(PAGE_FILES.map(fresh)).then(function() {
      return Promise.all(APP_FILES.map(function(file) {
        return cache.add(fresh(file)).catch(function() {});
      }));
    });
  }).then(function() { return self.skipWaiting(); }));
});

// Another build's cache of this folder goes once this build's worker is in charge.
self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('In Debt ' + here + ' ') == 0 && name != CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The page's folder itself is its index.html; a query changes nothing.
function keyOf(request) {
  var url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (url.href == here) url.href = here + 'index.html';
  return url.href;
}

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method != 'GET' || request.url.indexOf(here) != 0) return;
  var key = keyOf(request);
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(key).then(function(kept) {
      if (kept) return kept;
      return fetch(request).then(function(response) {
        if (response.ok && response.type == 'basic') cache.put(key, response.clone());
        return response;
      });
    });
  }));
});
