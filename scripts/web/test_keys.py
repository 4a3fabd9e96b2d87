#!/usr/bin/python3
"""The page played by keyboard alone in headless Chromium: the first-run question answered with
Return, Tab to "Play" and Return, Space through the call, Shift+Tab to the map icon and Tab to
the casino, the slot machine opened and spun with Return and closed with "Close". Each step is
read back from the save the page keeps in the browser (F2, then IndexedDB). The keys go in as
real key events of the browser (DevTools' Input.dispatchKeyEvent), so they take the page's own
path into the game.

  test_keys.py DIST_WEB WORK_DIR      exit 0 when every step held; pictures left in WORK_DIR
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

CALL_LIMIT_SECONDS = 60
LOAD_LIMIT_SECONDS = 60
FRAME_SECONDS = 0.2  # a few of the game's frames between keys
# The page's IndexedDB database: the game's name, the page's folder and the save folder.
SAVE_DB = "In Debt / /save"
SAVE_KEY = "/save/savegame.vlm"
WORK, CASINO = "1", "6"

# The keys used, as DevTools names them.
KEYS = {
    "Enter": ("Enter", "Enter", 13),
    "Tab": ("Tab", "Tab", 9),
    "Space": (" ", "Space", 32),
    "F2": ("F2", "F2", 113),
    "Shift": ("Shift", "ShiftLeft", 16),
    "V": ("v", "KeyV", 86),
}
SHIFT = 8  # DevTools' modifier bit

driver = None


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    for line in browser.console(driver) if driver else []:
        print(f"      page: {line}", file=sys.stderr)
    sys.exit(1)


def key_event(kind, name, modifiers=0):
    text, code, number = KEYS[name]
    event = {"type": kind, "key": text, "code": code, "windowsVirtualKeyCode": number,
             "nativeVirtualKeyCode": number, "modifiers": modifiers}
    if kind == "keyDown" and name == "Space":
        event["text"] = " "
    browser.cdp(driver, "Input.dispatchKeyEvent", **event)


def key(name, shift=False, hold_seconds=0.0):
    """A key pressed and let go as a player does it; with shift, Shift held around it."""
    modifiers = SHIFT if shift else 0
    if shift:
        key_event("rawKeyDown", "Shift", SHIFT)
    key_event("keyDown", name, modifiers)
    time.sleep(max(hold_seconds, 0.05))
    key_event("keyUp", name, modifiers)
    if shift:
        key_event("keyUp", "Shift")
    time.sleep(FRAME_SECONDS)


def tab_click(tabs):
    for _ in range(tabs):
        key("Tab")
    key("Enter")


def stored_save():
    """The save as the page keeps it, as {key: value}; {} when there is none yet."""
    data = driver.execute_async_script(
        """
        const [db, file, done] = arguments;
        const request = indexedDB.open(db);
        request.onerror = () => done(null);
        request.onsuccess = () => {
          const base = request.result;
          if (!base.objectStoreNames.contains('FILE_DATA')) { base.close(); done(null); return; }
          const get = base.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(file);
          get.onsuccess = () => { base.close(); done(get.result ? Array.from(get.result.contents) : null); };
          get.onerror = () => { base.close(); done(null); };
        };
        """, SAVE_DB, SAVE_KEY)
    values = {}
    raw = bytes(b & 0xFF for b in (data or []))  # IDBFS may keep them as signed bytes
    if raw[:4] != b"VLM_":
        return values
    at = 4
    while at < len(raw) and raw[at] == 0xFF:
        mark = raw.index(0xFE, at + 1)
        length = int.from_bytes(raw[mark + 1:mark + 5], "little")
        values[raw[at + 1:mark].decode("latin1")] = raw[mark + 5:mark + 5 + length].decode("latin1")
        at = mark + 5 + length
    return values


def saved(seconds=5.0):
    """F2, then the stored save once it has been rewritten (or as it is after the time)."""
    before = stored_save()
    key("F2")
    deadline = time.time() + seconds
    while time.time() < deadline:
        now = stored_save()
        if now and now != before:
            return now
        time.sleep(0.2)
    return stored_save()


def expect(values, name, wanted, what):
    if values.get(name) != wanted:
        fail(f"{what}: the save holds {name}={values.get(name)}, expected {wanted}")


def step(text):
    print(f"-- {text}", flush=True)


def main():
    global driver
    dist, work = sys.argv[1], sys.argv[2]
    with browser.serve(dist) as site:
        driver = browser.launch(os.path.join(work, "profile"))
        try:
            step("the page and the first-run question, answered with Return")
            driver.get(site.url + "index.html")
            deadline = time.time() + LOAD_LIMIT_SECONDS
            while not driver.execute_script("return !!document.getElementById('canvas') && "
                                            "typeof Module !== 'undefined' && !!Module.calledRun"):
                if time.time() > deadline:
                    fail("the page never started the game")
                time.sleep(0.2)
            time.sleep(1.0)
            key("Enter")

            step("Tab to Play, Return")
            time.sleep(1.0)
            tab_click(1)
            values = saved()
            expect(values, "sawWarning", "1", "after the question and Play")

            step("the call, Space on its text")
            deadline = time.time() + CALL_LIMIT_SECONDS
            while values.get("currentlocation") != WORK:
                if time.time() > deadline:
                    fail(f"the intro text never took Space: the save holds {values}")
                key("Space")
                values = saved()
                time.sleep(0.5)
            expect(values, "cash", "50", "after the call")

            step("Shift+Tab to the map icon, Tab twice to the casino")
            key("Tab", shift=True)
            key("Enter")
            tab_click(2)
            values = saved()
            expect(values, "currentlocation", CASINO, "travelling by keys")
            cash = int(values["cash"])

            step("the slot machine: opened by Return, which leaves the money, spun by the next, closed by Close")
            tab_click(1)
            values = saved()
            expect(values, "cash", str(cash), "after opening the slot machine by keys")
            key("Enter")
            time.sleep(2.5)
            driver.save_screenshot(os.path.join(work, "slots.png"))
            tab_click(2)
            values = saved()
            after = int(values.get("cash", "-1"))
            loss = max(cash // 2, 10)
            if after not in (cash * 2, cash - loss):
                fail(f"one spin from {cash} left {after}")
            print(f"   {cash} -> {after}")
        finally:
            browser.close(driver)
    print("PASS: the page by keyboard alone: question, Play, the call, the map, the slot machine")


if __name__ == "__main__":
    main()
