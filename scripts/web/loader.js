// The game's assets for the page, fetched once the game's first screen shows, so the game starts
// at once: the first-run question needs none of them, and they never share the network or the
// page's time with the program. files.js (written by scripts/web/files.py) lists them in the
// order a player meets them: the title's pictures and theme, the intro's call, the
// workplace and the map, then the places and the mini-games. Each arrives gzip-compressed, is
// unpacked here and written whole into the game's /assets folder, where the game takes it up
// (a screen still waiting for one shows the game's loading mark). The page's progress bar
// stays meanwhile as a thin line along the top.
//
// Everything the page fetches is also kept in the browser's Cache API under this build's name,
// and sw.js serves it from there: a second visit transfers nothing of the game again, and after
// one complete visit the page plays with the network off. A page that may not have a service
// worker (a portal's iframe that forbids it) plays all the same, fetching every visit. A file
// that keeps failing holds up nothing else: it is asked for again between the others.
// The page's own texts in the player's language: the first of the browser's languages
// (navigator.languages, as the game itself reads them) that the game has, English among them;
// English when none is. index.html carries the catalogues, made from po/*.po by the build.
window.indebtPageTexts = (function() {
  'use strict';
  var catalogues = window.INDEBT_CATALOGUES || {};
  var wanted = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ''];
  var code = 'en';
  var chosen = {};
  for (var i = 0; i < wanted.length; i++) {
    var bare = String(wanted[i]).split(/[-_.@]/)[0].toLowerCase();
    if (bare == 'en') break;
    if (Object.prototype.hasOwnProperty.call(catalogues, bare)) {
      code = bare;
      chosen = catalogues[bare];
      break;
    }
  }
  function Tr(english) { return Object.prototype.hasOwnProperty.call(chosen, english) ? chosen[english] : english; }
  function megabytes(bytes) { return (bytes / 1e6).toFixed(1); }
  return {
    language: code,
    space: Tr('Space'),
    fullscreen: Tr('Fullscreen'),
    fullscreenKey: Tr('Fullscreen (F11)'),
    ended: Tr('The game has ended. Reload the page to play again.'),
    elsewhere: Tr('The game is already open in another tab or window of this browser. Play it there, or close it there and reload this page.'),
    tryAgain: Tr('Try again'),
    restLabel: Tr('the rest of the game loading'),
    loadingStart: Tr('Loading…'),
    // "Loading… 1.2 of 3.4 MB", or without the whole while it is not known.
    loading: function(received, total) {
      return Tr('Loading…') + ' ' + megabytes(received) + (total ? Tr(' of ') + megabytes(total) : '') + ' MB';
    },
    loadingRest: function(received, total) {
      return Tr('Loading the rest…') + ' ' + megabytes(received) + Tr(' of ') + megabytes(total) + ' MB';
    },
    // "Could not load assets/casino.bmp.gz, ...; still trying."
    notLoaded: function(names) { return Tr('Could not load %s; still trying.').replace('%s', names); },
    failed: function(what) { return Tr('The game could not be loaded') + ' (' + what + '). '; }
  };
})();

