#!/usr/bin/python3
"""Play offline after an update, in headless Chromium: a first build played to the end of its
loading (every file in, kept by its service worker) and to work; then a second build served in
its place (its own build name, its page changed) and visited once online, until the second
build's worker has taken over; then a visit with the server stopped and the network off: the
second build starts from what its worker kept, the title, back at work, and the map to the
casino is saved.

  test_update.py DIST_WEB WORK_DIR     exit 0 when every step held; pictures left in WORK_DIR
"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import e2e_load  # noqa: E402
from page import GamePage, sleep  # noqa: E402
from steps import (CASINO, CASINO_PICTURE, PLAY, POINTER_REST, TO_CASINO, WORK_PICTURE, YES, Steps,  # noqa: E402
                   step)

TAKE_OVER_SECONDS = 90


def caches_of(game):
    return game.run_async("""
        const done = arguments[arguments.length - 1];
        caches.keys().then(done, e => done(['(' + e + ')']));""")


def second_build(folder):
    """The folder's build made a new one: its build name in files.js and sw.js, and its page."""
    with open(os.path.join(folder, "files.js")) as f:
        files = f.read()
    first = re.search(r'"build":"([^"]+)"', files).group(1)
    second = first + "-next"
    with open(os.path.join(folder, "files.js"), "w") as f:
        f.write(files.replace(first, second))
    with open(os.path.join(folder, "sw.js")) as f:
        worker = f.read()
    if first not in worker:
        raise RuntimeError(f"sw.js does not name the build {first}")
    with open(os.path.join(folder, "sw.js"), "w") as f:
        f.write(worker.replace(first, second))
    with open(os.path.join(folder, "index.html")) as f:
        page = f.read()
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(page.replace("</body>", "<!-- the next build -->\n</body>"))
    return first, second


def main():
    dist, work = sys.argv[1], sys.argv[2]
    root = os.path.join(work, "site")
    shutil.rmtree(root, ignore_errors=True)
    folder = os.path.join(root, "game")
    shutil.copytree(dist, folder)
    site = e2e_load.HoldingSite(root)
    url = site.url + "game/index.html"
    driver = browser.launch(os.path.join(work, "profile"))
    game = GamePage(driver, work)
    check = Steps(game, work)
    try:
        step("the first build: Yes, the title, every file in and kept, the call to work")
        game.open(url)
        check.question("first-question")
        game.click(*YES)
        check.title("first-title")
        e2e_load.wait_all_arrived(game, check.wait_for)
        check.wait_for(60, "the first build's worker does not keep every file",
                       lambda: ((lambda k: (k.get("controlled") and not k.get("missing"), f"{k}"))(
                           e2e_load.kept_by_the_worker(game))))
        check.intro_to_work("first-work")

        step("the second build served, visited once online until its worker is in charge")
        first, second = second_build(folder)
        game.open(url)
        check.title("update-title")
        names = check.wait_for(TAKE_OVER_SECONDS, "the second build's worker never took over",
                               lambda: (lambda n: (any(x.endswith(" " + second) for x in n)
                                                   and not any(x.endswith(" " + first) for x in n), f"caches {n}", n))(
                                   caches_of(game)))
        print(f"   caches now: {names}")

        step("the server stopped, the network off: the second build plays and saves")
        site.stop()
        browser.cdp(driver, "Network.enable")
        browser.cdp(driver, "Network.emulateNetworkConditions", offline=True, latency=0,
                    downloadThroughput=-1, uploadThroughput=-1)
        game.open(url)
        check.title("offline-title")
        build = game.run("return window.INDEBT_FILES && INDEBT_FILES.build;")
        if build != second:
            check.fail(f"offline, the page is build {build}, not the second build {second}")
        game.click(*PLAY)
        game.move(*POINTER_REST)
        check.screen("offline-work", WORK_PICTURE, "offline, Play did not lead back to work")
        check.travel("offline-casino", TO_CASINO, CASINO, CASINO_PICTURE)
        print(f"   offline: build {build}, the title, work, the casino saved")
        sleep(0.5)
        game.collect()
    finally:
        browser.close(driver)
        site.stop()
    print("PASS: an update visited once online, then offline: the new build plays and saves")


if __name__ == "__main__":
    main()
