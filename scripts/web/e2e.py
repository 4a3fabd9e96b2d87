#!/usr/bin/python3
"""The browser half of the web end-to-end test:
    e2e.py DIST_DIR ZIP WORK_DIR DESKTOP_TITLE_PNG DESKTOP_ASSETS_DIR SCREENSHOTS_DIR

Plays the game in headless Chromium as players would meet it, and writes the save as the
browser keeps it to WORK_DIR/web-save.vlm for the desktop half to compare:
- from the portal zip, unpacked in a sub-folder of one site and shown in an iframe of a page of
  another site, over a network emulated at 20 Mbit/s with 40 ms of latency: the progress bar,
  the time to the first-run question and the bytes transferred, the question and the title
  shown while the rest still arrives (as the page's own thin line says); the files unpacked in
  the page against the desktop's once all are in; the same steps as the desktop half, a reload, then travel and a job,
  and the visit ended by closing the tab, then by closing the whole browser, each time the next
  visit finding the same place and money without a question; the fullscreen button, F11 and
  the browser leaving fullscreen by itself; no touch Space key for a mouse-and-keyboard player;
- the page on its own site with touch only: taps, the call and one tap on the page's Space key
  to work with no key pressed, the menu key beside Space opening and closing the game's menu, a
  held finger, no scrolling or zooming, the picture's shape and
  the Space key beside it in portrait and landscape; IndexedDB made to fail and the log saying so;
- visits ended with no word to the page, each after a change with no F2 (the browser closed by
  its driver, its pages' process killed, its own process killed, closed with IndexedDB refusing),
  each next visit at the same place with the same money and no question; a second tab refused
  while the first plays; the copy in localStorage against the store, told by the count of
  saves and never the clock; the sound settings' copy read back;
- the favicon and the web app manifest as Chromium reads them, and the icons they name;
- a walk to the casino while its picture is held back: the loading mark, then the casino; once
  everything is in, the page installable and every file kept by its service worker, and a second
  visit with the server gone and the network off that plays and saves (e2e_load.py);
- a page without a service worker that plays all the same;
- "No" in a fresh profile.
Every step names itself; a failing one says what it saw and leaves its picture in WORK_DIR."""

import base64
import json
import os
import shutil
import signal
import struct
import sys
import time
import urllib.parse
import urllib.request
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import e2e_load  # noqa: E402
from page import GamePage, brightness, difference, parse_save, sleep, yellow_share  # noqa: E402
from steps import (CASINO, KULT, MAP_ICON, PLAY, POINTER_REST, QUESTION_CAPTION,  # noqa: E402
                   QUESTION_SECONDS, SAME_PICTURE, TO_CASINO, TO_KULT, UNDER_THE_BUTTONS, WORK, YES)

# Where things are, in game pixels (the same table as the desktop test's): the places the
# page's other tests use too come from steps.py, and these are this test's own.
NO = (448, 620)
TOMMY = (249, 526)
KULT_DOOR = (608, 431)
STAB = (600, 400)
JOB_BACK = (1220, 720)
# The status display's black box, its height alone: what moves in a scene below it stays out,
# and so does the log's longest line (the kult's, which ends near x 1005).
STATUS_DISPLAY = (1020, 20, 260, 60)
# The same screen of the same page, the pointer resting away from it.
SAME_STATUS = 0.01
TITLE_SECONDS = 30
INTRO_SECONDS = 90
# What a player on a plain link waits for, and downloads.
LINK_MBIT = 20
LINK_LATENCY_MS = 40
QUESTION_AFTER_FIRST_BYTE_SECONDS = 10
MOST_BYTES = 12_000_000
HELD_SECONDS = 2
# The on-screen Space key of a touch player: at least a thumb's width each way, CSS pixels.
THUMB = 44
MENU_CAPTION = (470, 125, 120, 45)  # the game's menu's yellow "menu"
# Screens of the docs that the page must show alike: (picture, what leads there).
DOCS_SCREENS = {"title": "01-title.png", "intro text": "04-intro-text.png", "work": "05-work.png",
                "casino": "14-casino.png"}
# The last asset the page fetches, held back in the first load so the rest is surely still
# arriving while the question and the title show.
LAST_ASSET = "standingmale2.bmp.gz"
PORTAL_PATH = "games/in-debt/"
# What the page's manifest must say: the game's name, a window of its own, the page's black and
# the red of the game's sign (its icon), and an icon at each size browsers install from.
MANIFEST = {"name": "In Debt", "short_name": "In Debt", "display": "standalone",
            "background_color": "#000000", "theme_color": "#d8333a"}
MANIFEST_ICON_SIZES = {"192x192", "512x512"}

dist, zip_path, work, desktop_title, desktop_assets, docs_shots = sys.argv[1:7]
step = "start"
game = None
logs = []  # every page's console, for the last step


def fail(message):
    print(f"FAIL [{step}]: {message}")
    if game is not None:
        try:
            game.collect()
        except Exception:  # the browser may be gone
            pass
    if logs:
        print("   the page said:\n     " + "\n     ".join(logs[-15:]))
    sys.exit(1)


def begin(name):
    global step
    step = name
    print(f"-- {name}", flush=True)


def wait_for(seconds, what, check):
    """Calls check until it returns (True, ...) for at most seconds; fails with what otherwise."""
    until = time.monotonic() + seconds
    seen = ""
    while time.monotonic() < until:
        ok, seen, *rest = check()
        if ok:
            return rest[0] if rest else None
        sleep(0.4)
    fail(f"{what} within {seconds} s" + (f" ({seen})" if seen else ""))


# The question: its yellow caption on black, nothing but black under the buttons.
def question_shows(path):
    return yellow_share(path, *QUESTION_CAPTION) > 0.05 and brightness(path, *UNDER_THE_BUTTONS) < 0.01


def wait_for_question(name):
    def check():
        path = game.shot(name)
        return question_shows(path), f"see {path}"
    wait_for(QUESTION_SECONDS, "no first-run question in the page", check)


