#!/usr/bin/python3
"""Two copies of the page on one origin, as a portal serving many games from one site has them,
and a stranger's page there: in headless Chromium, the page's lock, its IndexedDB database and
its localStorage copies are the game's and its folder's own.

- /a/ played to work and saved: its save is in its own database, "In Debt /a/ /save";
- saves left under the old names (the database "/save" and the key "In Debt /save/...") at the
  casino: /b/, opened in a second tab while /a/ still plays, is not refused, asks no question
  and is back at the casino; its save goes to its own database, while /a/ is still at work;
- a stranger's page writes its own "/save" database, its files and a save of its own at the
  kult: after F2 in both copies the stranger's files are all there, and both copies reloaded
  are where they were (the old names are taken once, not again).

  test_names.py DIST_WEB WORK_DIR      exit 0 when every step held; pictures left in WORK_DIR
"""
import base64
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import e2e_load  # noqa: E402
from page import GamePage, parse_save, save_db_name, sleep  # noqa: E402
from steps import CASINO, CASINO_PICTURE, KULT, PLAY, POINTER_REST, WORK, WORK_PICTURE, YES, Steps, step  # noqa: E402

ELSEWHERE_TEXT = "already open in another tab"
OLD_DB = "/save"
OLD_KEY = "In Debt /save/savegame.vlm"
STRANGER_FILE = "/save/stranger.dat"

# A stranger's page on the same origin: a program whose IndexedDB folder is mounted at /save, as
# Emscripten's IDBFS names it, writing its own files there (one named as the game's save).
STRANGER_PAGE = """<!doctype html><meta charset="utf-8"><title>Another game</title><body>another game</body>"""

# Writes files into an IDBFS-like database: [db, {path: bytes as base64}, done].
WRITE_DB = """
    const [name, files, done] = arguments;
    const request = indexedDB.open(name, 21);
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onerror = () => done('cannot open ' + name);
    request.onsuccess = () => {
      const db = request.result;
      const t = db.transaction('FILE_DATA', 'readwrite');
      const store = t.objectStore('FILE_DATA');
      store.put({timestamp: new Date(), mode: 16877}, '/save');
      for (const path in files) {
        const text = atob(files[path]);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
        store.put({timestamp: new Date(), mode: 33206, contents: bytes}, path);
      }
      t.oncomplete = () => { db.close(); done('ok'); };
      t.onerror = () => { db.close(); done('cannot write ' + name); };
    };"""


def with_place(save, place):
    """The save's bytes with another one-digit place."""
    before = "currentlocation\xfe\x01\x00\x00\x00".encode("latin1")
    at = save.index(before) + len(before)
    return save[:at] + str(place).encode() + save[at + 1:]


def b64(data):
    return base64.b64encode(data).decode()


def main():
    dist, work = sys.argv[1], sys.argv[2]
    root = os.path.join(work, "site")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "stranger"))
    for folder in ("a", "b"):
        os.symlink(os.path.abspath(dist), os.path.join(root, folder))
    with open(os.path.join(root, "stranger", "index.html"), "w") as page:
        page.write(STRANGER_PAGE)
    site = e2e_load.HoldingSite(root)
    driver = browser.launch(os.path.join(work, "profile"))
    game = GamePage(driver, work)
    check = Steps(game, work)
    try:
        step("/a/: Yes, the title, the call to work, F2: the save in its own database")
        game.open(site.url + "a/index.html")
        check.question("a-question")
        game.click(*YES)
        check.title("a-title")
        check.intro_to_work("a-work")
        save = game.stored_save(db=save_db_name("/a/"))
        if parse_save(save).get("currentlocation") != str(WORK):
            check.fail(f"the database {save_db_name('/a/')!r} does not hold /a/'s save: {parse_save(save)}")
        if game.stored_save(db=OLD_DB):
            check.fail(f"/a/ wrote its save into the database {OLD_DB!r}, shared by every page of the origin")
        a_tab = driver.current_window_handle

        step("saves under the old names at the casino; /b/ in a second tab while /a/ plays")
        old = with_place(save, CASINO)
        written = game.run_async(WRITE_DB, OLD_DB, {"/save/savegame.vlm": b64(old),
                                                    "/save/savegame.vlm.count": b64(b"5")})
        if written != "ok":
            check.fail(f"the test could not write the old database: {written}")
        game.run("localStorage.setItem(arguments[0], JSON.stringify({count: 5, bytes: arguments[1]}));",
                 OLD_KEY, b64(old))
        driver.switch_to.new_window("tab")
        browser.viewport(driver)
        b_tab = driver.current_window_handle
        game.open(site.url + "b/index.html")
        sleep(4.0)  # longer than a page waits for another to let go of the game
        if ELSEWHERE_TEXT in game.text():
            check.fail("/b/ was refused while /a/ plays: the two copies share one lock")
        check.title("b-title")
        game.click(*PLAY)
        game.move(*POINTER_REST)
        check.screen("b-casino", CASINO_PICTURE, "/b/ did not take the save left under the old names")
        check.save_until(10, "/b/'s save is not at the casino", lambda v: v.get("currentlocation") == str(CASINO))
        b_save = game.stored_save(db=save_db_name("/b/"))
        if parse_save(b_save).get("currentlocation") != str(CASINO):
            check.fail(f"the database {save_db_name('/b/')!r} does not hold /b/'s save: {parse_save(b_save)}")
        copy = game.run("return localStorage.getItem(arguments[0]);", game.copy_key())
        if not copy:
            check.fail(f"/b/ keeps no copy under its own key {game.copy_key()!r}")
        driver.switch_to.window(a_tab)
        check.save_until(10, "/a/ is no longer at work", lambda v: v.get("currentlocation") == str(WORK))
        print("   /a/ at work and /b/ at the casino, side by side, each in its own database")

        step("a stranger's page writes its own /save database; both copies save and are reloaded")
        game.open(site.url + "stranger/index.html")
        stranger = {STRANGER_FILE: b64(b"the stranger's own file"),
                    "/save/savegame.vlm": b64(with_place(save, KULT))}
        written = game.run_async(WRITE_DB, OLD_DB, stranger)
        if written != "ok":
            check.fail(f"the stranger could not write its database: {written}")
        for tab, folder, place, picture in ((a_tab, "a", WORK, WORK_PICTURE), (b_tab, "b", CASINO, CASINO_PICTURE)):
            driver.switch_to.window(tab)
            game.open(site.url + f"{folder}/index.html")
            check.title(f"{folder}-again-title")
            game.click(*PLAY)
            game.move(*POINTER_REST)
            check.screen(f"{folder}-again", picture, f"/{folder}/ reloaded is not where it was")
            check.save_until(10, f"/{folder}/'s save moved", lambda v, p=place: v.get("currentlocation") == str(p))
        for path, data in stranger.items():
            kept = game.stored_save(key=path, db=OLD_DB)
            if kept != base64.b64decode(data):
                check.fail(f"the stranger's {path} changed under the game's saves: {kept!r}")
        print("   the stranger's files untouched; /a/ still at work, /b/ still at the casino")
        game.collect()
    finally:
        browser.close(driver)
        site.stop()
    print("PASS: two copies of the page on one origin and a stranger's /save: saves, lock and copies apart")


if __name__ == "__main__":
    main()
