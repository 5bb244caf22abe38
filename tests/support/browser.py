"""A local static web server and Debian's headless Chromium, for the web page's tests and its
benchmark (python3-selenium with chromium-driver)."""
import functools
import http.server
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # The page's code as application/wasm whatever the machine's own table says: a browser
    # compiles it as it arrives and keeps the compiled form only then.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm"}

    def log_message(self, *arguments):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    # A browser closed while its page loads drops its connections: nothing to report.
    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def serve(folder):
    """Serves the folder on a free local port; the address of its index.html."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = QuietServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{server.server_address[1]}/index.html"


def browser(profile=None, downloads=None, flags=()):
    """A headless Chromium at 1200 x 900, one pixel per CSS pixel; a new profile (a cold cache)
    when a folder is given, downloads into a folder when one is given, and the flags given."""
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    arguments = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--window-size=1200,900",
                 "--force-device-scale-factor=1"]
    if profile:
        arguments.append(f"--user-data-dir={profile}")
    for argument in [*arguments, *flags]:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": downloads})
    return driver


def wait_for(driver, script, timeout=30, poll=0.01):
    """Waits until the script returns a true value; returns it."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(poll)
    raise AssertionError(f"timed out waiting for: {script}")


# The page's own measures: the drawings shown so far, and whether one is under way.
DRAWINGS = "return performance.getEntriesByName('linpersp:draw').length"
IDLE = "return document.getElementById('Stop').hidden"
