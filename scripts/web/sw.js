// The page's service worker: serves the game from the browser's Cache API, so a second visit
// transfers nothing of it again and a visit with the network off plays. Its install keeps
// everything the page loads in this build's cache, taking what the page has kept there already
// (loader.js registers the worker once everything has arrived) and fetching the rest; only a
// cache that holds it all lets the worker take over. The cache is named by the folder and the
// build (scripts/web/build.sh writes the build and the list of assets in), so a new build's
// worker replaces the old cache whole once it is complete: until then, the old worker and its
// cache go on serving the old build, offline too.
'use strict';
var BUILD = '@BUILD@';
var here = new URL('.', self.registration.scope).href;
var CACHE = 'In Debt ' + here + ' ' + BUILD;
// Everything the page loads: its own files, fetched past the HTTP cache so a new build never
// keeps an old one's, the program and the assets; then what an installed app shows, if it is
// there.
var PAGE_FILES = ['index.html', 'index.js.gz', 'loader.js', 'files.js', 'index.wasm.gz'];
var ASSETS = @ASSETS@;
var APP_FILES = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

function fresh(file) { return new Request(file, {cache: 'reload'}); }

// One file in the cache: the one kept there already, or fetched; a file that does not come
// fails the install, and the browser tries it again at a later visit.
function keepFile(cache, file) {
  var key = new URL(file, here).href;
  return cache.match(key).then(function(kept) {
    if (kept) return;
    return fetch(fresh(file)).then(function(response) {
      if (!response.ok) throw new Error(file + ': ' + response.status);
      return cache.put(key, response);
    });
  });
}

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return Promise.all(PAGE_FILES.concat(ASSETS).map(function(file) { return keepFile(cache, file); }))
        .then(function() {
          return Promise.all(APP_FILES.map(function(file) {
            return keepFile(cache, file).catch(function() {});
          }));
        });
  }).then(function() { return self.skipWaiting(); }));
});

// Another build's cache of this folder goes once this build's worker, its own cache complete,
// is in charge.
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