def wait_for_screen(name, reference, what, seconds=TITLE_SECONDS):
    def check():
        path = game.shot(name)
        apart = difference(path, reference)
        return apart <= SAME_PICTURE, f"difference {apart:.4f} > {SAME_PICTURE}, see {path}", apart
    return wait_for(seconds, what, check)


def wait_for_title(name):
    return wait_for_screen(name, desktop_title, "the title screen did not match the desktop's")


def saved_values():
    return parse_save(game.stored_save())


def save_until(seconds, what, wanted):
    """F2, then the save as the browser keeps it, until it holds what is wanted."""
    def check():
        game.key("F2")
        values = saved_values()
        return wanted(values), f"the stored save holds {values}", values
    return wait_for(seconds, what, check)


def log_lines():
    """The game's notification log as the page printed it, oldest first."""
    game.collect()
    return [line.split("log: ", 1)[1] for line in logs if "log: " in line]


def wait_for_log(seconds, what, wanted, count):
    """Waits for a log line after the first count lines."""
    def check():
        fresh = log_lines()[count:]
        return any(wanted(line) for line in fresh), f"new log lines {fresh}"
    wait_for(seconds, what, check)


def crop(path, box, name):
    """A part of a picture, as a picture of its own."""
    import subprocess
    x, y, width, height = box
    out = os.path.join(work, f"{name}.png")
    subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", out], check=True)
    return out


def hold(x, y, seconds, touch=False):
    """A held mouse button, or a held finger, at a game point."""
    px, py = game.to_page(x, y)
    if touch:
        game.touch("touchStart", [(px, py)])
        sleep(seconds)
        game.touch("touchEnd", [])
    else:
        game.move(x, y)
        game.mouse("mousePressed", px, py, buttons=1)
        sleep(seconds)
        game.mouse("mouseReleased", px, py)
    sleep(0.3)


def press(x, y, touch):
    if touch:
        game.tap(x, y)
    else:
        game.click(x, y)


def travel(to, place, touch=False):
    press(*MAP_ICON, touch)
    press(*to, touch)
    return save_until(10, f"the map never led to place {place}", lambda v: v.get("currentlocation") == str(place))


def tommys_job(touch=False):
    """Tommy, his door and his job held for a while; returns the cash before and after."""
    press(*TOMMY, touch)
    before = int(save_until(5, "no save", lambda v: "cash" in v)["cash"])
    press(*KULT_DOOR, touch)
    hold(*STAB, HELD_SECONDS, touch)
    game.shot("web-tommy-job")
    press(*JOB_BACK, touch)
    after = int(save_until(5, "no save", lambda v: "cash" in v)["cash"])
    if after < before + 2:
        fail(f"Tommy's job paid nothing: cash {before} before, {after} after")
    return before, after


def page_boxes():
    """The places of the page's canvas, fullscreen button and touch keys (their bar, Space, menu)
    in the game's document, CSS pixels; None for one that is not shown."""
    return game.run("""
        const place = id => {
          const e = document.getElementById(id);
          if (!e) return null;
          const r = e.getBoundingClientRect();
          return r.width && r.height ? {x: r.left, y: r.top, width: r.width, height: r.height} : null;
        };
        return {canvas: place('canvas'), fullscreen: place('fullscreen'), bar: place('touchkeys'),
                space: place('space'), menu: place('menu'), view: {x: 0, y: 0, width: innerWidth, height: innerHeight}};""")


def overlap(a, b):
    return (a["x"] < b["x"] + b["width"] - 0.5 and b["x"] < a["x"] + a["width"] - 0.5
            and a["y"] < b["y"] + b["height"] - 0.5 and b["y"] < a["y"] + a["height"] - 0.5)


def inside(a, b):
    return (a["x"] >= b["x"] - 0.5 and a["y"] >= b["y"] - 0.5 and a["x"] + a["width"] <= b["x"] + b["width"] + 0.5
            and a["y"] + a["height"] <= b["y"] + b["height"] + 0.5)


def space_key_placed(where):
    """The touch player's Space key is shown, thumb-sized, in the window, and clear of the
    picture and of the fullscreen button; returns the boxes."""
    boxes = page_boxes()
    space = boxes["space"]
    if not space:
        fail(f"{where}: no Space key on the page for a touch player")
    if space["width"] < THUMB or space["height"] < THUMB:
        fail(f"{where}: the Space key is {space['width']:.0f} x {space['height']:.0f}, too small for a thumb")
    if not inside(space, boxes["view"]):
        fail(f"{where}: the Space key {space} is not all in the window {boxes['view']}")
    for other in ("canvas", "fullscreen"):
        if boxes[other] and overlap(space, boxes[other]):
            fail(f"{where}: the Space key {space} covers the {other} {boxes[other]}")
    menu = boxes["menu"]
    if not menu:
        fail(f"{where}: no menu key beside the Space key")
    if menu["width"] < THUMB or menu["height"] < THUMB:
        fail(f"{where}: the menu key is {menu['width']:.0f} x {menu['height']:.0f}, too small for a thumb")
    if not inside(menu, boxes["bar"]) or not inside(menu, boxes["view"]):
        fail(f"{where}: the menu key {menu} is not in the keys' bar {boxes['bar']} in the window")
    for other in ("canvas", "fullscreen", "space"):
        if boxes[other] and overlap(menu, boxes[other]):
            fail(f"{where}: the menu key {menu} covers the {other} {boxes[other]}")
    return boxes


def tap_space_key(key="space"):
    """A finger on the page's Space key (or another of its touch keys) and off it again."""
    space = page_boxes()[key]
    x, y = space["x"] + space["width"] / 2, space["y"] + space["height"] / 2
    game.touch("touchStart", [(x, y)])
    sleep(0.15)
    game.touch("touchEnd", [])
    sleep(0.2)


def intro_to_work(quick_save=True):
    """Play, then Space until the game is at work: told by F2 and the stored save, or with no
    quick save by the copy the page keeps to leave with."""
    game.click(*PLAY)
    game.shot("web-intro")

    def left_intro():
        game.key("Space")
        if quick_save:
            game.key("F2")
        values = saved_values() if quick_save else left_values()
        return values.get("currentlocation") == str(WORK), f"currentlocation={values.get('currentlocation')}"
    wait_for(INTRO_SECONDS, "Space never left the intro for work", left_intro)


