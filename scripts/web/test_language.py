#!/usr/bin/python3
"""The page in a browser set to Czech, in headless Chromium: navigator.languages asks for "cs"
first, and the game's title screen shows in Czech (the picture in docs/screenshots), while the
same page in a browser set to English shows the English title.

  test_language.py DIST_WEB WORK_DIR    exit 0 when every step held; pictures left in WORK_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import e2e_load  # noqa: E402
from page import GamePage, difference  # noqa: E402
from steps import DOCS, POINTER_REST, TITLE_PICTURE, YES, Steps, step  # noqa: E402

CZECH_TITLE_PICTURE = os.path.join(DOCS, "24-cs-title.png")
# The title's buttons, where the two languages differ: "Play", "Credits", "Quit" and "Esc: menu".
BUTTONS = (20, 160, 300, 90)


def shows_language(check, name, wanted, other):
    """Waits for the title, then its buttons must be nearer the wanted language's picture than the
    other's: the whole screen below the log is too alike in both to tell them apart."""
    check.game.move(*POINTER_REST)
    check.screen(name, wanted, "no title screen")
    shot = check.crop(check.game.shot(f"{name}-buttons"), BUTTONS, f"{name}-buttons-shown")
    near = difference(shot, check.crop(wanted, BUTTONS, f"{name}-buttons-wanted"))
    far = difference(shot, check.crop(other, BUTTONS, f"{name}-buttons-other"))
    print(f"   the title's buttons: {near:.4f} from the wanted language's, {far:.4f} from the other's")
    if not near < far:
        check.fail(f"the title's buttons are not in the wanted language ({near:.4f} against {far:.4f})")


def visit(site, work, name, languages):
    """A new browser whose languages are the given ones: the question, Yes, and the title."""
    driver = browser.launch(os.path.join(work, f"profile-{name}"), flags=[f"--accept-lang={languages}"])
    try:
        browser.cdp(driver, "Network.enable")
        browser.cdp(driver, "Network.setUserAgentOverride",
                    userAgent=driver.execute_script("return navigator.userAgent"), acceptLanguage=languages)
        game = GamePage(driver, work)
        check = Steps(game, work)
        driver.get(site.url + "index.html")
        said = game.run("return navigator.languages.join(',');")
        print(f"   navigator.languages: {said}")
        if said.split(",")[0] != languages.split(",")[0]:
            check.fail(f"the browser does not ask for {languages}: {said}")
        check.question(f"{name}-question")
        game.click(*YES)
        return check
    except BaseException:
        browser.close(driver)
        raise


def main():
    dist, work = sys.argv[1], sys.argv[2]
    site = e2e_load.HoldingSite(dist)
    try:
        step("a browser set to Czech: the title in Czech")
        check = visit(site, work, "cs", "cs-CZ,cs")
        shows_language(check, "cs-title", CZECH_TITLE_PICTURE, TITLE_PICTURE)
        browser.close(check.game.driver)

        step("a browser set to English: the title in English")
        check = visit(site, work, "en", "en-US,en")
        shows_language(check, "en-title", TITLE_PICTURE, CZECH_TITLE_PICTURE)
        browser.close(check.game.driver)
    finally:
        site.stop()
    print("PASS: the page in the browser's language: Czech for cs, English otherwise")


if __name__ == "__main__":
    main()
