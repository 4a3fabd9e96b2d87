"""The page's loading, for the web end-to-end test (e2e.py): the game starting before its assets
have arrived, a place whose files the test holds back, the service worker's offline play, the
installable page, and a page that may have no service worker.

A HoldingSite serves a folder as browser.serve does, but with "Cache-Control: no-store" (so the
browser's HTTP cache cannot pass for the page's own keeping) and with files the test can hold
back (a request for one waits until the test lets it go) or make missing (404)."""

import functools
import http.server
import os
import threading
import time

import browser
from page import brightness, difference, sleep, yellow_share

# The loading mark: a few dots at the window's centre on an otherwise black picture.
MARK_BOX = (600, 360, 80, 80)
ABOVE_THE_MARK = (0, 0, 1280, 340)
BELOW_THE_LOG = (0, 140, 1280, 660)
HELD_PLACE_FILE = "casino.bmp.gz"
PLACE_SECONDS = 30
ARRIVED_SECONDS = 120


class _HoldingHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, site=None, **kwargs):
        self.site = site
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        for header, value in self.site.headers.items():
            self.send_header(header, value)
        super().end_headers()

    def do_GET(self):
        name = self.path.split("?")[0].rsplit("/", 1)[-1]
        self.site.requested.append(self.path)
        self.site.asked.append((name, time.monotonic()))
        if name in self.site.missing:
            self.send_error(404)
            return
        gate = self.site.held.get(name)
        if gate is not None:
            self.site.waiting.add(name)
            gate.wait(ARRIVED_SECONDS)
        super().do_GET()


class HoldingSite(browser.Site):
    """A served folder whose files can be held back: hold(name) before the page asks for it,
    let_go(name) to send it. A file named in missing is answered 404; headers are sent with
    every answer; asked lists (file name, time) of every request."""

    def __init__(self, folder, port=0, headers=None):
        self.held = {}
        self.waiting = set()
        self.requested = []
        self.asked = []
        self.missing = set()
        self.headers = dict(headers or {})
        handler = functools.partial(_HoldingHandler, directory=str(folder), site=self)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.server.daemon_threads = True
        # A page left while a file was on its way breaks its pipe; that is no news.
        self.server.handle_error = lambda request, address: None
        self.port = self.server.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def hold(self, name):
        self.held[name] = threading.Event()

    def let_go(self, name):
        gate = self.held.pop(name, None)
        if gate is not None:
            gate.set()

    def stop(self):
        for name in list(self.held):
            self.let_go(name)
        super().stop()


def assets_state(game):
    """The page's own word on its assets: how many have arrived of how many, and whether its
    thin progress line shows."""
    return game.run("""
        const line = document.getElementById('rest');
        const a = window.indebtLoader && indebtLoader.assets;
        if (!a || !line) return null;
        return {arrived: a.arrived, count: a.count, line: getComputedStyle(line).display != 'none',
                said: Number(line.getAttribute('aria-valuenow'))};""")


def still_arriving(game, where, fail):
    """Fails unless the page says the rest is still on its way, its thin line showing."""
    state = assets_state(game)
    if not state or state["arrived"] >= state["count"] or not state["line"] or state["said"] != state["arrived"]:
        fail(f"{where}: the page does not say the rest is still arriving: {state}")
    return state


def wait_all_arrived(game, wait_for):
    def check():
        state = assets_state(game)
        done = bool(state) and state["arrived"] == state["count"] and not state["line"]
        return done, f"the page says {state}"
    wait_for(ARRIVED_SECONDS, "the page's assets never all arrived, its line never went", check)


def wait_for_place(check, name, what):
    """Waits for the casino, compared below the log's lines (the F2 presses leave some)."""
    reference = check.crop(check.casino_reference(), BELOW_THE_LOG, "casino-reference")

    def seen():
        path = check.crop(check.game.shot(name), BELOW_THE_LOG, f"{name}-below-log")
        apart = difference(path, reference)
        return apart <= check.SAME_PICTURE, f"difference {apart:.4f} > {check.SAME_PICTURE}, see {path}", apart
    return check.wait_for(PLACE_SECONDS, what, seen)


def shows_loading_mark(path):
    return yellow_share(path, *MARK_BOX) > 0.002 and brightness(path, *ABOVE_THE_MARK) < 0.01


def kept_by_the_worker(game):
    """Whether a service worker controls the page and its cache holds every asset."""
    return game.run_async("""
        const done = arguments[arguments.length - 1];
        if (!navigator.serviceWorker || !navigator.serviceWorker.controller) { done({controlled: false}); return; }
        caches.keys().then(names => {
          const name = names.find(n => n.startsWith('In Debt ') && n.endsWith(' ' + INDEBT_FILES.build));
          if (!name) { done({controlled: true, kept: 0, names: names}); return; }
          caches.open(name).then(c => c.keys()).then(keys => {
            const urls = keys.map(k => k.url);
            const missing = INDEBT_FILES.files.filter(f => !urls.some(u => u.endsWith('/assets/' + f.name + '.gz')))
                                              .map(f => f.name);
            for (const page of ['index.html', 'index.js.gz', 'index.wasm.gz', 'loader.js', 'files.js'])
              if (!urls.some(u => u.endsWith('/' + page))) missing.push(page);
            done({controlled: true, kept: urls.length, missing: missing});
          });
        });""")