# ---------------------------------------------------------------------------------------------
# The portal: the zip unpacked at a sub-path of one site, shown in an iframe of another.
# ---------------------------------------------------------------------------------------------

def portal_sites():
    game_root = os.path.join(work, "game-site")
    shutil.rmtree(game_root, ignore_errors=True)
    folder = os.path.join(game_root, PORTAL_PATH)
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        if "index.html" not in names:
            fail(f"the zip has no index.html at its root: {names[:10]}")
        archive.extractall(folder)
    game_site = e2e_load.HoldingSite(game_root)
    game_site.hold(LAST_ASSET)
    portal_root = os.path.join(work, "portal-site")
    browser.write_portal_page(portal_root, game_site.url + PORTAL_PATH + "index.html")
    portal_site = browser.serve(portal_root, port=0)
    # Another site, not only another origin: "localhost" against the game's 127.0.0.1.
    portal_site.url = portal_site.url.replace("127.0.0.1", "localhost")
    return game_site, portal_site


def first_load(url):
    """Opens the portal on the emulated link; checks the bar, the time and the bytes."""
    begin(f"first load at {LINK_MBIT} Mbit/s and {LINK_LATENCY_MS} ms, from {PORTAL_PATH} in an iframe of another site")
    browser.throttle(game.driver, LINK_MBIT, LINK_LATENCY_MS)
    game.driver.set_page_load_timeout(5)
    try:
        game.open(url)
    except Exception:  # the portal's page itself is small; the frame may still be loading
        pass
    game.driver.set_page_load_timeout(120)
    # The bar moves with the program's bytes, then the thin line along the top with the rest's;
    # both are read until the question shows, and the line a little longer.
    bars = {"bar": [], "rest": []}

    def read_bars():
        try:
            seen = game.run("""
                const fill = document.getElementById('fill'), loading = document.getElementById('loading');
                const rest = document.getElementById('rest');
                if (!fill) return null;
                return {bar: loading.style.display != 'none' ? fill.style.width : null,
                        rest: rest && rest.style.display != 'none' ? rest.style.width : null,
                        status: document.getElementById('status').textContent};""")
        except Exception:
            return
        if seen:
            if "could not be loaded" in seen["status"]:
                fail(f"the page says: {seen['status']}")
            for name in bars:
                if seen[name] and (not bars[name] or bars[name][-1] != seen[name]):
                    bars[name].append(seen[name])

    started = time.monotonic()
    next_shot = started
    seen_at = None
    # Pictures of the page cost the machine more than the page itself: one every half second.
    while seen_at is None:
        if time.monotonic() - started > QUESTION_SECONDS:
            fail(f"no first-run question in the page within {QUESTION_SECONDS} s")
        read_bars()
        if time.monotonic() >= next_shot:
            next_shot = time.monotonic() + 0.5
            if question_shows(game.shot("web-question")):
                seen_at = time.time()
        sleep(0.1)
    first_byte = game.run("""const n = performance.getEntriesByType('navigation')[0];
                             return performance.timeOrigin + n.responseStart;""") / 1000
    transferred = game.run("""
        let total = performance.getEntriesByType('navigation')[0].transferSize;
        for (const r of performance.getEntriesByType('resource')) total += r.transferSize;
        return total;""")
    waited = seen_at - first_byte
    print(f"   the question {waited:.1f} s after the page's first byte; {transferred / 1e6:.2f} MB transferred")
    until = time.monotonic() + 3
    while time.monotonic() < until:
        read_bars()
        sleep(0.1)
    for name, shown in bars.items():
        print(f"   the {name} showed {len(shown)} widths: {', '.join(shown[:8])}{' ...' if len(shown) > 8 else ''}")
    widths = {name: [float(width.rstrip("%")) for width in shown] for name, shown in bars.items()}
    if widths["bar"] != sorted(widths["bar"]):
        fail(f"the progress bar went back: {bars['bar']}")
    if len(widths["rest"]) < 2 or widths["rest"] != sorted(widths["rest"]) or widths["rest"][0] >= 50:
        fail(f"the thin line did not move with the rest's download: {bars['rest']}")
    # The rest waits for the first screen: no asset was asked for before the game showed it.
    early = game.run("""
        const shown = indebtLoader.assets.firstScreenAt;
        if (shown === undefined) return ['(the game never told the page its first screen was shown)'];
        return performance.getEntriesByType('resource')
            .filter(r => r.name.indexOf('/assets/') >= 0 && r.startTime < shown)
            .map(r => r.name.split('/').pop());""")
    if early:
        fail(f"assets asked for before the first screen showed: {', '.join(early)}")
    state = e2e_load.still_arriving(game, "at the question", fail)
    print(f"   the page's line says {state['arrived']} of {state['count']} assets in")
    if waited > QUESTION_AFTER_FIRST_BYTE_SECONDS:
        fail(f"the question came {waited:.1f} s after the first byte, more than {QUESTION_AFTER_FIRST_BYTE_SECONDS}")
    if transferred > MOST_BYTES:
        fail(f"{transferred} bytes transferred, more than {MOST_BYTES}")
    browser.throttle(game.driver, 0, 0)


def same_files_as_desktop():
    begin("the files unpacked in the page against the desktop's")
    sums = game.run("""
        const sums = {};
        for (const name of FS.readdir('/assets')) {
          if (name == '.' || name == '..') continue;
          const bytes = FS.readFile('/assets/' + name);
          let a = 1, b = 0;  // Adler-32: enough to tell files apart
          for (let i = 0; i < bytes.length; i++) { a = (a + bytes[i]) % 65521; b = (b + a) % 65521; }
          sums[name] = [bytes.length, (b * 65536 + a) >>> 0];
        }
        return sums;""")
    for name in sorted(os.listdir(desktop_assets)):
        with open(os.path.join(desktop_assets, name), "rb") as f:
            data = f.read()
        want = [len(data), zlib.adler32(data)]
        if sums.get(name) != want:
            fail(f"{name} in the page ({sums.get(name)}) is not the desktop's ({want})")
    print(f"   {len(sums)} files, each the desktop's bytes")


