#!/usr/bin/python3
"""The page's speech in headless Chromium: the page's speechSynthesis is replaced before the
game starts (a headless browser has no voices) by one that records what it is handed. The walk
by keys is that of the frame-level test SpeechTest.AWalkByKeysWithPausesSaysWhatThePageSays
(tests/shell/speech_test.cpp), and what the page was handed must be that test's list, with the
call's captions said in real time and the lit Yes answered by Return (see EXPECTED): V on the
first-run question, Return on the lit Yes, Play, the call, the factory's job and its Back, the
map icon and the casino. Each text is handed after a cancel, so it cuts off the one before.

  test_speech.py DIST_WEB WORK_DIR      exit 0 when the page said the list
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import test_keys  # noqa: E402
from test_keys import key  # noqa: E402

LOAD_LIMIT_SECONDS = 60
CALL_LIMIT_SECONDS = 60
QUESTION_START = "speech on. Varovani / Warning. cs. tahle hra"
QUESTION_END = "inspired by the QVR series. Yes."  # the lit "Yes" said with the question
INTRO_START = "your wife doesnt want you home"

# As in the frame-level test, but for two things. The question is answered by Return on the
# "Yes" lit from the start, said with the question and not again. And the call plays in real
# time here, so each of its captions is said as it shows.
EXPECTED = [
    "[speech on, and the question]",
    "In Debt. the title screen.",
    "Play.",
    "[the phone rings]. a phone call.",
    "Oh, so now you pick up the phone.",
    "The bank called. Again!",
    "Do you know how deep in debt we are? Because of you!",
    "I am done with your excuses.",
    "You are not coming home. Not tonight, not ever,.",
    "until every last cent of that debt is paid.",
    "Find a way to get rid of it!",
    "Goodbye.",
    "your wife doesnt want you home until youl get rid of this debt. youre in 10k debt and to beat this "
    "game you have to find a way to get rid of it. (sorry for tts i cant voice act for shit). press space "
    "to continue.",
    "the factory. money : 50$. debt : 100000$.",
    "Work.",
    "the work shift. red items fall: catch them in the box, which follows the pointer left and right, a "
    "dollar each. one item missed ends the shift. Work.",
    "Back.",
    "the shift is over: you earned 0 $. the factory.",
    "open Map.",
    "the map of the city.",
    "Go to Kult.",
    "Go to casino.",
    "the casino.",
]

# Put in before any script of the page runs.
RECORDER = """
window.indebtSpoken = [];
window.indebtCancels = 0;
const recorder = {
  speak(utterance) { window.indebtSpoken.push(utterance.text); },
  cancel() { window.indebtCancels += 1; },
  getVoices() { return []; },
  speaking: false, pending: false, paused: false,
};
Object.defineProperty(window, 'speechSynthesis', { value: recorder, configurable: true });
"""


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def spoken(driver):
    return driver.execute_script("return [window.indebtSpoken, window.indebtCancels];")


def wait_for_words(start):
    """Until a text beginning with these words has been handed to speechSynthesis."""
    deadline = time.time() + CALL_LIMIT_SECONDS
    while not any(text.startswith(start) for text in spoken(test_keys.driver)[0]):
        if time.time() > deadline:
            fail(f"\"{start}\" was never said: {spoken(test_keys.driver)[0]}")
        time.sleep(0.2)


def main():
    dist, work = sys.argv[1], sys.argv[2]
    with browser.serve(dist) as site:
        driver = browser.launch(os.path.join(work, "profile"))
        test_keys.driver = driver
        try:
            browser.cdp(driver, "Page.addScriptToEvaluateOnNewDocument", source=RECORDER)
            driver.get(site.url + "index.html")
            deadline = time.time() + LOAD_LIMIT_SECONDS
            while not driver.execute_script("return typeof Module !== 'undefined' && !!Module.calledRun"):
                if time.time() > deadline:
                    fail("the page never started the game")
                time.sleep(0.2)
            time.sleep(1.0)

            print("-- the question: V, Return on the lit Yes; Tab to Play, Return", flush=True)
            for name in ("V", "Enter"):
                key(name)
            wait_for_words("In Debt. the title screen.")
            key("Tab")
            key("Enter")

            print("-- the call, until its text is said; Space", flush=True)
            wait_for_words(INTRO_START)
            print("-- the factory's job and its Back, the map and the casino", flush=True)
            for name in ("Space", "Tab", "Enter", "Tab", "Tab", "Enter"):
                key(name)
            key("Tab", shift=True)
            for name in ("Enter", "Tab", "Tab", "Enter"):
                key(name)
            time.sleep(1.0)

            said, cancels = spoken(driver)
            for text in said:
                print(f"   said: {text}")
            if said and said[0].startswith(QUESTION_START) and said[0].endswith(QUESTION_END):
                said[0] = EXPECTED[0]
            if said != EXPECTED:
                fail("the page said otherwise than the frame-level test")
            if cancels != len(said):
                fail(f"{len(said)} texts spoken but {cancels} cancels before them")
        finally:
            browser.close(driver)
    print("PASS: the page said what the frame-level test says, each cutting off the one before")


if __name__ == "__main__":
    main()
