#!/usr/bin/env python3
"""Starts linpersp by a given command on a running X server, writes the control panel's client
area as a PNG once it has stopped changing, and closes the program by its windows' frames. The
package test runs it twice, on the build tree and on a freshly installed system, and compares
the two pictures byte for byte. Exits 0 when the picture is written and the program ended with
status 0; otherwise prints the reason and exits 1. Every wait has a bound."""
import argparse
import os
import signal
import subprocess
import sys
import time

import Xlib.X as X
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import (PANEL_CAPTION, POLL, VIEW_CAPTION, connect, uniform,  # noqa: E402
                         wait_for, write_png)

WINDOW_WAIT = 30.0  # the first start on a new system also builds the font cache
SETTLED = 1.0  # a picture unchanged for this long is taken as finished
SETTLE_WAIT = 15.0
EXIT_WAIT = 10.0


def park_pointer(screen):
    """Moves the pointer to the screen's bottom right corner, away from both windows: under no
    window manager the keyboard focus follows the pointer, and a focused panel would show a
    blinking text cursor and a hovered button."""
    geometry = screen.root.get_geometry()
    xtest.fake_input(screen.display, X.MotionNotify, x=geometry.width - 1,
                     y=geometry.height - 1)
    screen.display.sync()


def settled_capture(screen, window):
    """The window's client area as red, green, blue rows once it has been the same for SETTLED
    seconds and is not one flat colour; None when that does not happen within SETTLE_WAIT."""
    width, height = screen.size(window)

    def capture():
        return screen.capture(window, 0, 0, width, height)

    deadline = time.monotonic() + SETTLE_WAIT
    last, since = capture(), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(POLL)
        current = capture()
        if current != last:
            last, since = current, time.monotonic()
        elif time.monotonic() - since >= SETTLED and not uniform(current, current[:3]):
            return width, height, current
    return None


def close_program(screen, process, panel, view):
    """Closes the panel, then the view window, as a window manager's close buttons do; returns
    the program's exit status, or None when it did not end in time."""
    screen.send_delete(panel)
    wait_for(lambda: not screen.is_viewable(panel), EXIT_WAIT)
    screen.send_delete(view)
    try:
        return process.wait(EXIT_WAIT)
    except subprocess.TimeoutExpired:
        return None


def stop(process):
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5)


def take(options, screen, process):
    """The steps after the start; returns an error text, or None on success."""
    def both_shown():
        views = screen.find_viewable(VIEW_CAPTION)
        panels = screen.find_viewable(PANEL_CAPTION)
        return (panels[0], views[0]) if len(panels) == 1 and len(views) == 1 else None

    windows = wait_for(lambda: process.poll() is None and both_shown(), WINDOW_WAIT)
    if not windows:
        return (f"the windows \"{PANEL_CAPTION}\" and \"{VIEW_CAPTION}\" were not shown within "
                f"{WINDOW_WAIT:g} s (program status {process.poll()})")
    panel, view = windows
    picture = settled_capture(screen, panel)
    if picture is None:
        return f"the control panel did not settle to one picture within {SETTLE_WAIT:g} s"
    width, height, rgb = picture
    write_png(options.output, width, height, rgb)
    print(f"control panel of {width}x{height} written to {options.output}", flush=True)
    status = close_program(screen, process, panel, view)
    if status != 0:
        return f"closing both windows did not end the program with status 0 (status {status})"
    return None


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--display", required=True)
    parser.add_argument("--output", required=True, help="the PNG to write")
    parser.add_argument("--log", required=True, help="the program's output goes here")
    parser.add_argument("command", nargs="+", help="starts linpersp on the display")
    return parser.parse_args()


def main():
    options = parse_arguments()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(124))
    screen = connect(options.display)
    park_pointer(screen)
    with open(options.log, "wb") as log:
        process = subprocess.Popen(options.command, stdout=log, stderr=subprocess.STDOUT)
    try:
        error = take(options, screen, process)
    except Exception as failure:  # a broken step is a failed run with its reason
        error = f"{type(failure).__name__}: {failure}"
    finally:
        stop(process)
    if error:
        print(error, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