def visit_again(url, name, reference_status, place, cash):
    """The next visit: no question, the title, Play back at the place with the same money."""
    game.open(url)
    sleep(1.5)
    if question_shows(game.shot(f"{name}-start")):
        fail("the question came back")
    wait_for_title(f"{name}-title")
    game.click(*PLAY)
    game.move(*POINTER_REST)
    sleep(1.0)
    status = crop(game.shot(f"{name}-back"), STATUS_DISPLAY, f"{name}-status")
    apart = difference(status, reference_status)
    values = save_until(10, "the save lost the place or the money",
                        lambda v: v.get("currentlocation") == str(place) and v.get("cash") == str(cash))
    if apart > SAME_STATUS:
        fail(f"the status display differs from the one left (difference {apart:.4f}, see {status})")
    print(f"   back at place {values['currentlocation']} with cash {values['cash']}, no question")


def status_now(name):
    game.move(*POINTER_REST)
    sleep(0.5)
    return crop(game.shot(name), STATUS_DISPLAY, f"{name}-status")


def fullscreen_state():
    return game.run("return !!document.fullscreenElement;")


def fullscreen_checks():
    begin("fullscreen: the page's button, F11, and the browser leaving by itself")
    if fullscreen_state():
        fail("fullscreen before anything asked for it")
    box = game.run("""const r = document.getElementById('fullscreen').getBoundingClientRect();
                      return {x: r.left + r.width / 2, y: r.top + r.height / 2};""")
    frame = game.driver.execute_script("return document.querySelector(arguments[0]).getBoundingClientRect().toJSON();",
                                       game.frame)
    x, y = frame["x"] + box["x"], frame["y"] + box["y"]
    count = len(log_lines())
    game.mouse("mouseMoved", x, y, button="none")
    game.mouse("mousePressed", x, y, buttons=1)
    game.mouse("mouseReleased", x, y)
    wait_for(5, "the button did not make the page fullscreen", lambda: (fullscreen_state(), ""))
    wait_for_log(5, "no log line for the button's fullscreen", lambda line: line.startswith("fullscreen"), count)
    save_until(5, "the stored setting did not say fullscreen", lambda v: v.get("fullscreen") == "1")
    game.shot("web-fullscreen")

    # Esc is the browser's own: it leaves fullscreen without the page seeing the key.
    count = len(log_lines())
    game.run("document.exitFullscreen();")
    wait_for(5, "the page stayed fullscreen", lambda: (not fullscreen_state(), ""))
    wait_for_log(5, "no log line when the browser left fullscreen", lambda line: line.startswith("fullscreen"),
                 count)
    save_until(5, "the stored setting still said fullscreen after the browser left it",
               lambda v: v.get("fullscreen") == "0")
    sleep(1.0)
    if fullscreen_state():
        fail("the page went back to fullscreen by itself")

    game.key("F11")
    wait_for(5, "F11 did not make the page fullscreen", lambda: (fullscreen_state(), ""))
    save_until(5, "the stored setting did not say fullscreen after F11", lambda v: v.get("fullscreen") == "1")
    game.key("F11")
    wait_for(5, "F11 again did not leave fullscreen", lambda: (not fullscreen_state(), ""))
    save_until(5, "the stored setting still said fullscreen after F11 again", lambda v: v.get("fullscreen") == "0")
    print("   button, Esc and F11 each switched the page and the stored setting together")


def portal_run():
    global game
    game_site, portal_site = portal_sites()
    url = portal_site.url + "index.html"
    profile = os.path.join(work, "profile")
    driver = browser.launch(profile)
    game = GamePage(driver, work, logs, frame="#game")
    try:
        first_load(url)
        if game.run("return document.title;") != "In Debt":
            fail(f'the page\'s title is "{game.run("return document.title;")}"')

        begin("Yes; the title screen against the desktop's, the rest still arriving")
        game.click(*YES)
        game.move(*POINTER_REST)
        apart = wait_for_title("web-title")
        print(f"   difference from the desktop: {apart:.4f}")
        e2e_load.still_arriving(game, "at the title", fail)
        game_site.let_go(LAST_ASSET)
        e2e_load.wait_all_arrived(game, wait_for)
        same_files_as_desktop()
        apart = wait_for_screen("web-title-docs", os.path.join(docs_shots, DOCS_SCREENS["title"]),
                                "the title screen is not the one in the docs")
        print(f"   difference from docs/screenshots: {apart:.4f}")
        if page_boxes()["space"]:
            fail("the page shows its touch Space key to a mouse-and-keyboard player")

        begin("Play, the intro skipped with Space once its text shows")
        intro_to_work()
        game.move(*POINTER_REST)
        apart = wait_for_screen("web-work", os.path.join(docs_shots, DOCS_SCREENS["work"]),
                                "the work screen is not the one in the docs")
        print(f"   work against docs/screenshots: {apart:.4f}")

        begin("the map to the casino, F2")
        before = travel(TO_CASINO, CASINO)
        casino_shot = game.shot("web-casino")
        print(f"   at the casino with cash {before['cash']}, debt {before['debt']}")

        begin("a reload: no question, the title screen, the same save")
        game.reload()
        sleep(1.5)
        if question_shows(game.shot("web-after-reload")):
            fail("the question came back after a reload")
        wait_for_title("web-title-after-reload")
        stored = game.stored_save()
        if not stored:
            fail("no save kept in the browser after the reload")
        with open(os.path.join(work, "web-save.vlm"), "wb") as out:
            out.write(stored)

        begin("Play: back at the casino with the same money")
        game.click(*PLAY)
        sleep(1.0)
        back = game.shot("web-casino-after-reload")
        apart = difference(back, casino_shot)
        if apart > SAME_PICTURE:
            fail(f"the screen after Play is not the casino (difference {apart:.4f}, see {back})")
        after = save_until(10, "the save after the reload lost the casino or the money",
                           lambda v: v.get("currentlocation") == str(CASINO) and v.get("cash") == before["cash"])
        print(f"   back at the casino with cash {after['cash']}")

        fullscreen_checks()

        begin("the map to the kult, Tommy's job held; then the tab closed without F2")
        travel(TO_KULT, KULT)
        _, cash = tommys_job()
        left = status_now("web-left-tab")
        # Another tab keeps the browser open while the game's own closes.
        game_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        other_tab = driver.current_window_handle
        driver.switch_to.window(game_tab)
        driver.close()
        driver.switch_to.window(other_tab)
        browser.viewport(driver)
        visit_again(url, "web-after-tab", left, KULT, cash)

        begin("Tommy's job again; then the whole browser closed without F2")
        game.click(*KULT_DOOR)
        hold(*STAB, HELD_SECONDS)
        game.click(*JOB_BACK)
        game.move(*POINTER_REST)
        sleep(0.5)
        left = status_now("web-left-browser")
        game.collect()
    finally:
        browser.close(driver)
    driver = browser.launch(profile)
    game = GamePage(driver, work, logs, frame="#game")
    try:
        # The money left is only known from the screen: the next visit's F2 tells it.
        game.open(url)
        sleep(1.5)
        if question_shows(game.shot("web-after-browser-start")):
            fail("the question came back after the browser was closed")
        wait_for_title("web-after-browser-title")
        game.click(*PLAY)
        game.move(*POINTER_REST)
        sleep(1.0)
        status = crop(game.shot("web-after-browser-back"), STATUS_DISPLAY, "web-after-browser-status")
        values = save_until(10, "the save lost the kult", lambda v: v.get("currentlocation") == str(KULT))
        apart = difference(status, left)
        if apart > SAME_STATUS or int(values["cash"]) < cash + 2:
            fail(f"the money left is lost: cash {values['cash']} (was {cash} before the last job), "
                 f"status display difference {apart:.4f}, see {status}")
        print(f"   back at the kult with cash {values['cash']}, no question")
        game.collect()
    finally:
        browser.close(driver)
        game_site.stop()
        portal_site.stop()


