"""The browser build driven in headless Chromium (through browser.py): the game's canvas, its
clicks, touches and keys given in game pixels, pictures of the canvas and the save kept in the
browser. Shared by the end-to-end test and the benchmark."""

import base64
import json
import os
import struct
import subprocess
import time

import browser

GAME_WIDTH = 1280
GAME_HEIGHT = 800
SAVE_FOLDER = "/save"
SAVE_KEY = "/save/savegame.vlm"
# The page's own names on its origin, the game's and the page's folder: a JavaScript expression
# for the page's name, the lock's; its IndexedDB database is that and the save folder, and the
# localStorage copy of a kept file that and the file's path.
PAGE_NAME_JS = "('In Debt ' + new URL('.', location.href).pathname)"


def save_db_name(folder):
    """The IndexedDB database of the page in this folder of its site ("/games/in-debt/")."""
    return f"In Debt {folder} {SAVE_FOLDER}"

# DevTools key events: the key, its code and the key code SDL reads.
KEYS = {
    "F2": ("F2", "F2", 113), "F3": ("F3", "F3", 114), "F11": ("F11", "F11", 122),
    "Space": (" ", "Space", 32), "Escape": ("Escape", "Escape", 27), "Enter": ("Enter", "Enter", 13),
    "M": ("m", "KeyM", 77),
}


def sleep(seconds):
    time.sleep(seconds)


