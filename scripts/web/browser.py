"""Headless Chromium for the browser build's tests, through Debian's python3-selenium and
chromium-driver (the same version as Debian's chromium). Shared by every browser check:

    import browser
    with browser.serve("dist/web") as site:            # http://127.0.0.1:PORT/
        driver = browser.launch(profile_dir)           # a profile a later launch can reuse
        browser.throttle(driver, mbit=20, latency_ms=40)
        driver.get(site.url + "index.html")
        browser.cdp(driver, "Runtime.evaluate", expression="1 + 1")
        for line in browser.console(driver): print(line)
        browser.close(driver)

Run with Debian's python (/usr/bin/python3), which is the one python3-selenium is installed for.
"""

import functools
import http.server
import json
import os
import re
import subprocess
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("CHROMEDRIVER", "/usr/bin/chromedriver")
WIDTH = 1280
HEIGHT = 800

# Headless and software drawing, sound allowed without a gesture, and none of the browser's own
# traffic or background slow-downs that would disturb a measured page.
FLAGS = [
    "--headless=new", "--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
    "--autoplay-policy=no-user-gesture-required", "--no-first-run", "--no-default-browser-check",
    "--disable-background-networking", "--disable-background-timer-throttling",
    "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
    "--disable-component-update", "--disable-default-apps", "--disable-extensions", "--disable-sync",
    "--disable-breakpad", "--disable-client-side-phishing-detection", "--disable-hang-monitor",
    "--disable-popup-blocking", "--metrics-recording-only", "--password-store=basic",
    "--use-mock-keychain", "--force-color-profile=srgb", "--hide-scrollbars", "--mute-audio",
    # A cross-origin iframe then shares its page's process, and with it the network emulation.
    "--disable-site-isolation-trials",
    "--disable-features=IsolateOrigins,site-per-process,Translate,MediaRouter,OptimizationHints",
]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Site:
    """A folder served on 127.0.0.1 from a thread; use as a context manager or call stop()."""

    def __init__(self, folder, port=0):
        handler = functools.partial(_QuietHandler, directory=str(folder))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def serve(folder, port=0):
    """Serves folder on 127.0.0.1 (a free port unless one is given): returns a Site."""
    return Site(folder, port)


def write_portal_page(folder, game_url):
    """A game portal's page in folder: index.html showing game_url in an iframe over the whole
    page, as a portal shows a game of another site."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "index.html"), "w") as page:
        page.write(f"""<!doctype html><html><head><meta charset="utf-8"><title>A game portal</title>
<style>html, body {{ margin: 0; height: 100%; overflow: hidden; }}
iframe {{ display: block; border: 0; width: 100%; height: 100%; }}</style></head>
<body><iframe id="game" src="{game_url}" allow="fullscreen; autoplay"></iframe>
</body></html>""")


def launch(profile_dir, width=WIDTH, height=HEIGHT, flags=()):
    """Starts headless Chromium on the profile folder (created if missing, kept afterwards so a
    later launch finds the same site data) with a viewport of width x height CSS pixels."""
    os.makedirs(profile_dir, exist_ok=True)
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in FLAGS + [f"--user-data-dir={os.path.abspath(profile_dir)}",
                         f"--window-size={width},{height}"] + list(flags):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_page_load_timeout(120)
    driver.set_script_timeout(60)
    viewport(driver, width, height)
    return driver


def viewport(driver, width=WIDTH, height=HEIGHT, mobile=False):
    """The current tab's viewport in CSS pixels (a new tab needs it said again)."""
    cdp(driver, "Emulation.setDeviceMetricsOverride", width=width, height=height,
        deviceScaleFactor=1, mobile=mobile)


def cdp(driver, method, **params):
    """One DevTools command on the current page; returns its result."""
    return driver.execute_cdp_cmd(method, params)


def throttle(driver, mbit, latency_ms):
    """Network emulation for the page (and, with the flags above, its iframes): mbit in both
    directions and latency_ms added to every request. throttle(driver, 0, 0) lifts it."""
    rate = mbit * 1_000_000 / 8 if mbit else -1
    cdp(driver, "Network.enable")
    cdp(driver, "Network.emulateNetworkConditions", offline=False, latency=latency_ms,
        downloadThroughput=rate, uploadThroughput=rate)


def console(driver):
    """The page's console lines since the last call, as "LEVEL: text" (LEVEL is INFO, WARNING or
    SEVERE; a page error is SEVERE)."""
    lines = []
    for entry in driver.get_log("browser"):
        text = entry["message"]
        # Chromium puts where the line came from first: URL LINE:COLUMN "the text"
        found = re.match(r'^\S+ \d+:\d+ (.*)$', text, re.S)
        if found:
            text = found.group(1)
            if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
                try:
                    text = json.loads(text)
                except ValueError:
                    pass
        lines.append(f"{entry['level']}: {text}")
    return lines


def browser_pid(driver):
    """The process id of Chromium itself (the driver's child), for measuring its CPU."""
    out = subprocess.run(["pgrep", "-P", str(driver.service.process.pid)], capture_output=True,
                         text=True).stdout.split()
    return int(out[0]) if out else None


def close(driver):
    """Closes the whole browser as a user closing its last window would, then the driver."""
    driver.quit()