# ---------------------------------------------------------------------------------------------
# Touch only, on the page's own site; then IndexedDB refusing a save.
# ---------------------------------------------------------------------------------------------

def png_size(url):
    """The width x height of the PNG served at url; fails if it is not one."""
    try:
        with urllib.request.urlopen(url, timeout=10) as answer:
            data = answer.read()
    except OSError as error:  # urllib's errors, a missing file's 404 among them
        fail(f"{url} does not load: {error}")
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{url} is not a PNG")
    width, height = struct.unpack(">II", data[16:24])
    return f"{width}x{height}"


def icon_and_manifest():
    """The page's favicon and web app manifest, as Chromium finds and reads them."""
    begin("the favicon and the web app manifest")
    found = browser.cdp(game.driver, "Page.getAppManifest")
    if not found.get("url"):
        fail("the page names no web app manifest")
    if found.get("errors"):
        fail(f"Chromium finds errors in the manifest: {found['errors']}")
    manifest = json.loads(found["data"])
    for field, want in MANIFEST.items():
        if manifest.get(field) != want:
            fail(f"the manifest's {field} is {manifest.get(field)!r}, not {want!r}")
    start = urllib.parse.urljoin(found["url"], manifest.get("start_url", ""))
    if start != urllib.parse.urljoin(found["url"], "index.html"):
        fail(f"the manifest starts at {start}, not the page")
    sizes = set()
    for icon in manifest.get("icons", []):
        size = png_size(urllib.parse.urljoin(found["url"], icon["src"]))
        if size != icon.get("sizes"):
            fail(f"the manifest's icon {icon['src']} says {icon.get('sizes')}, the file is {size}")
        sizes.add(size)
    if not MANIFEST_ICON_SIZES <= sizes:
        fail(f"the manifest names icons of {sorted(sizes)}, not {sorted(MANIFEST_ICON_SIZES)}")
    favicon = game.run("const link = document.querySelector('link[rel~=icon]'); return link && link.href;")
    if not favicon or not favicon.startswith("http"):
        fail(f"the page has no favicon of its own: {favicon}")
    print(f"   manifest {manifest['name']!r} with icons {sorted(sizes)}; favicon {png_size(favicon)}")


def page_is_still():
    return game.run("""return {scrollX: scrollX, scrollY: scrollY, scale: visualViewport.scale,
                               pageX: visualViewport.pageLeft, pageY: visualViewport.pageTop};""")


