#!/usr/bin/python3
"""The page in a portal's frame sandboxed with "allow-scripts" alone, in headless Chromium: the
frame has an origin of its own that is no site's, and there the Cache API, the service worker,
IndexedDB, localStorage and Web Locks throw SecurityError. The game plays all the same: the
first-run question, the title, the call to work and the map to the casino, told by its canvas.
Its log says once that the page cannot keep the game, F2 says no failed save, and nothing is
kept for the portal's site.

The game's site answers with "Access-Control-Allow-Origin: *", as a portal's does for its
sandboxed frames: their fetches come from no origin the site knows.

  test_sandbox.py DIST_WEB WORK_DIR    exit 0 when every step held; pictures left in WORK_DIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import e2e_load  # noqa: E402
from page import GamePage, sleep  # noqa: E402
from steps import CASINO, CASINO_PICTURE, TO_CASINO, YES, Steps, step  # noqa: E402

CANNOT_KEEP = "this page cannot keep your game here; open it in its own tab to save."
FAILED_SAVE = "could not save the game."

PORTAL_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>A game portal</title>
<style>html, body { margin: 0; height: 100%; overflow: hidden; }
iframe { display: block; border: 0; width: 100%; height: 100%; }</style></head>
<body><iframe id="game" sandbox="allow-scripts" src="game/index.html"></iframe></body></html>"""


def main():
    dist, work = sys.argv[1], sys.argv[2]
    root = os.path.join(work, "site")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    os.symlink(os.path.abspath(dist), os.path.join(root, "game"))
    with open(os.path.join(root, "index.html"), "w") as page:
        page.write(PORTAL_PAGE)
    site = e2e_load.HoldingSite(root, headers={"Access-Control-Allow-Origin": "*"})
    driver = browser.launch(os.path.join(work, "profile"))
    game = GamePage(driver, work, frame="#game")
    check = Steps(game, work)
    try:
        step("the portal's sandboxed frame: the question, Yes, the title")
        driver.get(site.url + "index.html")
        sandboxed = game.run("""
            const touched = {};
            for (const [name, touch] of Object.entries({
                localStorage: () => window.localStorage, caches: () => window.caches,
                serviceWorker: () => navigator.serviceWorker})) {
              try { touch(); touched[name] = 'allowed'; } catch (e) { touched[name] = e.name; }
            }
            return touched;""")
        print(f"   in the frame: {sandboxed}")
        if sandboxed.get("localStorage") != "SecurityError":
            check.fail(f"the frame is not sandboxed as a portal's: {sandboxed}")
        check.question("sandbox-question")
        game.click(*YES)
        check.title("sandbox-title")

        step("the log says once that the page cannot keep the game")
        check.wait_for(10, f'no "{CANNOT_KEEP}" in the log',
                       lambda: (CANNOT_KEEP in check.log_lines(), f"the log: {check.log_lines()}"))

        step("Play, the call to work, the map to the casino, F2")
        check.intro_to_work("sandbox-work", stored=False)
        check.travel("sandbox-casino", TO_CASINO, CASINO, CASINO_PICTURE, stored=False)
        game.key("F2")
        sleep(1.5)
        lines = check.log_lines()
        if lines.count(CANNOT_KEEP) != 1:
            check.fail(f'the log says "{CANNOT_KEEP}" {lines.count(CANNOT_KEEP)} times: {lines}')
        if FAILED_SAVE in lines:
            check.fail(f'the log says "{FAILED_SAVE}" in a page that keeps nothing by design: {lines}')

        step("nothing kept for the portal's site")
        kept = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            indexedDB.databases().then(dbs => done({databases: dbs.map(d => d.name),
                                                    localStorage: Object.keys(localStorage)}));""")
        if kept["databases"] or kept["localStorage"]:
            check.fail(f"the portal's site holds the game's: {kept}")
        print("   the question, the title, work and the casino played; said once; nothing kept")
        game.collect()
        errors = [line for line in game.log if line.startswith("SEVERE:") and "favicon" not in line]
        if errors:
            check.fail("the page reported errors:\n      " + "\n      ".join(errors[:10]))
    finally:
        browser.close(driver)
        site.stop()
    print("PASS: the page in a sandboxed frame: question, title, work, the casino; says it cannot keep the game")


if __name__ == "__main__":
    main()