def no_worker_plays(dist, work, logs, check):
    """A page where no service worker may be (as a portal's iframe that forbids it): the game
    plays all the same. check is e2e.py's helpers: begin, fail, wait_for_question, and so on."""
    check.begin("a page without a service worker: the question, Yes, the title")
    from page import GamePage
    driver = browser.launch(os.path.join(work, "profile-no-worker"))
    game = GamePage(driver, work, logs)
    check.use(game)
    try:
        browser.cdp(driver, "Page.addScriptToEvaluateOnNewDocument", source="""
            Object.defineProperty(Navigator.prototype, 'serviceWorker', {get: () => undefined});""")
        with HoldingSite(dist) as site:
            game.open(site.url + "index.html")
            check.wait_for_question("web-no-worker-question")
            game.click(*check.YES)
            check.wait_for_title("web-no-worker-title")
            if game.run("return !!(navigator.serviceWorker && navigator.serviceWorker.controller);"):
                fail_with = "a service worker controls the page all the same"
                check.fail(fail_with)
            print("   no service worker, and the game plays")
        game.collect()
    finally:
        browser.close(driver)


def held_place_then_offline(dist, work, logs, check):
    """The page on its own site: a place whose picture the test holds back shows the loading
    mark, then the place itself once it is let go; once everything has arrived the page is
    installable, and a second visit with the server gone and the network off plays and saves."""
    from page import GamePage
    check.begin(f"a walk to the casino while {HELD_PLACE_FILE} is held back: the loading mark, then the casino")
    driver = browser.launch(os.path.join(work, "profile-offline"))
    game = GamePage(driver, work, logs)
    check.use(game)
    site = HoldingSite(dist)
    try:
        site.hold(HELD_PLACE_FILE)
        game.open(site.url + "index.html")
        check.wait_for_question("web-held-question")
        game.click(*check.YES)
        check.wait_for_title("web-held-title")
        check.intro_to_work()
        game.click(*check.MAP_ICON)
        game.click(*check.TO_CASINO)
        game.move(*check.POINTER_REST)

        def mark():
            path = game.shot("web-held-mark")
            return shows_loading_mark(path), f"see {path}"
        check.wait_for(PLACE_SECONDS, "no loading mark at the casino while its picture was held back", mark)
        if HELD_PLACE_FILE not in site.waiting:
            check.fail(f"the page never asked for {HELD_PLACE_FILE}")
        still_arriving(game, "at the loading mark", check.fail)
        sleep(1.0)
        if not shows_loading_mark(game.shot("web-held-mark-later")):
            check.fail("the loading mark went before the casino's picture arrived")
        site.let_go(HELD_PLACE_FILE)
        apart = wait_for_place(check, "web-held-casino", "the casino did not show once its picture arrived")
        values = check.save_until(10, "the save does not say casino",
                                  lambda v: v.get("currentlocation") == str(check.CASINO))
        print(f"   the mark while held, then the casino (difference {apart:.4f}), cash {values['cash']}")

        check.begin("everything arrived: kept by the service worker, and the page installable")
        wait_all_arrived(game, check.wait_for)
        check.wait_for(30, "the service worker does not keep every file",
                       lambda: ((lambda k: (k.get("controlled") and not k.get("missing"), f"{k}"))(kept_by_the_worker(game))))
        errors = browser.cdp(driver, "Page.getInstallabilityErrors")["installabilityErrors"]
        if errors:
            check.fail(f"the page is not installable: {errors}")
        manifest = browser.cdp(driver, "Page.getAppManifest")
        start = manifest["url"].rsplit("/", 1)[0] + "/index.html"
        print(f"   every file kept; installable, its manifest {manifest['url']}")

        check.begin("the second visit with the server gone and the network off: it plays and saves")
        site.stop()
        browser.cdp(driver, "Network.enable")
        browser.cdp(driver, "Network.emulateNetworkConditions", offline=True, latency=0,
                    downloadThroughput=-1, uploadThroughput=-1)
        game.open(start)
        sleep(1.5)
        if check.question_shows(game.shot("web-offline-start")):
            check.fail("the question came back offline")
        check.wait_for_title("web-offline-title")
        game.click(*check.PLAY)
        game.move(*check.POINTER_REST)
        apart = wait_for_place(check, "web-offline-casino", "offline, Play did not lead back to the casino")
        check.travel(check.TO_KULT, check.KULT)
        print(f"   offline: the title, back at the casino (difference {apart:.4f}), the map to the kult, saved")
        game.collect()
    finally:
        site.stop()
        browser.close(driver)
