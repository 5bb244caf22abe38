#!/usr/bin/env python3
"""Drives linpersp's two windows on a real X server (Xvfb, no window manager) as a user would:
clicks, typing and closing by the window frame, and compares the picture on the screen byte for
byte with linpersp-render's picture for the same inputs. Prints one 'PASS: ...' or 'FAIL: ...'
line per check and exits 1 when any check failed. Every wait has a bound."""
import argparse
import os
import signal
import struct
import subprocess
import sys
import time
import zlib

import Xlib.X as X
import Xlib.XK as XK
import Xlib.display
import Xlib.error
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

PANEL_CAPTION = "Lin. Perspective - Control Panel"
VIEW_CAPTION = "Param Plane - Hide of Edges"
ERROR_CAPTION = "Error"
PICTURE_SIZE = 500
VISIBLE = 499  # the panel's bevel hides the picture's last row and column
BACKGROUND = (255, 255, 230)
WHITE = (255, 255, 255)
WINDOW_WAIT = 10.0
DRAWING_WAIT = 30.0
EXIT_WAIT = 10.0
POLL = 0.1

# The controls the test uses: left, top, width, height in the panel's client area.
CONTROLS = {
    "Start_Button": (124, 7, 39, 20),
    "EditAlfa": (124, 33, 39, 21),
    "EditX1": (189, 59, 39, 21),
    "EditR1": (189, 137, 39, 21),
    "EditR2": (234, 137, 40, 21),
    "EditS1": (189, 163, 39, 21),
    "EditS2": (234, 163, 40, 21),
    "EditRovX": (59, 111, 104, 21),
    "EditRovY": (59, 137, 104, 21),
    "EditRovZ": (59, 163, 104, 21),
}

# The second drawing: what is typed into each edit, and the renderer's option for it. The
# vertical angle is reached by Tab from the horizontal one; EditX1 is left by a click, which
# derives Y2 in the panel as linpersp-render derives it when --y2 is not given.
SECOND_INPUTS = [
    ("EditAlfa", "120", "--alpha"),
    ("Tab", "40", "--beta"),
    ("EditX1", "-10", "--x1"),
    ("EditR1", "0", "--r1"),
    ("EditR2", "3", "--r2"),
    ("EditS1", "0", "--s1"),
    ("EditS2", "6.28", "--s2"),
    ("EditRovX", "r*cos(s)", "--fx"),
    ("EditRovY", "r*sin(s)", "--fy"),
    ("EditRovZ", "sqr(r)/4+r^2/8", "--fz"),
]

# A drag over the picture after the typed drawing: 40 pixels right and 20 down, in 20 motion
# events; at half a degree a pixel the angles become 120 - 20 and 40 + 10.
DRAG_STEPS = 20
DRAG_STEP = (2, 1)
DRAGGED_ARGUMENTS = ["--alpha=100", "--beta=50"]

# A formula of twenty powers with exponents of 9999 on r*s: in all three edits, seconds of
# drawing.
SLOW_FORMULA = "+".join(["(0.9999+r*s/1000000)^9999"] * 20)

# A formula with a blank: the compiler rejects it, and the box shows its message.
FAULTY_FORMULA = "sin x"
FAULTY_MESSAGE = "Chybny vyraz"


class Checks:
    """Counts and prints the results of the checks."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def report(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"PASS: {what}", flush=True)
        else:
            self.failed += 1
            print(f"FAIL: {what}{': ' + detail if detail else ''}", flush=True)
        return ok


def wait_for(condition, timeout, poll=POLL):
    """Polls condition until it returns a true value or timeout seconds pass; returns the last
    value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(poll)


# --- The X server: windows, pictures and input --------------------------------------------------


