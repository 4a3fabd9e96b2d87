#!/usr/bin/python3
"""The browser build in headless Chromium: bench.py DIST_DIR WORK_DIR SECONDS [RUNS]. Prints
figures only.

The page is played as a portal shows it, from a sub-folder of one site in an iframe of another,
over a link emulated at 20 Mbit/s with 40 ms of latency, served with "Cache-Control: no-store"
(so the browser's HTTP cache keeps nothing and only the page's own keeping counts). Each run, in
a fresh profile: the first visit's seconds from the page's first byte to the first-run question
and the bytes transferred until then; "Yes" clicked 3 s after the question shows, and the
seconds from the click to the title screen; then, once everything has arrived, a second visit
(the question answered, so its first screen is the title): its seconds from the first byte to
that screen and the bytes it transferred. The median of RUNS (5) runs is printed beside the
slowest. Then, in one run of the page on its own site, on the title screen once everything is in: the
frames per second (the game's own loop, counted by emscripten), the page's main-thread busy
share and the CPU of every Chromium process; and whether a visit with the network off after
that complete one plays.
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from e2e_load import HoldingSite  # noqa: E402
from page import GamePage, difference, sleep, yellow_share  # noqa: E402

YES = (308, 620)
POINTER_REST = (640, 760)
QUESTION_CAPTION = (248, 80, 400, 40)
YES_AFTER_SECONDS = 3
SETTLE_SECONDS = 3
LINK_MBIT = 20
LINK_LATENCY_MS = 40
QUESTION_SECONDS = 120
ARRIVED_SECONDS = 120
SAME_PICTURE = 0.06
PORTAL_PATH = "games/in-debt/"
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
# The title's own picture, where nothing else is drawn (the game's pixels, the page's CSS pixels).
TITLE_BOX = (20, 20, 300, 150)
title_crop = None
TITLE_PICTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../docs/screenshots/01-title.png")


def descendants(root):
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                text = stat.read()
        except OSError:  # gone meanwhile
            continue
        parent = int(text[text.rindex(")") + 2:].split()[1])
        children.setdefault(parent, []).append(int(name))
    found = [root]
    for pid in found:
        found.extend(children.get(pid, []))
    return found


def cpu_seconds(root):
    """utime + stime of the browser and all its processes, in seconds."""
    ticks = 0
    for pid in descendants(root):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                text = stat.read()
        except OSError:
            continue
        fields = text[text.rindex(")") + 2:].split()
        ticks += int(fields[11]) + int(fields[12])
    return ticks / TICKS_PER_SECOND


# Only a small part of the page is pictured for each look, so a look costs little of a busy
# machine and the times are not the pictures' own.
def box(x, y, width, height):
    return {"x": x, "y": y, "width": width, "height": height}


def question_shows(game):
    x, y, width, height = QUESTION_CAPTION
    return yellow_share(game.shot("bench-question", box=box(*QUESTION_CAPTION)), 0, 0, width, height) > 0.05


def title_shows(game):
    return difference(game.shot("bench-title", box=box(*TITLE_BOX)), title_crop) <= SAME_PICTURE


def wait_until(seconds, check, poll=0.05):
    """Calls check until it is true; the wall-clock time it was first seen true, or None."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        try:
            if check():
                return time.time()
        except Exception:  # the frame may not be there yet
            pass
        sleep(poll)
    return None


def first_byte(game):
    return game.run("""const n = performance.getEntriesByType('navigation')[0];
                       return performance.timeOrigin + n.responseStart;""") / 1000


def transferred(game, before_first_screen=False):
    """Bytes the game's document and everything it fetched took off the network so far, and
    the portal's page around it. Before the first screen: only what the game's page asked for
    before it put its first screen up (the loader notes that moment), as a look at the canvas
    comes some moments after the screen itself on a busy machine, and the assets start coming
    just after it."""
    inner = game.run("""
        const shown = arguments[0] && window.indebtLoader ? indebtLoader.assets.firstScreenAt : undefined;
        let total = performance.getEntriesByType('navigation')[0].transferSize;
        for (const r of performance.getEntriesByType('resource'))
          if (shown === undefined || r.startTime < shown) total += r.transferSize;
        return total;""", before_first_screen)
    outer = game.driver.execute_script("""
        let total = performance.getEntriesByType('navigation')[0].transferSize;
        for (const r of performance.getEntriesByType('resource'))
          if (r.initiatorType != 'iframe') total += r.transferSize;
        return total;""")
    return inner + outer


def everything_in(game):
    """The page's assets all arrived (a page that preloads them has them once it runs) and,
    where it has a service worker, kept."""
    return game.run_async("""
        const done = arguments[arguments.length - 1];
        const a = window.indebtLoader && indebtLoader.assets;
        if (!a) { done(typeof Browser != 'undefined' && !!Browser.mainLoop.func); return; }
        if (a.arrived < a.count) { done(false); return; }
        if (!navigator.serviceWorker || !navigator.serviceWorker.controller) { done(false); return; }
        caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys()))))
          .then(lists => done(lists.reduce((n, l) => n + l.length, 0) >= a.count + 5));""")


def portal(dist, work):
    """The dist folder at a sub-path of one site, in an iframe of a page of another."""
    root = os.path.join(work, "game-site")
    shutil.rmtree(root, ignore_errors=True)
    shutil.copytree(dist, os.path.join(root, PORTAL_PATH))
    game_site = HoldingSite(root)
    outer = os.path.join(work, "portal-site")
    browser.write_portal_page(outer, game_site.url + PORTAL_PATH + "index.html")
    portal_site = HoldingSite(outer)
    portal_site.url = portal_site.url.replace("127.0.0.1", "localhost")
    return game_site, portal_site