class GamePage:
    """The game in the driver's current page, or in an iframe of it (frame: a CSS selector of
    the iframe element); pictures go to shot_dir, console lines to log."""

    def __init__(self, driver, shot_dir, log=None, frame=None):
        self.driver = driver
        self.shot_dir = shot_dir
        self.log = log if log is not None else []
        self.frame = frame
        self.known_name = None  # the game page's own name, once seen

    def open(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def collect(self):
        self.log.extend(browser.console(self.driver))
        return self.log

    def run(self, script, *args):
        """Runs script (a function body; arguments[i] are args) in the game's document."""
        if self.frame:
            self.driver.switch_to.frame(self.driver.find_element("css selector", self.frame))
        try:
            return self.driver.execute_script(script, *args)
        finally:
            if self.frame:
                self.driver.switch_to.default_content()

    def run_async(self, script, *args):
        """As run, for a script that calls its last argument with the result."""
        if self.frame:
            self.driver.switch_to.frame(self.driver.find_element("css selector", self.frame))
        try:
            return self.driver.execute_async_script(script, *args)
        finally:
            if self.frame:
                self.driver.switch_to.default_content()

    def canvas_box(self):
        """The canvas' place in the top page, in CSS pixels, or None."""
        box = self.run("""
            const c = document.getElementById('canvas');
            if (!c) return null;
            const r = c.getBoundingClientRect();
            return {x: r.left, y: r.top, width: r.width, height: r.height};""")
        if box and self.frame:
            outer = self.driver.execute_script("""
                const r = document.querySelector(arguments[0]).getBoundingClientRect();
                const s = getComputedStyle(document.querySelector(arguments[0]));
                return {x: r.left + parseFloat(s.borderLeftWidth), y: r.top + parseFloat(s.borderTopWidth)};""",
                                               self.frame)
            box["x"] += outer["x"]
            box["y"] += outer["y"]
        return box

    def to_page(self, x, y):
        box = self.canvas_box()
        if not box:
            raise RuntimeError("the page has no game canvas")
        return (box["x"] + x * box["width"] / GAME_WIDTH, box["y"] + y * box["height"] / GAME_HEIGHT)

    def mouse(self, kind, x, y, button="left", buttons=0):
        browser.cdp(self.driver, "Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                    buttons=buttons, clickCount=1 if kind != "mouseMoved" else 0)

    def move(self, x, y):
        px, py = self.to_page(x, y)
        self.mouse("mouseMoved", px, py, button="none")
        sleep(0.1)

    def click(self, x, y):
        self.move(x, y)
        px, py = self.to_page(x, y)
        self.mouse("mousePressed", px, py, buttons=1)
        sleep(0.15)
        self.mouse("mouseReleased", px, py)
        sleep(0.2)

    def touch(self, kind, points):
        browser.cdp(self.driver, "Input.dispatchTouchEvent", type=kind,
                    touchPoints=[{"x": x, "y": y} for x, y in points])

    def tap(self, x, y):
        px, py = self.to_page(x, y)
        self.touch("touchStart", [(px, py)])
        sleep(0.15)
        self.touch("touchEnd", [])
        sleep(0.2)

    def key(self, name, down=True, up=True):
        key, code, number = KEYS[name]
        text = key if len(key) == 1 else ""
        if down:
            browser.cdp(self.driver, "Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown",
                        key=key, code=code, text=text, windowsVirtualKeyCode=number, nativeVirtualKeyCode=number)
            sleep(0.06)
        if up:
            browser.cdp(self.driver, "Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                        windowsVirtualKeyCode=number, nativeVirtualKeyCode=number)
            sleep(0.2)

    def shot(self, name, box=None):
        """The canvas (or box, in top-page CSS pixels) as a PNG in the shot folder; its path.
        The canvas comes in game pixels, 1280 x 800, however large the page shows it."""
        path = os.path.join(self.shot_dir, f"{name}.png")
        canvas = box is None
        box = box or self.canvas_box()
        params = {"format": "png"}
        if box:
            params["clip"] = dict(box, scale=GAME_WIDTH / box["width"] if canvas else 1)
        data = browser.cdp(self.driver, "Page.captureScreenshot", **params)["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))
        if canvas and box and (box["width"], box["height"]) != (GAME_WIDTH, GAME_HEIGHT):
            # The scaled capture may be a pixel off either way.
            subprocess.run(["mogrify", "-resize", f"{GAME_WIDTH}x{GAME_HEIGHT}!", path], check=True)
        return path

    def text(self):
        return self.run("return document.body.innerText;")

    def page_name(self):
        """The game page's own name: the one the game gave itself, remembered, so that a look
        from another page of its site (its licences, say) still finds the game's database."""
        name = self.run("return window.Module && Module.indebtFolder ? 'In Debt ' + Module.indebtFolder : null;")
        if name:
            self.known_name = name
        return name or self.known_name or self.run(f"return {PAGE_NAME_JS};")

    def copy_key(self, path=SAVE_KEY):
        """The localStorage key of the copy of a kept file (path in the save folder)."""
        return self.page_name() + " " + path

    def stored_save(self, key=SAVE_KEY, db=None):
        """The save file's bytes (or another file's of the save folder, key its path) as the
        browser keeps them in IndexedDB (the page's database, or db), or None."""
        stored = self.run_async("""
            const [db, key, pageName, done] = arguments;
            const request = indexedDB.open(db || pageName);
            request.onerror = () => done(null);
            request.onsuccess = () => {
              const base = request.result;
              if (!base.objectStoreNames.contains('FILE_DATA')) { base.close(); done(null); return; }
              const get = base.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(key);
              get.onsuccess = () => { base.close(); done(get.result ? Array.from(get.result.contents) : null); };
              get.onerror = () => { base.close(); done(null); };
            };""", db, key, self.page_name() + " " + SAVE_FOLDER)
        # IDBFS keeps the bytes as an Int8Array.
        return bytes(b & 0xFF for b in stored) if stored is not None else None


def parse_save(data):
    """The records of a save file: "VLM_", then 0xFF key 0xFE length (4 bytes, little-endian)
    value. Returns {key: value} as text."""
    values = {}
    if not data or data[:4] != b"VLM_":
        return values
    at = 4
    while at < len(data) and data[at] == 0xFF:
        mark = data.find(b"\xfe", at + 1)
        if mark < 0 or mark + 5 > len(data):
            break
        key = data[at + 1:mark].decode("latin1")
        (length,) = struct.unpack_from("<I", data, mark + 1)
        values[key] = data[mark + 5:mark + 5 + length].decode("latin1")
        at = mark + 5 + length
    return values


def difference(a, b):
    """How far two pictures are apart: ImageMagick's root mean square error, 0 (same) to 1."""
    run = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"], capture_output=True, text=True)
    found = run.stderr.rsplit("(", 1)
    if len(found) != 2:
        raise RuntimeError(f"cannot compare {a} with {b}: {run.stderr}")
    return float(found[1].rstrip(")\n "))


def brightness(path, x, y, width, height):
    """The mean brightness (0 to 1) of a part of a picture."""
    run = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-colorspace",
                          "Gray", "-format", "%[fx:mean]", "info:"], capture_output=True, text=True)
    return float(run.stdout)


def yellow_share(path, x, y, width, height):
    """The share (0 to 1) of a part of a picture in the game's text yellow."""
    run = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-fuzz", "10%",
                          "-fill", "black", "+opaque", "rgb(253,249,0)", "-fill", "white", "-opaque",
                          "rgb(253,249,0)", "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True)
    return float(run.stdout)


def dump(value):
    return json.dumps(value, sort_keys=True)
