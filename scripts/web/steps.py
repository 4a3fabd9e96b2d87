"""What the page's own tests (test_names.py, test_sandbox.py, test_update.py, test_missing.py)
do again and again: wait for something, the first-run question, the title, the call to work,
the map to a place, each told by the canvas against the pictures in docs/screenshots or by the
save the page keeps. A failing step says what it saw, with the page's last console lines."""

import os
import subprocess
import sys
import time

from page import brightness, difference, parse_save, sleep, yellow_share

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "screenshots")
TITLE_PICTURE = os.path.join(DOCS, "01-title.png")
WORK_PICTURE = os.path.join(DOCS, "05-work.png")
CASINO_PICTURE = os.path.join(DOCS, "14-casino.png")

# Where things are, in game pixels, for the page's tests (e2e.py takes them from here).
YES = (308, 620)
PLAY = (60, 180)
MAP_ICON = (52, 732)
TO_CASINO = (994, 210)
TO_KULT = (35, 141)
POINTER_REST = (640, 760)
QUESTION_CAPTION = (248, 80, 400, 40)
UNDER_THE_BUTTONS = (0, 700, 1280, 100)
# Below the log's lines, which differ from the docs' pictures with what was pressed before.
BELOW_THE_LOG = (0, 140, 1280, 660)
SAME_PICTURE = 0.06
WORK, CASINO, KULT = 1, 6, 7
QUESTION_SECONDS = 60
TITLE_SECONDS = 30
INTRO_SECONDS = 90


class Steps:
    """The steps on one game page (a page.GamePage), its pictures in work."""

    def __init__(self, game, work):
        self.game = game
        self.work = work

    def fail(self, message):
        print(f"FAIL: {message}", file=sys.stderr, flush=True)
        try:
            self.game.collect()
        except Exception:  # the browser may be gone
            pass
        for line in self.game.log[-20:]:
            print(f"      page: {line}", file=sys.stderr)
        sys.exit(1)

    def wait_for(self, seconds, what, check):
        """Calls check until it returns (True, ...) for at most seconds; fails with what otherwise."""
        until = time.monotonic() + seconds
        seen = ""
        while time.monotonic() < until:
            ok, seen, *rest = check()
            if ok:
                return rest[0] if rest else None
            sleep(0.4)
        self.fail(f"{what} within {seconds} s" + (f" ({seen})" if seen else ""))

    def crop(self, path, box, name):
        x, y, width, height = box
        out = os.path.join(self.work, f"{name}.png")
        subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", out], check=True)
        return out

    def question(self, name):
        def check():
            path = self.game.shot(name)
            shows = yellow_share(path, *QUESTION_CAPTION) > 0.05 and brightness(path, *UNDER_THE_BUTTONS) < 0.01
            return shows, f"see {path}"
        self.wait_for(QUESTION_SECONDS, "no first-run question in the page", check)

    def screen(self, name, reference, what, seconds=TITLE_SECONDS, before=None):
        """Waits for the canvas to show the reference picture below the log's lines; before,
        if given, is called first each time (a key pressed, say)."""
        wanted = self.crop(reference, BELOW_THE_LOG, f"{name}-reference")

        def check():
            if before:
                before()
            path = self.crop(self.game.shot(name), BELOW_THE_LOG, f"{name}-below-log")
            apart = difference(path, wanted)
            return apart <= SAME_PICTURE, f"difference {apart:.4f} > {SAME_PICTURE}, see {path}", apart
        return self.wait_for(seconds, what, check)

    def title(self, name):
        self.game.move(*POINTER_REST)
        return self.screen(name, TITLE_PICTURE, "no title screen")

    def saved(self):
        return parse_save(self.game.stored_save())

    def save_until(self, seconds, what, wanted):
        """F2, then the save as the browser keeps it, until it holds what is wanted."""
        def check():
            self.game.key("F2")
            values = self.saved()
            return wanted(values), f"the stored save holds {values}", values
        return self.wait_for(seconds, what, check)

    def intro_to_work(self, name, stored=True):
        """Play, then Space until the work screen shows (and, if stored, the kept save says so)."""
        self.game.click(*PLAY)
        self.screen(name, WORK_PICTURE, "Space never left the intro for work", INTRO_SECONDS,
                    before=lambda: self.game.key("Space"))
        if stored:
            self.save_until(10, "the save does not say work", lambda v: v.get("currentlocation") == str(WORK))

    def travel(self, name, to, place, reference=None, stored=True):
        """The map to a place: its picture shows (if a reference is given), and the kept save
        says so (if stored)."""
        self.game.click(*MAP_ICON)
        self.game.click(*to)
        self.game.move(*POINTER_REST)
        if reference:
            self.screen(name, reference, f"the map did not lead to place {place}")
        if stored:
            return self.save_until(10, f"the save does not say place {place}",
                                   lambda v: v.get("currentlocation") == str(place))
        return None

    def log_lines(self):
        """The game's notification log as the page printed it, oldest first."""
        self.game.collect()
        return [line.split("log: ", 1)[1] for line in self.game.log if "log: " in line]


def step(text):
    print(f"-- {text}", flush=True)