class Screen:
    """One connection to the X server, with the helpers the checks need."""

    def __init__(self, name):
        self.display = Xlib.display.Display(name)
        self.root = self.display.screen().root
        self.wm_name = self.display.intern_atom("WM_NAME")
        self.wm_protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.display.intern_atom("WM_DELETE_WINDOW")
        self.shift = self.display.keysym_to_keycode(XK.XK_Shift_L)
        self.control = self.display.keysym_to_keycode(XK.XK_Control_L)
        self.pixel_format = PixelFormat(self.display)

    def caption(self, window):
        try:
            name = window.get_full_property(self.wm_name, X.AnyPropertyType)
        except Xlib.error.XError:
            return None
        if name is None:
            return None
        value = name.value
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def is_viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Xlib.error.XError:
            return False  # the window is gone

    def top_levels(self):
        return self.root.query_tree().children

    def find_viewable(self, caption):
        """The shown top-level windows whose WM_NAME is caption exactly."""
        return [window for window in self.top_levels()
                if self.is_viewable(window) and self.caption(window) == caption]

    def wait_for_window(self, caption, timeout=WINDOW_WAIT, exclude=()):
        def found():
            windows = [w for w in self.find_viewable(caption) if w.id not in exclude]
            return windows[0] if len(windows) == 1 else None

        return wait_for(found, timeout)

    def origin(self, window):
        """The root coordinates of the window's client area's top-left pixel."""
        at = self.root.translate_coords(window, 0, 0)
        return at.x, at.y

    def size(self, window):
        geometry = window.get_geometry()
        return geometry.width, geometry.height

    def capture(self, drawable, x, y, width, height):
        """The pixels of a rectangle of drawable as rows of red, green, blue bytes."""
        image = drawable.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return self.pixel_format.to_rgb(image.data, image.depth, width, height)

    def click(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def triple_click(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        for _ in range(3):
            xtest.fake_input(self.display, X.ButtonPress, 1)
            xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def press_keycode(self, keycode, modifiers=()):
        for modifier in modifiers:
            xtest.fake_input(self.display, X.KeyPress, modifier)
        xtest.fake_input(self.display, X.KeyPress, keycode)
        xtest.fake_input(self.display, X.KeyRelease, keycode)
        for modifier in reversed(modifiers):
            xtest.fake_input(self.display, X.KeyRelease, modifier)
        self.display.sync()

    def press_key(self, keysym, control=False):
        keycode, shifted = self.key_for(keysym)
        modifiers = ([self.control] if control else []) + ([self.shift] if shifted else [])
        self.press_keycode(keycode, modifiers)

    def key_for(self, keysym):
        """The key that gives keysym and whether Shift is needed; the main block's key (the
        lowest keycode) where a keypad key gives the same."""
        choices = sorted((keycode, index) for keycode, index in
                         self.display.keysym_to_keycodes(keysym) if index in (0, 1))
        if not choices:
            raise RuntimeError(f"no key gives keysym {keysym:#x}")
        keycode, index = choices[0]
        return keycode, index == 1

    def type_text(self, text, pause=0.01):
        # Printable ASCII characters have keysyms equal to their codes.
        for character in text:
            self.press_key(ord(character))
            time.sleep(pause)

    def drag(self, x, y, steps, step, pause=0.005):
        """Presses the left button at (x, y), moves it by step for steps motion events and
        releases it; returns the time of the first motion event."""
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        self.display.sync()
        started = time.monotonic()
        for index in range(1, steps + 1):
            xtest.fake_input(self.display, X.MotionNotify, x=x + step[0] * index,
                             y=y + step[1] * index)
            self.display.sync()
            time.sleep(pause)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()
        return started

    def focus(self):
        return self.display.get_input_focus().focus

    def send_delete(self, window):
        """Asks the window to close as a window manager does when its frame's close button is
        pressed."""
        message = xevent.ClientMessage(window=window, client_type=self.wm_protocols,
                                       data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()

    def read_selection(self, name, timeout):
        """The selection name (PRIMARY, CLIPBOARD) as UTF-8 text, or None when nobody owns it
        or its owner does not answer in time."""
        selection = self.display.intern_atom(name)
        utf8 = self.display.intern_atom("UTF8_STRING")
        target = self.display.intern_atom("LINPERSP_TEST_SELECTION")
        requestor = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        try:
            requestor.convert_selection(selection, utf8, target, X.CurrentTime)
            self.display.flush()
            if not wait_for(lambda: self.selection_notified(requestor), timeout):
                return None
            value = requestor.get_full_property(target, X.AnyPropertyType)
            return value.value.decode("utf-8", "replace") if value else None
        finally:
            requestor.destroy()
            self.display.sync()

    def selection_notified(self, requestor):
        while self.display.pending_events():
            received = self.display.next_event()
            if received.type == X.SelectionNotify and received.requestor == requestor:
                return True
        return False


class PixelFormat:
    """Converts ZPixmap images of the root visual to red, green, blue bytes, from the visual's
    colour masks, the image byte order and the bits per pixel of the image's depth."""

    def __init__(self, display):
        screen = display.screen()
        visual = next(v for depth in screen.allowed_depths for v in depth.visuals
                      if v.visual_id == screen.root_visual)
        self.masks = (visual.red_mask, visual.green_mask, visual.blue_mask)
        self.lsb_first = display.display.info.image_byte_order == X.LSBFirst
        self.formats = {f.depth: (f.bits_per_pixel, f.scanline_pad)
                        for f in display.display.info.pixmap_formats}

    def to_rgb(self, data, depth, width, height):
        bits, pad = self.formats[depth]
        stride = (width * bits + pad - 1) // pad * pad // 8
        offsets = self.byte_offsets(bits)
        if offsets is not None and stride == width * 4:
            return self.from_whole_bytes(data, offsets, width * height)
        return self.from_any_masks(data, bits, stride, width, height)

    def byte_offsets(self, bits):
        """Where red, green and blue stand in a 32-bit pixel when each mask is one whole byte;
        None otherwise."""
        if bits != 32 or any(mask not in (0xFF, 0xFF00, 0xFF0000, 0xFF000000)
                             for mask in self.masks):
            return None
        offsets = [(mask.bit_length() - 8) // 8 for mask in self.masks]
        return offsets if self.lsb_first else [3 - offset for offset in offsets]

    @staticmethod
    def from_whole_bytes(data, offsets, count):
        data = bytes(data)[:count * 4]
        rgb = bytearray(count * 3)
        for channel, offset in enumerate(offsets):
            rgb[channel::3] = data[offset::4]
        return bytes(rgb)

    def from_any_masks(self, data, bits, stride, width, height):
        size = bits // 8
        order = "little" if self.lsb_first else "big"
        rgb = bytearray()
        for y in range(height):
            for x in range(width):
                at = y * stride + x * size
                pixel = int.from_bytes(data[at:at + size], order)
                rgb += bytes(channel_value(pixel, mask) for mask in self.masks)
        return bytes(rgb)


def channel_value(pixel, mask):
    """The colour channel of pixel under mask, scaled to 0..255."""
    shift = (mask & -mask).bit_length() - 1
    return ((pixel & mask) >> shift) * 255 // (mask >> shift)


# --- Pictures -----------------------------------------------------------------------------------


def read_ppm(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path} is not a binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4][:3 * width * height]


def crop(pixels, width, left, top, crop_width, crop_height):
    rows = [pixels[(top + y) * width * 3 + left * 3:][:crop_width * 3] for y in range(crop_height)]
    return b"".join(rows)


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    stride = width * 3
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                   chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def count_differences(first, second):
    return sum(1 for at in range(0, len(first), 3) if first[at:at + 3] != second[at:at + 3])


def uniform(rgb, colour):
    return rgb == bytes(colour) * (len(rgb) // 3)


# --- The program under test ---------------------------------------------------------------------


class Session:
    """linpersp running on the display, its two windows, and the checks made on them."""

    def __init__(self, options, screen, checks):
        self.options = options
        self.screen = screen
        self.checks = checks
        self.process = None
        self.panel = None
        self.view = None

    def start(self):
        environment = dict(os.environ, DISPLAY=self.options.display, QT_QPA_PLATFORM="xcb")
        runtime = os.path.join(self.options.workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        environment["XDG_RUNTIME_DIR"] = runtime
        with open(os.path.join(self.options.workdir, "linpersp.log"), "wb") as log:
            self.process = subprocess.Popen([self.options.linpersp], env=environment,
                                            stdout=log, stderr=subprocess.STDOUT)

    def stop(self):
        if self.process is None or self.process.poll() is not None:
            return
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(5)

    def running(self):
        return self.process.poll() is None

    def click_control(self, name):
        left, top, width, height = CONTROLS[name]
        x, y = self.screen.origin(self.panel)
        self.screen.click(x + left + width // 2, y + top + height // 2)

    def wait_for_panel_focus(self):
        """A click activates the panel; keys typed before X gives it the focus would be lost."""
        return wait_for(lambda: self.screen.focus() == self.panel, WINDOW_WAIT)

    def replace_text(self, edit, text, pause=0.01):
        """Clicks into edit (or moves on by Tab), selects all its text and types text over it."""
        if edit == "Tab":
            self.screen.press_key(XK.XK_Tab)
        else:
            self.click_control(edit)
        if not self.wait_for_panel_focus():
            raise RuntimeError("the control panel did not get the keyboard focus")
        self.screen.press_key(ord("a"), control=True)
        self.screen.type_text(text, pause)

    def visible_picture(self):
        """The picture's visible part on the screen: client (1, 1) to (499, 499)."""
        return self.screen.capture(self.view, 1, 1, VISIBLE, VISIBLE)

    def render(self, name, arguments):
        """linpersp-render's picture for the inputs, cut to the part the window shows."""
        path = os.path.join(self.options.workdir, f"{name}-expected.ppm")
        result = subprocess.run([self.options.render, *arguments, "-o", path],
                                capture_output=True, timeout=120)
        if result.returncode != 0:
            raise RuntimeError(f"linpersp-render {arguments} ended with {result.returncode}: "
                               f"{result.stderr.decode(errors='replace')}")
        width, _, pixels = read_ppm(path)
        return crop(pixels, width, 0, 0, VISIBLE, VISIBLE)

    def wait_for_picture(self, expected):
        """Captures the picture until it equals expected or the drawing's time is up; returns
        the last two captures."""
        captures = [None, None]

        def matches():
            captures[:] = [captures[1], self.visible_picture()]
            return captures[1] == expected

        wait_for(matches, DRAWING_WAIT)
        return captures

    def compare_picture(self, name, expected, what):
        previous, shown = self.wait_for_picture(expected)
        if shown == expected:
            return self.checks.report(True, what)
        for suffix, rgb in (("screen", shown), ("expected", expected)):
            write_png(os.path.join(self.options.workdir, f"{name}-{suffix}.png"), VISIBLE,
                      VISIBLE, rgb)
        state = "had stopped changing" if previous == shown else "was still changing"
        detail = (f"{count_differences(shown, expected)} of {VISIBLE * VISIBLE} pixels differ "
                  f"after {DRAWING_WAIT:g} s (the picture {state}); see {name}-screen.png and "
                  f"{name}-expected.png in {self.options.workdir}")
        return self.checks.report(False, what, detail)


# --- The checks ---------------------------------------------------------------------------------


def check_windows_appear(session):
    screen, checks = session.screen, session.checks

    def both_shown():
        session.view = screen.wait_for_window(VIEW_CAPTION, timeout=0)
        session.panel = screen.wait_for_window(PANEL_CAPTION, timeout=0)
        return session.view is not None and session.panel is not None

    found = wait_for(both_shown, WINDOW_WAIT)
    if not checks.report(found, f'both windows are shown: "{PANEL_CAPTION}" and "{VIEW_CAPTION}"',
                         f"panel {session.panel}, view {session.view}"):
        return False
    print(f"      panel client area at {screen.origin(session.panel)}, "
          f"size {screen.size(session.panel)}; view client area at {screen.origin(session.view)}",
          flush=True)
    size = screen.size(session.view)
    checks.report(size == (PICTURE_SIZE, PICTURE_SIZE), "the view window's client area is 500x500",
                  f"it is {size[0]}x{size[1]}")
    white = wait_for(lambda: uniform(session.visible_picture(), WHITE), WINDOW_WAIT)
    checks.report(white, "before Start the visible picture is white")
    return True


def check_default_drawing(session):
    expected = session.render("defaults", [])
    session.click_control("Start_Button")
    return session.compare_picture("defaults", expected,
                                  "Start with the default inputs shows linpersp-render's picture "
                                  "(499x499 visible part, byte for byte)")


def check_typed_drawing(session):
    arguments = []
    for edit, text, option in SECOND_INPUTS:
        session.replace_text(edit, text)
        arguments.append(f"{option}={text}")
    expected = session.render("typed", arguments)
    session.click_control("Start_Button")
    typed = ", ".join(f"{option} {text}" for _, text, option in SECOND_INPUTS)
    return session.compare_picture("typed", expected,
                                  f"typed inputs ({typed}) and Start show linpersp-render's "
                                  "picture for the same texts")


def typed_arguments():
    return [f"{option}={text}" for _, text, option in SECOND_INPUTS]


def check_drag(session):
    """A real drag over the picture turns the view: the picture is linpersp-render's for the
    turned angles, and Start afterwards leaves it as it is."""
    x, y = session.screen.origin(session.view)
    expected = session.render("dragged", typed_arguments() + DRAGGED_ARGUMENTS)
    session.screen.drag(x + 250, y + 250, DRAG_STEPS, DRAG_STEP)
    moved = DRAG_STEPS * DRAG_STEP[0], DRAG_STEPS * DRAG_STEP[1]
    if not session.compare_picture("dragged", expected,
                                   f"a drag of {moved[0]} pixels right and {moved[1]} down turns "
                                   f"the view to {' '.join(DRAGGED_ARGUMENTS)}, linpersp-render's "
                                   "picture byte for byte"):
        return False
    session.click_control("Start_Button")
    time.sleep(1.0)
    return session.checks.report(session.visible_picture() == expected,
                                 "Start after the drag leaves the picture unchanged")


def check_long_drawing(session):
    """Seconds of drawing: Esc stops it without a box, leaving the cleared picture."""
    screen, checks = session.screen, session.checks
    for edit in ("EditRovX", "EditRovY", "EditRovZ"):
        session.replace_text(edit, SLOW_FORMULA, pause=0)
    before = {window.id for window in screen.top_levels()}
    session.click_control("Start_Button")
    time.sleep(0.7)
    screen.press_key(XK.XK_Escape)
    background = wait_for(lambda: uniform(session.visible_picture(), BACKGROUND), WINDOW_WAIT)
    checks.report(background, "Esc stops a long drawing: the picture holds only the background")
    time.sleep(1.0)
    boxes = [w for w in screen.top_levels() if w.id not in before and screen.is_viewable(w)]
    checks.report(not boxes and session.running(),
                  "the stopped drawing shows no box and the program runs on",
                  f"{len(boxes)} new windows, running {session.running()}")


def check_closing_while_drawing(session):
    """Closing the windows by their frames while a long drawing runs: the panel hides at once,
    and the view window ends the program."""
    screen, checks = session.screen, session.checks
    session.click_control("Start_Button")
    time.sleep(0.7)
    screen.send_delete(session.panel)
    hidden = wait_for(lambda: not screen.is_viewable(session.panel), 2.0)
    checks.report(hidden, "while a long drawing runs, the control panel answers its close")
    screen.send_delete(session.view)
    try:
        status = session.process.wait(EXIT_WAIT)
    except subprocess.TimeoutExpired:
        status = None
    checks.report(status == 0, "closing the view window during a long drawing ends the program "
                  f"with status 0 within {EXIT_WAIT:g} s", f"status {status}")


def check_faulty_formula(session):
    screen, checks = session.screen, session.checks
    session.replace_text("EditRovY", FAULTY_FORMULA)
    before = {window.id for window in screen.top_levels()}
    session.click_control("Start_Button")
    box = screen.wait_for_window(ERROR_CAPTION, exclude=before)
    if not checks.report(box is not None,
                         f'y(r,s) = "{FAULTY_FORMULA}": Start opens a new window captioned '
                         f'"{ERROR_CAPTION}"'):
        return False
    check_box_content(session, box)
    screen.press_key(XK.XK_Return)
    closed = wait_for(lambda: not screen.is_viewable(box), WINDOW_WAIT)
    checks.report(closed, "Return closes the error box")
    background = wait_for(lambda: uniform(session.visible_picture(), BACKGROUND), WINDOW_WAIT)
    if not background:
        write_png(os.path.join(session.options.workdir, "error-screen.png"), VISIBLE, VISIBLE,
                 session.visible_picture())
    checks.report(background, "after the error the visible picture holds only the background "
                  "colour (255, 255, 230)", "see error-screen.png")
    return closed


def check_box_content(session, box):
    """The box is drawn (not one flat colour), has the keyboard focus, and its first line,
    selected by a triple click, is the compiler's message (the line under it says where)."""
    screen, checks = session.screen, session.checks
    width, height = screen.size(box)
    pixels = screen.capture(box, 0, 0, width, height)
    write_png(os.path.join(session.options.workdir, "error-box.png"), width, height, pixels)
    checks.report(not uniform(pixels, pixels[:3]), "the error box shows something (its image is "
                  f"not one flat colour, {width}x{height})", "see error-box.png")
    focused = wait_for(lambda: screen.focus() == box, WINDOW_WAIT)
    checks.report(focused, "the error box has the keyboard focus")
    band = top_text_line(pixels, width, height)
    selected = [None]

    def message_selected():
        # The edit's text, selected by Ctrl+A before, may still be the selection for a while.
        selected[0] = screen.read_selection("PRIMARY", 1.0)
        return first_line(selected[0]) == FAULTY_MESSAGE

    if band is not None:
        x, y = screen.origin(box)
        screen.triple_click(x + band[0], y + band[1])
        wait_for(message_selected, WINDOW_WAIT)
    checks.report(first_line(selected[0]) == FAULTY_MESSAGE,
                  f'the error box says "{FAULTY_MESSAGE}" (its text selected by a triple click)',
                  f"text line at {band}, selected {selected[0]!r}; see error-box.png")


def first_line(text):
    """A selected line without its line end; None stays None."""
    return text if text is None else text.split("\n")[0]


def top_text_line(pixels, width, height, darkest=100):
    """The middle of the topmost line of dark pixels (text; the box's icon is light), or None."""
    def dark(x, y):
        return max(pixels[(y * width + x) * 3:][:3]) < darkest

    rows = [y for y in range(height) if any(dark(x, y) for x in range(width))]
    if not rows:
        return None
    bottom = rows[0]
    while bottom + 1 in rows:
        bottom += 1
    columns = [x for x in range(width) if any(dark(x, y) for y in range(rows[0], bottom + 1))]
    return (columns[0] + columns[-1]) // 2, (rows[0] + bottom) // 2


def check_closing(session):
    screen, checks = session.screen, session.checks
    screen.send_delete(session.panel)
    hidden = wait_for(lambda: not screen.is_viewable(session.panel), WINDOW_WAIT)
    checks.report(hidden, "WM_DELETE_WINDOW to the control panel hides it")
    time.sleep(1.0)
    alive = session.running() and screen.is_viewable(session.view)
    checks.report(alive, "the program keeps running with the view window shown after the "
                  "panel is closed")
    if not session.running():
        return
    screen.send_delete(session.view)
    try:
        status = session.process.wait(EXIT_WAIT)
    except subprocess.TimeoutExpired:
        status = None
    checks.report(status == 0, f"WM_DELETE_WINDOW to the view window ends the program with "
                  f"status 0 within {EXIT_WAIT:g} s", f"status {status}")


def take_screenshot(session, path, margin=12):
    """Writes the screen region holding both windows, with a margin, as a PNG."""
    screen = session.screen
    boxes = [screen.origin(w) + screen.size(w) for w in (session.panel, session.view)]
    left = max(0, min(x for x, _, _, _ in boxes) - margin)
    top = max(0, min(y for _, y, _, _ in boxes) - margin)
    right = max(x + w for x, _, w, _ in boxes) + margin
    bottom = max(y + h for _, y, _, h in boxes) + margin
    rgb = screen.capture(screen.root, left, top, right - left, bottom - top)
    write_png(path, right - left, bottom - top, rgb)
    print(f"      screenshot of {right - left}x{bottom - top} written to {path}", flush=True)


def paint_desktop(screen, colour=(64, 78, 94)):
    """Gives the root window a plain colour, so that a screenshot's margin is calm."""
    red, green, blue = screen.pixel_format.masks
    pixel = 0
    for value, mask in zip(colour, (red, green, blue)):
        shift = (mask & -mask).bit_length() - 1
        pixel |= (value * (mask >> shift) // 255) << shift
    screen.root.change_attributes(background_pixel=pixel)
    screen.root.clear_area()
    screen.display.sync()


def connect(display, timeout=WINDOW_WAIT):
    """Connects to the X server, which may still be starting."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return Screen(display)
        except (Xlib.error.DisplayError, ConnectionError):
            if time.monotonic() >= deadline:
                raise
            time.sleep(POLL)


def run_checks(session):
    if not check_windows_appear(session):
        return
    if check_default_drawing(session) and session.options.screenshot:
        take_screenshot(session, session.options.screenshot)
    if check_typed_drawing(session):
        check_drag(session)
    check_faulty_formula(session)
    check_closing(session)


def measure_drag(session, events=100, pause=0.002):
    """A drag of events motion events one pixel apart over the default picture: the time from
    the first event until the screen shows the last frame, byte for byte linpersp-render's
    picture for the angles the drag ends at."""
    screen, checks = session.screen, session.checks
    if not check_default_drawing(session):
        return
    alpha = (30 - 0.5 * events) % 360
    expected = session.render("drag-end", [f"--alpha={alpha:g}"])
    x, y = screen.origin(session.view)
    started = screen.drag(x + 100, y + 250, events, (1, 0), pause)
    sent = time.monotonic()
    shown = wait_for(lambda: session.visible_picture() == expected, DRAWING_WAIT, poll=0)
    finished = time.monotonic()
    checks.report(shown, f"the drag's last frame is linpersp-render's picture for --alpha={alpha:g}")
    if shown:
        elapsed = finished - started
        print(f"drag of {events} motion events sent in {1000 * (sent - started):.1f} ms; the last "
              f"frame was on the screen {1000 * elapsed:.1f} ms after the first event and "
              f"{1000 * (finished - sent):.1f} ms after the last: {events / elapsed:.0f} motion "
              "events a second followed", flush=True)


def run_drag_benchmark(session):
    if check_windows_appear(session):
        measure_drag(session)


def run_long_drawing_checks(session):
    if not check_windows_appear(session):
        return
    check_long_drawing(session)
    check_closing_while_drawing(session)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--display", default=os.environ.get("DISPLAY"))
    parser.add_argument("--linpersp", required=True)
    parser.add_argument("--render", required=True)
    parser.add_argument("--workdir", required=True, help="for logs and pictures of mismatches")
    parser.add_argument("--screenshot", help="write both windows after the default drawing "
                        "to this PNG")
    parser.add_argument("--drag-benchmark", action="store_true",
                        help="only measure how fast the view follows a drag")
    return parser.parse_args()


def main():
    options = parse_arguments()
    # A timeout's SIGTERM still runs the clean-up below, so no linpersp is left behind.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(124))
    checks = Checks()
    screen = connect(options.display)
    if options.screenshot:
        paint_desktop(screen)
    runs = (run_drag_benchmark,) if options.drag_benchmark else (run_checks,
                                                                   run_long_drawing_checks)
    for run in runs:
        session = Session(options, screen, checks)
        session.start()
        try:
            run(session)
        except Exception as error:  # a broken step fails the run instead of hiding the rest
            checks.report(False, f"{run.__name__} ran to its end",
                          f"{type(error).__name__}: {error}")
        finally:
            session.stop()
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
