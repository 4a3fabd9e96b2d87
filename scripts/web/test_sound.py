#!/usr/bin/python3
"""The sound controls in the page, in Debian's headless Chromium: M mutes and unmutes, - and +
move the volume, a hidden tab and a window without the focus are silent, and the settings come
back after a reload. Read from the page's audio state: the levels the game's mixer plays at
(0 to 128, through two small exports of the build), SDL's Web Audio context, and the samples
that reach the page's output, listened to through an analyser.

  test_sound.py DIST_WEB WORK_FOLDER     exit 0 when all holds, 1 with the reason otherwise
"""
import math
import os
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

YES = (308, 620)  # the first-run question's Yes, in game pixels
MIX_MAX = 128
START_SECONDS = 120
STEP_SECONDS = 5  # a frame comes every 42 ms; anything slower than this is broken
SILENT_RMS = 1e-4  # -80 dBFS

# The page's audio state: both mixer levels, the context's state and what the analyser heard
# over its last window (RMS of the page's output, full scale 1).
STATE = """
var levels = {sound: Module._IndebtSoundLevel(), music: Module._IndebtMusicLevel()};
var sdl = Module.SDL2 || window.SDL2;
levels.context = sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
if (sdl && sdl.audio && sdl.audio.scriptProcessorNode && !window.indebtEar) {
    window.indebtEar = sdl.audioContext.createAnalyser();
    window.indebtEar.fftSize = 32768;
    sdl.audio.scriptProcessorNode.connect(window.indebtEar);
}
if (window.indebtEar) {
    var samples = new Float32Array(window.indebtEar.fftSize);
    window.indebtEar.getFloatTimeDomainData(samples);
    var sum = 0;
    for (var i = 0; i < samples.length; ++i) sum += samples[i] * samples[i];
    levels.rms = Math.sqrt(sum / samples.length);
} else {
    levels.rms = -1;
}
return levels;
"""

failures = []


def check(ok, text):
    print(("ok    " if ok else "FAIL  ") + text, flush=True)
    if not ok:
        failures.append(text)


def state(driver):
    return driver.execute_script(STATE)


def wait_for(driver, what, test):
    """Polls the audio state until test(state) holds or STEP_SECONDS pass; returns the last."""
    deadline = time.time() + STEP_SECONDS
    while True:
        now = state(driver)
        if test(now) or time.time() > deadline:
            return now
        time.sleep(0.05)


def expect_level(driver, what, level):
    now = wait_for(driver, what, lambda s: s["sound"] == level and s["music"] == level)
    check(now["sound"] == level and now["music"] == level,
          f"{what}: the mixer plays sounds at {now['sound']} and music at {now['music']} of {MIX_MAX} "
          f"(expected {level}); the audio context is {now['context']}")
    return now


def heard(driver, what, loud):
    """What reaches the page's output over the analyser's 0.74 s, once it has filled anew."""
    time.sleep(0.9)
    rms = state(driver)["rms"]
    if rms < 0:
        check(False, f"{what}: no analyser on SDL's audio output")
        return
    text = f"{what}: the page's output measures RMS {20 * math.log10(rms) if rms > 0 else -math.inf:.1f} dBFS"
    check(rms > SILENT_RMS if loud else rms <= SILENT_RMS, text + (" (sound)" if loud else " (silence)"))


def key(driver, k):
    """One key, then a few frames: the game counts one press of a key per frame."""
    ActionChains(driver).send_keys(k).perform()
    time.sleep(0.15)


def page_visibility(driver, visible):
    """The tab hidden or shown, as the browser tells the page (a headless tab is never hidden).
    Returns the mixer's levels read in the same turn of the page, before any frame could run:
    a hidden tab runs its frames seldom, if at all."""
    return driver.execute_script("""
        Object.defineProperty(document, 'visibilityState', {value: arguments[0], configurable: true});
        Object.defineProperty(document, 'hidden', {value: arguments[0] == 'hidden', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
        return {sound: Module._IndebtSoundLevel(), music: Module._IndebtMusicLevel()};
    """, "visible" if visible else "hidden")


def window_focus(driver, focused):
    driver.execute_script("window.dispatchEvent(new FocusEvent(arguments[0]));", "focus" if focused else "blur")


def start(driver, site, answer):
    driver.get(site.url + "index.html")
    deadline = time.time() + START_SECONDS
    while not driver.execute_script("return typeof Module._IndebtSoundLevel == 'function'"):
        if time.time() > deadline:
            raise SystemExit("FAIL: the page did not load its program")
        time.sleep(0.2)
    canvas = driver.find_element(By.ID, "canvas")
    # The question shows once its frames are drawn, which takes a while on a busy machine: Yes
    # is clicked again until the game's sound has started (nothing lies there on the title).
    while state(driver)["context"] != "running":
        if time.time() > deadline:
            raise SystemExit("FAIL: the page's audio never started: " + str(state(driver)))
        if answer:
            ActionChains(driver).move_to_element_with_offset(canvas, YES[0] - 640, YES[1] - 400).click().perform()
        time.sleep(1)
    ActionChains(driver).move_to_element(canvas).click().perform()  # the keys go to the game


def main(dist, work):
    with browser.serve(dist) as site:
        driver = browser.launch(os.path.join(work, "profile"))
        try:
            start(driver, site, answer=True)
            expect_level(driver, "the title", MIX_MAX)
            heard(driver, "the title theme", loud=True)

            key(driver, "m")
            expect_level(driver, "M", 0)
            heard(driver, "muted", loud=False)
            key(driver, "m")
            expect_level(driver, "M again", MIX_MAX)
            heard(driver, "unmuted", loud=True)

            for k in ("-", "-", Keys.SUBTRACT):
                key(driver, k)
            expect_level(driver, "three steps down", round(0.7 * MIX_MAX))
            key(driver, Keys.ADD)
            expect_level(driver, "one step up (keypad)", round(0.8 * MIX_MAX))
            key(driver, "=")
            expect_level(driver, "one step up (+)", round(0.9 * MIX_MAX))

            now = page_visibility(driver, False)
            check(now["sound"] == 0 and now["music"] == 0,
                  f"hidden tab: at once, before the next frame, {now['sound']} and {now['music']} (expected 0)")
            heard(driver, "hidden tab", loud=False)
            page_visibility(driver, True)
            expect_level(driver, "tab shown again", round(0.9 * MIX_MAX))

            window_focus(driver, False)
            expect_level(driver, "window without the focus", 0)
            heard(driver, "no focus", loud=False)
            window_focus(driver, True)
            expect_level(driver, "focus back", round(0.9 * MIX_MAX))
            heard(driver, "focus back", loud=True)

            # Muted at 90 %, then a reload: both come back from the settings the browser kept.
            key(driver, "m")
            expect_level(driver, "M before the reload", 0)
            key(driver, Keys.F2)  # the save, so the question is not asked again
            time.sleep(2)
            start(driver, site, answer=False)
            time.sleep(1)
            expect_level(driver, "after a reload, still muted", 0)
            key(driver, "m")
            expect_level(driver, "after a reload, M", round(0.9 * MIX_MAX))
        finally:
            for line in browser.console(driver):
                if "SEVERE" in line:
                    print("page: " + line)
            browser.close(driver)
    if failures:
        print(f"FAIL: {len(failures)} check(s) of the page's sound failed")
        return 1
    print("PASS: the page's sound follows M, - and +, the tab and the focus, and is kept across a reload")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
