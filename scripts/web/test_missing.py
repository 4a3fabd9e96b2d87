#!/usr/bin/python3
"""Files that keep failing, in headless Chromium: the server answers 404 for two of the assets
(the casino's picture and the work shift's box), early in the page's order, so they would hold
both download places. Every other asset still arrives; the page's line names the two; the map to
the casino shows the loading mark with the missing file named under it; the page goes on asking,
less and less often; and once the server has the file the casino shows.

  test_missing.py DIST_WEB WORK_DIR    exit 0 when every step held; pictures left in WORK_DIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import e2e_load  # noqa: E402
from page import GamePage, sleep  # noqa: E402
from steps import CASINO_PICTURE, MAP_ICON, POINTER_REST, TO_CASINO, YES, Steps, step  # noqa: E402

MISSING = ["casino.bmp.gz", "box.bmp.gz"]
ARRIVED_SECONDS = 60
NAMED_SECONDS = 30
# The line the loading mark names its file on, under the ring of dots at the window's centre.
UNDER_THE_MARK = (0, 425, 1280, 45)
# Enough yellow there for a line of text; nothing of the sort without one.
TEXT_SHARE = 0.01
RETRY_SECONDS = 90


def yellow_extent(path, box):
    """The share of the box in the game's yellow, and the width of the yellow's bounding box."""
    x, y, width, height = box
    base = ["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-fuzz", "10%", "-fill", "black",
            "+opaque", "rgb(253,249,0)", "-fill", "white", "-opaque", "rgb(253,249,0)"]
    share = float(subprocess.run(base + ["-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                                 capture_output=True, text=True).stdout)
    trimmed = subprocess.run(base + ["-trim", "-format", "%w", "info:"], capture_output=True, text=True).stdout
    return share, int(trimmed or 0)


def main():
    dist, work = sys.argv[1], sys.argv[2]
    site = e2e_load.HoldingSite(dist)
    site.missing.update(MISSING)
    driver = browser.launch(os.path.join(work, "profile"))
    game = GamePage(driver, work)
    check = Steps(game, work)
    try:
        step(f"404 for {', '.join(MISSING)}: Yes, the title, every other asset arrives")
        game.open(site.url + "index.html")
        check.question("missing-question")
        game.click(*YES)
        check.title("missing-title")

        def others_in():
            state = game.run("""
                const a = indebtLoader.assets;
                return {arrived: a.arrived, count: a.count,
                        waiting: Object.keys(a.files).filter(n => a.files[n].waiting)};""")
            wanted = sorted(name[:-3] for name in MISSING)
            return sorted(state["waiting"]) == wanted, f"{state['arrived']} of {state['count']} in, waiting {state['waiting']}"
        check.wait_for(ARRIVED_SECONDS, "the other assets did not all arrive", others_in)

        def line_names():
            said = game.run("const l = document.getElementById('rest'); return l ? l.title : '';")
            return all(f"assets/{name}" in said for name in MISSING), f'the line says "{said}"'
        check.wait_for(NAMED_SECONDS, "the page's line does not name the missing files", line_names)
        print("   every other asset in; the line names both")

        step("the call to work, the map to the casino: the loading mark names casino.bmp")
        check.intro_to_work("missing-work")
        game.click(*MAP_ICON)
        game.click(*TO_CASINO)
        game.move(*POINTER_REST)

        def named():
            path = game.shot("missing-mark")
            share, width = yellow_extent(path, UNDER_THE_MARK)
            return (e2e_load.shows_loading_mark(path) and share > TEXT_SHARE and width > 200,
                    f"yellow share {share:.4f}, {width} px wide under the mark, see {path}")
        check.wait_for(NAMED_SECONDS, "no loading mark naming the missing file at the casino", named)

        step("the page goes on asking, less and less often; the file comes, the casino shows")
        sleep(8.0)
        times = [when for name, when in site.asked if name == MISSING[0]]
        gaps = [later - earlier for earlier, later in zip(times, times[1:])]
        print(f"   {MISSING[0]} asked for {len(times)} times, gaps {', '.join(f'{g:.1f}' for g in gaps)} s")
        # The first try may wait for a download place while the others arrive; from then on
        # the page waits longer each time.
        later_gaps = gaps[1:]
        if len(later_gaps) < 3 or any(b < a * 0.9 for a, b in zip(later_gaps, later_gaps[1:])) \
                or later_gaps[-1] < 2 * later_gaps[0]:
            check.fail(f"{MISSING[0]} was not asked for again less and less often: gaps {gaps}")
        site.missing.discard(MISSING[0])
        check.screen("missing-casino", CASINO_PICTURE, "the casino did not show once its picture came",
                     RETRY_SECONDS)
        game.collect()
    finally:
        browser.close(driver)
        site.stop()
    print("PASS: two assets answered 404: the rest arrived, the line and the casino's loading mark named them")


if __name__ == "__main__":
    main()