def touch_run(site):
    global game
    begin("touch: tap Yes, tap Play, the map by taps, Tommy's job held by a finger")
    driver = browser.launch(os.path.join(work, "profile-touch"))
    game = GamePage(driver, work, logs)
    try:
        browser.cdp(driver, "Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        # First a touch screen whose main pointer is a mouse's, as a laptop's: the Space key
        # comes with the first touch. A phone's, the finger the main pointer, is seen at the end.
        laptop = browser.cdp(driver, "Page.addScriptToEvaluateOnNewDocument", source="""
            const realMatchMedia = window.matchMedia;
            window.matchMedia = function(query) {
              return realMatchMedia.call(window, query.replace('pointer: coarse', 'pointer: none'));
            };""")["identifier"]
        game.open(site.url + "index.html")
        wait_for_question("web-touch-question")
        icon_and_manifest()
        begin("touch: tap Yes, tap Play, the map by taps, Tommy's job held by a finger")
        if page_boxes()["space"]:
            fail("a touch screen that was not touched yet, its main pointer a mouse, has the Space key")
        game.tap(*YES)
        wait_for_title("web-touch-title")
        space_key_placed("after the first touch")
        game.tap(*PLAY)
        sleep(0.5)

        begin("touch: the call, then one tap on the page's Space key leads to work, no key pressed")
        space_key_placed("at 1280 x 800")
        apart = wait_for_screen("web-touch-intro-text", os.path.join(docs_shots, DOCS_SCREENS["intro text"]),
                                "the intro's text never showed", INTRO_SECONDS)
        print(f"   the intro's text, against docs/screenshots: {apart:.4f}")
        tap_space_key()
        apart = wait_for_screen("web-touch-work", os.path.join(docs_shots, DOCS_SCREENS["work"]),
                                "a tap on the Space key did not lead from the intro's text to work", 10)
        values = save_until(5, "the save does not say work", lambda v: v.get("currentlocation") == str(WORK))
        if values.get("cash") != "50":
            fail(f"the new game's money is not there after the Space key: {values}")
        focused = game.run("return document.activeElement && document.activeElement.id;")
        if focused == "space":
            fail("the Space key kept the focus, where a real Space would press it again")
        still = page_is_still()
        if still != {"scrollX": 0, "scrollY": 0, "scale": 1, "pageX": 0, "pageY": 0}:
            fail(f"the page moved under the Space key: {still}")
        print(f"   at work with cash {values['cash']} (work against docs/screenshots: {apart:.4f}); "
              f"the focus on {focused}")

        begin("touch: the menu key beside Space opens the game's menu, and closes it again")
        shares = []
        for name in ("web-touch-menu", "web-touch-menu-closed"):
            tap_space_key("menu")
            sleep(0.3)
            shares.append(yellow_share(game.shot(name), *MENU_CAPTION))
        if shares[0] < 0.05 or shares[1] > 0.01:
            fail(f"the menu key did not open and close the menu: its caption's yellow {shares}")
        if game.run("return document.activeElement && document.activeElement.id;") == "menu":
            fail("the menu key kept the focus, where a real key would press it again")
        print(f"   the menu's caption in yellow: {shares[0]:.3f} open, {shares[1]:.3f} closed")
        travel(TO_KULT, KULT, touch=True)
        before, after = tommys_job(touch=True)
        print(f"   the held finger earned {after - before}")

        begin("touch: a drag and a pinch move nothing but the pointer")
        px, py = game.to_page(640, 400)
        game.touch("touchStart", [(px, py)])
        for i in range(1, 11):
            game.touch("touchMove", [(px - 30 * i, py - 30 * i)])
            sleep(0.03)
        game.touch("touchEnd", [])
        game.touch("touchStart", [(px - 50, py), (px + 50, py)])
        for i in range(1, 11):
            game.touch("touchMove", [(px - 50 - 20 * i, py), (px + 50 + 20 * i, py)])
            sleep(0.03)
        game.touch("touchEnd", [])
        sleep(0.3)
        still = page_is_still()
        if still != {"scrollX": 0, "scrollY": 0, "scale": 1, "pageX": 0, "pageY": 0}:
            fail(f"the page moved under the fingers: {still}")
        menu = game.run("""const e = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
                           return !document.getElementById('canvas').dispatchEvent(e);""")
        if not menu:
            fail("a long press would open the browser's menu over the game")

        begin("portrait and landscape: the picture keeps its shape and fits, the Space key beside it")
        for width, height in ((390, 844), (844, 390), (1280, 800)):
            browser.viewport(driver, width, height, mobile=True)
            sleep(0.5)
            boxes = space_key_placed(f"at {width} x {height}")
            box, bar = boxes["canvas"], boxes["bar"]
            shape = box["width"] / box["height"]
            fits = inside(box, boxes["view"]) and inside(bar, boxes["view"]) and not overlap(box, bar)
            # The picture takes all the room the keys' bar leaves, across or down: the bar lies
            # below it when it is as wide as the window, at its side otherwise.
            below = abs(bar["width"] - width) < 1
            room = (width, height - bar["height"]) if below else (width - bar["width"], height)
            fills = abs(box["width"] - room[0]) < 1 or abs(box["height"] - room[1]) < 1
            if abs(shape - 1.6) > 0.01 or not fits or not fills:
                fail(f"at {width} x {height} the picture is {box}, the keys' bar {bar}")
        browser.viewport(driver)

        begin("IndexedDB refusing a save: the log says so, the next frame tries again")
        game.run("""window.realPut = IDBObjectStore.prototype.put;
                    IDBObjectStore.prototype.put = function() {
                      throw new DOMException('refused for the test', 'QuotaExceededError'); };""")
        game.tap(*MAP_ICON)
        game.tap(*TO_CASINO)
        count = len(log_lines())
        game.key("F2")
        wait_for_log(5, "no log line for the refused save", lambda line: line == "could not save the game.", count)
        sleep(0.5)
        if saved_values().get("currentlocation") != str(KULT):
            fail(f"the refused save reached IndexedDB all the same: {saved_values()}")
        game.run("IDBObjectStore.prototype.put = window.realPut;")
        wait_for(5, "the refused save never reached IndexedDB once it worked again",
                 lambda: (saved_values().get("currentlocation") == str(CASINO), f"the store holds {saved_values()}"))
        print("   said once, and stored at a later frame without another F2")

        begin("a phone, its main pointer a finger: the Space key from the start, before a touch")
        browser.cdp(driver, "Page.removeScriptToEvaluateOnNewDocument", identifier=laptop)
        game.reload()
        wait_for_title("web-touch-phone-title")
        space_key_placed("on a phone before a touch")
        game.collect()
    finally:
        browser.close(driver)


def no_run(site):
    global game
    begin("No in a fresh profile ends the game; a reload asks again")
    driver = browser.launch(os.path.join(work, "profile-no"))
    game = GamePage(driver, work, logs)
    try:
        game.open(site.url + "index.html")
        wait_for_question("web-question-again")
        game.click(*NO)

        def ended():
            text = game.text()
            return "has ended" in text, f'the page says "{text.strip()}"'
        wait_for(10, "no ended page after No", ended)
        game.shot("web-ended", box={"x": 0, "y": 0, "width": 1280, "height": 800})
        game.reload()
        wait_for_question("web-question-after-no")
        game.collect()
    finally:
        browser.close(driver)


def failed_load(site):
    global game
    begin("a file that fails to load: a plain message and a way to try again")
    broken = os.path.join(work, "broken-site")
    shutil.rmtree(broken, ignore_errors=True)
    shutil.copytree(dist, broken)
    os.remove(os.path.join(broken, "index.wasm.gz"))
    driver = browser.launch(os.path.join(work, "profile-broken"))
    game = GamePage(driver, work, logs)
    try:
        with browser.serve(broken) as broken_site:
            game.open(broken_site.url + "index.html")

            def said():
                text = game.text()
                return "could not be loaded" in text and "Try again" in text, f'the page says "{text.strip()}"'
            wait_for(10, "no message for the missing file", said)
            game.collect()
            logs[:] = [line for line in logs if "index.wasm.gz" not in line]
    finally:
        browser.close(driver)


# ---------------------------------------------------------------------------------------------
# Visits ended with no word to the page; a second tab; the newer copy told by its count.
# ---------------------------------------------------------------------------------------------

COUNT_FILE = "/save/savegame.vlm.count"
LEAVE_FILE = "/save/savegame.vlm.leave"
ELSEWHERE_TEXT = "already open in another tab"
SETTLED_SECONDS = 10
DAY_MS = 86_400_000


def left_copy():
    """The copy of the save the page keeps in localStorage: (its count, its bytes), or (None, None)."""
    kept = game.run("return localStorage.getItem(arguments[0]);", game.copy_key())
    if not kept:
        return None, None
    copy = json.loads(kept)
    return copy.get("count"), base64.b64decode(copy.get("bytes", ""))


def left_values():
    return parse_save(left_copy()[1])


def stored_leave_values():
    """The copy to leave with as the save folder in IndexedDB holds it."""
    kept = game.stored_save(LEAVE_FILE)
    return parse_save(base64.b64decode(json.loads(kept)["bytes"])) if kept else {}


def stored_count():
    kept = game.stored_save(COUNT_FILE)
    return int(kept) if kept else 0


def travel_unsaved(to, place, stored=True):
    """The map to a place, with no F2: the copy to leave with says the place, in localStorage
    and (unless IndexedDB refuses it) in the store."""
    game.click(*MAP_ICON)
    game.click(*to)
    wait_for(10, f"the copy to leave with never said place {place}",
             lambda: (left_values().get("currentlocation") == str(place), f"it holds {left_values()}"))
    if stored:
        wait_for(5, f"the copy to leave with never reached IndexedDB at place {place}",
                 lambda: (stored_leave_values().get("currentlocation") == str(place),
                          f"it holds {stored_leave_values()}"))
    return place


def refuse_stores():
    """IndexedDB refuses every write of this page from now on."""
    game.run("""IDBObjectStore.prototype.put = function() {
                  throw new DOMException('refused for the test', 'QuotaExceededError'); };""")


def kult_unstored():
    refuse_stores()
    return travel_unsaved(TO_KULT, KULT, stored=False)


def kult_and_job_unsaved():
    travel_unsaved(TO_KULT, KULT)
    before = int(left_values()["cash"])
    game.click(*TOMMY)
    sleep(0.5)
    game.click(*KULT_DOOR)
    hold(*STAB, HELD_SECONDS)
    game.click(*JOB_BACK)
    wait_for(5, "Tommy's job paid nothing into the copy to leave with",
             lambda: (int(left_values()["cash"]) >= before + 2, f"cash {left_values()['cash']}, was {before}"))
    wait_for(5, "the job's pay never reached IndexedDB",
             lambda: (stored_leave_values().get("cash") == left_values()["cash"], f"it holds {stored_leave_values()}"))
    return KULT


def processes_under(pid):
    import subprocess
    found = []
    for child in subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split():
        found += [int(child)] + processes_under(int(child))
    return found


def kill_pages(driver):
    """Every page's process of this browser killed, as a crash or a phone dropping a tab would."""
    killed = 0
    for pid in processes_under(browser.browser_pid(driver)):
        try:
            with open(f"/proc/{pid}/cmdline") as f:
                renderer = "--type=renderer" in f.read()
            if renderer:
                os.kill(pid, signal.SIGKILL)
                killed += 1
        except OSError:  # gone already
            pass
    if not killed:
        fail("no page process to kill")
    sleep(0.5)
    browser.close(driver)


def kill_browser(driver):
    """The browser's own process killed: its pages go with it, and nothing of it shuts down."""
    pid = browser.browser_pid(driver)
    os.kill(pid, signal.SIGKILL)
    sleep(1.0)
    try:
        browser.close(driver)
    except Exception:  # the driver finds its browser gone
        pass


# A change of the record with no F2, and a way the browser ends with no pagehide and no
# hidden visibilitychange for the page, one after another. Chromium puts localStorage on disk
# some seconds after a change, so a killed browser keeps only what reached IndexedDB; with
# IndexedDB refusing, only localStorage keeps the change.
UNWARNED_ENDS = (
    ("the map to the casino; the browser closed by its driver", lambda: travel_unsaved(TO_CASINO, CASINO),
     browser.close),
    ("the map to the kult and Tommy's job; the page's process killed", kult_and_job_unsaved, kill_pages),
    ("the map to the casino; the browser's process killed", lambda: travel_unsaved(TO_CASINO, CASINO),
     kill_browser),
    ("IndexedDB refusing, the map to the kult; the browser closed by its driver", kult_unstored, browser.close),
)


def unwarned_ends(url, profile, open_browser):
    """Three visits ended with no word to the page; each next one at the same place with the
    same money and no question. open_browser holds the browser now open."""
    global game
    begin("ended with no word to the page: Yes, Play and the intro to work, no F2")
    open_browser.append(browser.launch(profile))
    game = GamePage(open_browser[0], work, logs)
    game.open(url)
    wait_for_question("web-unwarned-question")
    game.click(*YES)
    wait_for_title("web-unwarned-title")
    intro_to_work(quick_save=False)
    for number, (name, play, end) in enumerate(UNWARNED_ENDS, 1):
        begin(f"ended with no word, {number} of {len(UNWARNED_ENDS)}: {name}, no F2")
        place = play()
        _, kept = left_copy()
        cash = parse_save(kept)["cash"]
        left = status_now(f"web-unwarned-{number}")
        game.collect()
        end(open_browser.pop())
        open_browser.append(browser.launch(profile))
        game = GamePage(open_browser[0], work, logs)
        visit_again(url, f"web-unwarned-{number}-after", left, place, cash)
        # The copy was a whole save: F2 of the same record writes the same bytes.
        if game.stored_save() != kept:
            fail(f"the copy left with is not the save F2 makes of it: {kept!r} against {game.stored_save()!r}")


def second_tab(driver, url):
    """A second tab while the first plays: it says so and keeps nothing; the first plays on.
    Then the first closed, and the second, reloaded, plays. Returns with the second playing."""
    global game
    begin("a second tab while the first plays: refused, and it keeps nothing")
    first = game
    count, _ = left_copy()
    stored = stored_count()
    first_tab = driver.current_window_handle
    driver.switch_to.new_window("tab")
    browser.viewport(driver)
    second_tab = driver.current_window_handle
    game = GamePage(driver, work, logs)
    game.open(url)

    def refused():
        text = game.text()
        return ELSEWHERE_TEXT in text, f'the page says "{text.strip()}"'
    wait_for(15, "the second tab did not say the game is open elsewhere", refused)
    sleep(2.0)
    if game.run("return !!document.getElementById('canvas');"):
        fail("the second tab still shows the game's canvas")
    if (left_copy()[0], stored_count()) != (count, stored):
        fail(f"the second tab saved: the copy's count {count} became {left_copy()[0]}, "
             f"the stored count {stored} became {stored_count()}")
    game.shot("web-second-tab", box={"x": 0, "y": 0, "width": 1280, "height": 800})
    print(f'   the second tab says the game is open elsewhere; counts {count} and {stored} unchanged')

    begin("the first tab plays on; closed, the second tab reloaded plays")
    driver.switch_to.window(first_tab)
    game = first
    travel_unsaved(TO_CASINO, CASINO)
    left = status_now("web-first-tab-left")
    cash = left_values()["cash"]
    driver.close()
    driver.switch_to.window(second_tab)
    game = GamePage(driver, work, logs)
    visit_again(url, "web-second-tab-plays", left, CASINO, cash)


def settled_and_left(site):
    """F2, the store caught up with the page's copy, then the game left for another page of its
    site: returns the stored save, its count, and the highest count of any copy."""
    game.key("F2")
    wait_for(SETTLED_SECONDS, "the store never caught up with the page's copy",
             lambda: (game.stored_save() == left_copy()[1], f"stored {parse_save(game.stored_save())}"))
    highest = max(left_copy()[0], json.loads(game.stored_save(LEAVE_FILE) or '{"count": 0}')["count"])
    game.open(site.url + "licenses/")
    sleep(1.0)
    return game.stored_save(), stored_count(), max(highest, stored_count())


def with_place(save, place):
    """The save's bytes with another one-digit place."""
    before = f"currentlocation\xfe\x01\x00\x00\x00".encode("latin1")
    at = save.index(before) + len(before)
    return save[:at] + str(place).encode() + save[at + 1:]


def put_copy(count, clock_ms, save):
    game.run("localStorage.setItem(arguments[0], JSON.stringify({count: arguments[1], time: arguments[2], "
             "bytes: arguments[3]}));", game.copy_key(), count, clock_ms, base64.b64encode(save).decode())


def counted_copies(site, url):
    """The copy in localStorage against the store, each way: the count decides, the clock never."""
    begin("a copy with a later clock but a lower count loses to the store")
    left = status_now("web-count-stored")
    save, count, _ = settled_and_left(site)
    stored = parse_save(save)
    place = int(stored["currentlocation"])
    other = CASINO if place != CASINO else KULT
    now = game.run("return Date.now();")
    put_copy(count - 1, now + DAY_MS, with_place(save, other))
    visit_again(url, "web-count-lower", left, place, stored["cash"])

    begin("a copy with an earlier clock but a higher count wins over the store")
    save, _, highest = settled_and_left(site)
    put_copy(highest + 1, 0, with_place(save, other))
    game.open(url)
    wait_for_title("web-count-higher-title")
    game.click(*PLAY)
    save_until(10, f"the copy with the higher count lost: not at place {other}",
               lambda v: v.get("currentlocation") == str(other) and v.get("cash") == stored["cash"])
    print(f"   the store's place {place} against a copy's {other}: the higher count won both times")

    begin("the sound settings' copy read back: M while IndexedDB refuses, the page left, a visit")
    if game.run("return Module._IndebtSoundLevel();") == 0:
        fail("the sound is off before M")
    refuse_stores()
    count = len(log_lines())
    game.key("M")
    wait_for_log(5, "no log line for M", lambda line: line == "sound off.", count)
    game.open(site.url + "licenses/")
    game.open(url)
    wait_for_title("web-settings-title")
    level = game.run("return Module._IndebtSoundLevel();")
    if level != 0:
        fail(f"the sound is on again at {level}: the settings' copy was not read back")
    print("   the sound stayed off from the settings' copy")


def unwarned_run(site):
    url = site.url + "index.html"
    open_browser = []
    try:
        unwarned_ends(url, os.path.join(work, "profile-unwarned"), open_browser)
        second_tab(open_browser[0], url)
        counted_copies(site, url)
        game.collect()
    finally:
        for driver in open_browser:
            browser.close(driver)

def use(page):
    """The page the steps above drive (for e2e_load's runs)."""
    global game
    game = page


def casino_reference():
    return os.path.join(docs_shots, DOCS_SCREENS["casino"])


def main():
    portal_run()
    this = sys.modules[__name__]
    e2e_load.held_place_then_offline(dist, work, logs, this)
    e2e_load.no_worker_plays(dist, work, logs, this)
    with browser.serve(dist) as site:
        touch_run(site)
        unwarned_run(site)
        no_run(site)
        failed_load(site)
    # The ambience is first opened as a music stream in the world (the casino above): a form
    # SDL_mixer cannot stream says so here, and the world is silent.
    begin("every sound and music track the pages used loaded")
    unloaded = [line for line in logs if "cannot load" in line]
    if unloaded:
        fail("the pages could not load:\n     " + "\n     ".join(unloaded[:10]))
    begin("no errors in the pages")
    errors = [line for line in logs if line.startswith("SEVERE:") and "favicon" not in line]
    if errors:
        fail("the pages reported errors:\n     " + "\n     ".join(errors[:10]))
    print("web steps passed")


if __name__ == "__main__":
    try:
        main()
    except SystemExit:
        raise
    except Exception as error:  # a step that broke rather than failed: say where
        import traceback
        traceback.print_exc()
        fail(str(error))