def one_run(url, work, number):
    driver = browser.launch(os.path.join(work, f"profile-{number}"))
    game = GamePage(driver, work, frame="#game")
    figures = {}
    try:
        browser.throttle(driver, LINK_MBIT, LINK_LATENCY_MS)
        driver.set_page_load_timeout(5)
        try:
            game.open(url)
        except Exception:
            pass
        driver.set_page_load_timeout(120)
        seen = wait_until(QUESTION_SECONDS, lambda: question_shows(game))
        figures["question"] = seen - first_byte(game)
        figures["bytes"] = transferred(game, before_first_screen=True)
        sleep(max(0.0, seen + YES_AFTER_SECONDS - time.time()))
        game.move(*YES)
        x, y = game.to_page(*YES)
        clicked = time.time()
        game.mouse("mousePressed", x, y, buttons=1)
        game.mouse("mouseReleased", x, y)
        game.move(*POINTER_REST)
        figures["title"] = wait_until(QUESTION_SECONDS, lambda: title_shows(game)) - clicked
        if not wait_until(ARRIVED_SECONDS, lambda: everything_in(game), poll=0.5):
            print(f"   run {number}: the page never had everything in", flush=True)
        game.open(url)
        seen = wait_until(QUESTION_SECONDS, lambda: title_shows(game))
        figures["again"] = seen - first_byte(game)
        figures["again bytes"] = transferred(game)
    finally:
        browser.close(driver)
    print(f"   run {number}: question {figures['question']:.2f} s, {figures['bytes'] / 1e6:.2f} MB; "
          f"title {figures['title']:.2f} s after Yes; again {figures['again']:.2f} s, "
          f"{figures['again bytes'] / 1e3:.1f} KB", flush=True)
    return figures


def offline_and_frames(dist, work, seconds):
    """The page on its own site: a complete visit and the title screen's frame rate and CPU
    there, then a visit with the network off."""
    site = HoldingSite(dist)
    driver = browser.launch(os.path.join(work, "profile-own"))
    game = GamePage(driver, work)
    try:
        game.open(site.url + "index.html")
        wait_until(QUESTION_SECONDS, lambda: question_shows(game))
        game.click(*YES)
        game.move(*POINTER_REST)
        wait_until(QUESTION_SECONDS, lambda: title_shows(game))
        wait_until(ARRIVED_SECONDS, lambda: everything_in(game), poll=0.5)
        sleep(SETTLE_SECONDS)
        browser.cdp(driver, "Performance.enable")

        def busy():
            metrics = browser.cdp(driver, "Performance.getMetrics")["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        def frames():
            return game.run("return Browser.mainLoop.currentFrameNumber;")

        pid = browser.browser_pid(driver)
        frame0, busy0, cpu0, t0 = frames(), busy(), cpu_seconds(pid), time.monotonic()
        sleep(seconds)
        wall = time.monotonic() - t0
        frame1, busy1, cpu1 = frames(), busy(), cpu_seconds(pid)
        measured = {"wall": wall, "fps": (frame1 - frame0) / wall, "busy": 100 * (busy1 - busy0) / wall,
                    "cpu": 100 * (cpu1 - cpu0) / wall}

        site.stop()
        browser.cdp(driver, "Network.enable")
        browser.cdp(driver, "Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                    uploadThroughput=-1)
        try:
            game.open(site.url + "index.html")
        except Exception:
            pass
        offline = wait_until(20, lambda: title_shows(game)) is not None
    finally:
        browser.close(driver)
        site.stop()
    return offline, measured


def main():
    global title_crop
    dist, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    title_crop = os.path.join(work, "title-crop.png")
    subprocess.run(["convert", TITLE_PICTURE, "-crop", "{2}x{3}+{0}+{1}".format(*TITLE_BOX), "+repage", title_crop],
                   check=True)
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 20.0
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    game_site, portal_site = portal(dist, work)
    print(f"load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}", flush=True)
    try:
        results = [one_run(portal_site.url + "index.html", work, n + 1) for n in range(runs)]
    finally:
        game_site.stop()
        portal_site.stop()
    offline, measured = offline_and_frames(dist, work, seconds)

    def row(name, key, scale=1.0, unit="s", digits=2):
        values = [r[key] * scale for r in results]
        print(f"  {name:34} {statistics.median(values):8.{digits}f} {unit}   (slowest {max(values):.{digits}f})")

    print(f"the portal's iframe at {LINK_MBIT} Mbit/s and {LINK_LATENCY_MS} ms in headless Chromium, "
          f"median of {runs}:")
    row("first-run question after 1st byte", "question")
    row("bytes before the question", "bytes", 1e-6, "MB")
    row(f"title after Yes (at +{YES_AFTER_SECONDS} s)", "title")
    row("second visit: title after 1st byte", "again")
    row("second visit: bytes transferred", "again bytes", 1e-3, "KB", 1)
    print(f"the page on its own site:")
    print(f"  offline after a complete visit     {'plays (the title shows)' if offline else 'does not play'}")
    print(f"title screen, {measured['wall']:.1f} s (swiftshader):")
    print(f"  frames per second      {measured['fps']:.1f}")
    print(f"  page main thread busy  {measured['busy']:.1f} %")
    print(f"  all Chromium processes {measured['cpu']:.1f} % of one core")
    print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
