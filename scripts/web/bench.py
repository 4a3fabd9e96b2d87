#!/usr/bin/python3
"""The browser build in headless Chromium: bench.py DIST_DIR WORK_DIR SECONDS. Prints the first
load over a link emulated at 20 Mbit/s with 40 ms of latency (the bytes transferred, and the
seconds from the page's first byte to the first-run question), then, on the title screen, the
frames per second (the game's own loop, counted by emscripten), the page's main-thread busy
share, and the CPU of every Chromium process."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from page import GamePage, sleep, yellow_share  # noqa: E402

YES = (308, 620)
POINTER_REST = (640, 760)
QUESTION_CAPTION = (248, 80, 400, 40)
SETTLE_SECONDS = 3
LINK_MBIT = 20
LINK_LATENCY_MS = 40
QUESTION_SECONDS = 120
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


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


def main():
    dist, work = sys.argv[1:3]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 20.0
    with browser.serve(dist) as site:
        driver = browser.launch(os.path.join(work, "profile"))
        try:
            game = GamePage(driver, work)
            browser.throttle(driver, LINK_MBIT, LINK_LATENCY_MS)
            game.open(site.url + "index.html")
            started = time.monotonic()
            while time.monotonic() - started < QUESTION_SECONDS:
                if yellow_share(game.shot("bench-question"), *QUESTION_CAPTION) > 0.05:
                    break
                sleep(0.1)
            seen_at = time.time()
            first_byte = game.run("""const n = performance.getEntriesByType('navigation')[0];
                                     return performance.timeOrigin + n.responseStart;""") / 1000
            transferred = game.run("""
                let total = performance.getEntriesByType('navigation')[0].transferSize;
                for (const r of performance.getEntriesByType('resource')) total += r.transferSize;
                return total;""")
            browser.throttle(driver, 0, 0)
            game.click(*YES)
            game.move(*POINTER_REST)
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
            game.shot("bench-title")
        finally:
            browser.close(driver)
    print(f"first load at {LINK_MBIT} Mbit/s and {LINK_LATENCY_MS} ms in headless Chromium:")
    print(f"  bytes transferred      {transferred / 1e6:.2f} MB")
    print(f"  first-run question     {seen_at - first_byte:.1f} s after the page's first byte")
    print(f"title screen, {wall:.1f} s in headless Chromium (swiftshader):")
    print(f"  frames per second      {(frame1 - frame0) / wall:.1f}")
    print(f"  page main thread busy  {100 * (busy1 - busy0) / wall:.1f} %")
    print(f"  all Chromium processes {100 * (cpu1 - cpu0) / wall:.1f} % of one core")


if __name__ == "__main__":
    main()