(function() {
  'use strict';
  var list = window.INDEBT_FILES;
  var AT_ONCE = 2;            // files in flight together, in the list's order
  var RETRY_FIRST_MS = 1000;  // a file that failed is asked for again, less and less often
  var RETRY_MOST_MS = 60000;
  var TRIES_BEFORE_SAYING = 3;  // a file that failed this often is named to the player
  var FIRST_SCREEN_WAIT_MS = 500;  // the longest the rest waits for the first screen to show
  var ASSETS_FOLDER = '/assets';
  var here = new URL('.', location.href).href;
  var cacheName = 'In Debt ' + here + ' ' + list.build;

  // {waiting, failing, width, height} by file name: what the game asks (sdl_web.cpp).
  var assets = {files: {}, count: list.files.length, arrived: 0, received: 0, total: 0, offline: false,
                failing: []};
  list.files.forEach(function(file) {
    assets.files[file.name] = {waiting: true, width: file.width, height: file.height};
    assets.total += file.gzip;
  });

  // --- The thin line: how much of the rest has arrived, gone once all has.
  var line = document.createElement('div');
  line.id = 'rest';
  line.setAttribute('role', 'progressbar');
  line.setAttribute('aria-label', indebtPageTexts.restLabel);
  line.style.cssText = 'position: fixed; left: 0; top: 0; height: 3px; width: 0; z-index: 10; ' +
                       'opacity: 0.7; pointer-events: none; display: none';
  var LINE_COLOUR = 'rgb(253, 249, 0)';
  var LINE_FAILING = 'rgb(216, 51, 58)';  // a file keeps failing: the red of the game's sign
  function showLine() {
    var done = assets.arrived == assets.count;
    line.style.display = done ? 'none' : 'block';
    line.style.width = (100 * Math.min(1, assets.received / Math.max(1, assets.total))).toFixed(1) + '%';
    line.style.background = assets.failing.length ? LINE_FAILING : LINE_COLOUR;
    line.setAttribute('aria-valuenow', String(assets.arrived));
    line.setAttribute('aria-valuemax', String(assets.count));
    var said = done ? '' : indebtPageTexts.loadingRest(assets.received, assets.total);
    if (assets.failing.length) {
      said += '. ' + indebtPageTexts.notLoaded(assets.failing.map(function(name) { return 'assets/' + name + '.gz'; }).join(', '));
    }
    line.title = said;
    if (said) line.setAttribute('aria-valuetext', said); else line.removeAttribute('aria-valuetext');
  }

  // --- Keeping what was fetched, for the next visit and for play without a network.
  // What the worker served it keeps itself; what the page fetched before the worker took it
  // over (asked with viaWorker false), the page keeps.
  // A frame sandboxed without its origin throws SecurityError at the mere touch of these: it
  // has neither, and plays all the same.
  function served() {
    try {
      return !!(navigator.serviceWorker && navigator.serviceWorker.controller);
    } catch (error) {
      return false;
    }
  }
  function cacheStorage() {
    try {
      return window.caches || null;
    } catch (error) {
      return null;
    }
  }
  function keep(url, response, viaWorker) {
    var storage = cacheStorage();
    if (!storage || !response.ok) return;
    if (viaWorker === undefined ? served() : viaWorker) return;
    var copy = response.clone();
    storage.open(cacheName).then(function(cache) {
      return cache.put(new URL(url, location.href).href, copy);
    }).catch(function(error) {
      console.info('note: cannot keep ' + url + ' in the browser: ' + error);
    });
  }

  // --- Writing into the game's folder, whole, the moment a file has arrived.
  var module = null;
  function arrived(name, data) {
    (module.FS || window.FS).writeFile(ASSETS_FOLDER + '/' + name, data);
    var state = assets.files[name];
    state.waiting = false;
    if (state.failing) {
      state.failing = false;
      assets.failing.splice(assets.failing.indexOf(name), 1);
    }
    assets.arrived++;
    showLine();
    if (assets.arrived == assets.count) registerWorker();
  }

  // One try at one file, its compressed bytes counted onto the line as they arrive: true once
  // it is in, false when it did not come.
  function fetchFile(file) {
    var url = 'assets/' + file.name + '.gz';
    var counted = 0;
    var viaWorker = served();
    return fetch(url).then(function(response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      keep(url, response, viaWorker);
      var body = response.body.pipeThrough(new TransformStream({
        transform: function(chunk, controller) {
          counted += chunk.byteLength;
          assets.received += chunk.byteLength;
          showLine();
          controller.enqueue(chunk);
        }
      })).pipeThrough(new DecompressionStream('gzip'));
      return new Response(body).arrayBuffer();
    }).then(function(buffer) {
      assets.offline = false;
      arrived(file.name, new Uint8Array(buffer));
      return true;
    }, function(error) {
      assets.received -= counted;
      assets.offline = true;
      console.info('note: ' + url + ' did not arrive (' + error + '); trying again');
      return false;
    });
  }

  // A file that did not come gives its place in the queue back, so the others go on, and is
  // asked for again later, less and less often, as a phone on a train gets its network back.
  // After a few tries the game's screen that needs it names it, and so does the line.
  function failed(file) {
    var state = assets.files[file.name];
    state.tries = (state.tries || 0) + 1;
    if (state.tries >= TRIES_BEFORE_SAYING && !state.failing) {
      state.failing = true;
      assets.failing.push(file.name);
      console.warn('warning: assets/' + file.name + '.gz could not be loaded; still trying');
      showLine();
    }
    var wait = Math.min(RETRY_MOST_MS, RETRY_FIRST_MS * Math.pow(2, state.tries - 1));
    setTimeout(function() {
      again.push(file);
      pump();
    }, wait);
  }

  // The files in the list's order, AT_ONCE at a time, up to the first `upTo` of them, and those
  // whose time to be asked for again has come before the rest; fetchUpTo lets the queue go
  // further.
  var next = 0, upTo = 0, inFlight = 0, again = [];
  function one() {
    var file = again.length ? again.shift() : list.files[next++];
    inFlight++;
    fetchFile(file).then(function(came) {
      inFlight--;
      if (!came) failed(file);
      pump();
    });
  }
  function pump() {
    while (inFlight < AT_ONCE && (again.length || next < upTo)) one();
  }
  function fetchUpTo(count) {
    upTo = Math.max(upTo, Math.min(count, list.files.length));
    pump();
  }

  // The service worker, where the page may have one: it only serves what is kept above.
  function registerWorker() {
    function none(why) {
      console.info('note: no service worker here (' + why + '): the game plays, but not without a network');
    }
    try {
      if (!navigator.serviceWorker) return none('the browser has none for this page');
      navigator.serviceWorker.register('sw.js').catch(none);
    } catch (error) {
      none(error);
    }
  }

  window.indebtLoader = {
    assets: assets,
    keep: keep,
    // Called once the program has arrived, before it is compiled. The assets start coming once
    // the game's first screen is on the page (firstScreenShown), so they never slow the way to
    // it nor add to the bytes before it; a page its service worker serves has them at hand,
    // and asks for the title's as the program starts, in case the title is that screen.
    start: function(Module) {
      module = Module;
      Module.indebtAssets = assets;
      Module.preRun = (Module.preRun || []).concat([function() {
        (Module.FS || window.FS).mkdir(ASSETS_FOLDER);
        (document.getElementById('game') || document.body).appendChild(line);
        showLine();
        // A page a worker already serves lets the browser look for a new build now; any other
        // registers its worker once everything has arrived, so the worker's install finds it
        // all kept here and fetches nothing twice.
        if (served()) {
          fetchUpTo(list.title || 0);
          registerWorker();
        }
      }]);
    },
    // The rest once the browser has put that screen on the page: two animation frames later, or
    // at the latest after a moment, as a hidden page has no animation frames.
    firstScreenShown: function() {
      if (!module) return;
      if (assets.firstScreenAt === undefined) assets.firstScreenAt = performance.now();
      var started = false;
      function rest() {
        if (started) return;
        started = true;
        fetchUpTo(list.files.length);
      }
      requestAnimationFrame(function() { requestAnimationFrame(rest); });
      setTimeout(rest, FIRST_SCREEN_WAIT_MS);
    },
  };
})();
