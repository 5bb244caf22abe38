#!/usr/bin/python3
"""The web page in a real headless Chromium (Debian's chromium and chromium-driver, driven by
python3-selenium): its pictures against linpersp-render's byte for byte, messages, looking
around, the grid, mesh and shading, links, scene files, saved pictures and surfaces, cancelling,
a million-cell grid, running out of memory, the narrow layout and hostile input; the objects a
scene adds, the exact hiding and the axes; the scene's parameters in links, scene files and
examples, their sliders, typed values, new parameters and Play; the picture at 1, 2 and 3 device
pixels per CSS pixel and on a phone, the embed in another page's frames, and the page kept for
use without network.

Usage: page_test.py SITE_FOLDER RENDERER [SCREENSHOT]
Prints one 'ok:' or 'FAILED:' line per check and 'N passed, M failed'."""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.parse

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.select import Select

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import browser as support  # noqa: E402
from browser import DRAWINGS, IDLE, serve, wait_for  # noqa: E402

SITE, RENDERER = sys.argv[1], sys.argv[2]
SCREENSHOT = sys.argv[3] if len(sys.argv) > 3 else None
OPTIONS = ["x1", "x2", "y1", "y2", "r1", "r2", "s1", "s2", "fx", "fy", "fz", "alpha", "beta",
           "distance"]
EDITS = ["EditX1", "EditX2", "EditY1", "EditY2", "EditR1", "EditR2", "EditS1", "EditS2",
         "EditRovX", "EditRovY", "EditRovZ", "EditAlfa", "EditBeta", "EditD"]
# Twenty-five powers with exponents of 9999 in each formula: a drawing of many seconds.
SLOW = "+".join(["(0.9999+r*s/1000000)^9999"] * 25)
DOWNLOADS = tempfile.mkdtemp()


def browser():
    return support.browser(downloads=DOWNLOADS)


def open_page(driver, url):
    driver.get("about:blank")
    driver.get(url)
    wait_for(driver, DRAWINGS)
    wait_for(driver, IDLE)


def drawn_after(driver, count):
    """Waits for a drawing after the first `count` and for the page to be idle."""
    wait_for(driver, f"return performance.getEntriesByName('linpersp:draw').length > {count}")
    wait_for(driver, IDLE)


def choose_scene_file(driver, text, until=None):
    """Chooses a scene file of the text in the page's file input, and waits until the script
    until returns true (by default, until the page has drawn it)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "chosen.scene")
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        count = driver.execute_script(DRAWINGS)
        driver.execute_script("document.getElementById('SceneFile').hidden = false")
        driver.find_element(By.ID, "SceneFile").send_keys(path)
        if until:
            wait_for(driver, until)
        else:
            drawn_after(driver, count)


def canvas_rgb(driver):
    data = driver.execute_script("""
        const canvas = document.getElementById('picture');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < pixels.length; i += 4)
            text += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
        return btoa(text);""")
    return base64.b64decode(data)


def page_texts(driver):
    return driver.execute_script(
        "return arguments[0].map((id) => document.getElementById(id).value)", EDITS)


def ppm_pixels(path):
    with open(path, "rb") as file:
        content = file.read()
    # P6\nW H\n255\n then the pixels.
    header_end = 0
    for _ in range(3):
        header_end = content.index(b"\n", header_end) + 1
    return content[header_end:]


# linpersp-render draws scenes with added objects from its --surface, --curve and --point.
SCENE_DRAWER = RENDERER


def native_rgb(texts, extra=(), program=RENDERER, size=None):
    """linpersp-render's pixels for the texts, at 500 x 500 or the size (width, height): a
    picture not square with its top edge derived for its proportions, the renderer's own."""
    with tempfile.TemporaryDirectory() as folder:
        picture = os.path.join(folder, "picture.ppm")
        arguments = [program, "--partial", "-o", picture, *extra]
        if size:
            arguments += ["--size", f"{size[0]}x{size[1]}"]
        for option, text in zip(OPTIONS, texts):
            if not (size and size[0] != size[1] and option == "y2"):
                arguments += [f"--{option}={text}"]
        subprocess.run(arguments, capture_output=True, check=False)
        return ppm_pixels(picture) if os.path.exists(picture) else b""


def set_text(driver, edit, text):
    driver.execute_script("document.getElementById(arguments[0]).value = arguments[1]", edit, text)


def click_start(driver):
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "Start").click()
    drawn_after(driver, count)


def message(driver):
    return driver.execute_script("return document.getElementById('message').textContent")


def canvas_size(driver):
    return tuple(driver.execute_script(
        "const canvas = document.getElementById('picture'); return [canvas.width, canvas.height]"))


def check_same_as_renderer(driver, what, options=()):
    """The canvas against linpersp-render's picture of the panel's texts at the canvas's size."""
    texts = page_texts(driver)
    size = canvas_size(driver)
    expected = native_rgb(texts, options, size=None if size == (500, 500) else size)
    actual = canvas_rgb(driver)
    assert expected and actual == expected, \
        f"{what}: the page's picture differs from linpersp-render's for {texts} {options}"


def choices_shown(driver):
    """The choices' controls: grid select, custom grid, mesh select, N, shade, and which of the
    two fields are shown."""
    return driver.execute_script("""
        const v = (id) => document.getElementById(id);
        return [v('Grid').value, v('GridCustom').value, v('Mesh').value, v('MeshEvery').value,
                v('Shade').checked, !v('GridCustom').hidden, !v('MeshEvery').hidden]""")


def type_into(driver, element_id, text):
    """Types the text into a field and leaves it with Tab, as a user does: a change event."""
    field = driver.find_element(By.ID, element_id)
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys(text, Keys.TAB)


def native_file(name, options=()):
    """linpersp-render's file of that name (its ending chooses the format) for the defaults."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        subprocess.run([RENDERER, "-o", path, *options], check=True, capture_output=True)
        with open(path, "rb") as file:
            return file.read()


def clear_downloads():
    for name in os.listdir(DOWNLOADS):
        os.unlink(os.path.join(DOWNLOADS, name))


# ---- The checks ----------------------------------------------------------------------------

def test_first_picture_is_the_renderers(driver, url):
    open_page(driver, url)
    check_same_as_renderer(driver, "default")
    assert message(driver) == ""
    labels = driver.execute_script("""
        return [...document.querySelectorAll('#panel input')].filter((input) =>
            !(input.labels.length || input.getAttribute('aria-label') ||
              input.getAttribute('aria-labelledby'))).map((input) => input.id)""")
    assert labels == [], f"inputs without a label: {labels}"


def test_tab_order_is_the_panels(driver, url):
    open_page(driver, url)
    driver.find_element(By.ID, "Start").click()
    order = ["Start"]
    for _ in range(13):
        driver.switch_to.active_element.send_keys(Keys.TAB)
        order.append(driver.switch_to.active_element.get_attribute("id"))
    expected = ["Start", "EditAlfa", "EditBeta", "EditX1", "EditX2", "EditY1", "EditR1",
                "EditR2", "EditS1", "EditS2", "EditRovX", "EditRovY", "EditRovZ", "EditD"]
    assert order == expected, order


def test_top_edge_follows_the_window(driver, url):
    open_page(driver, url)
    edit = driver.find_element(By.ID, "EditX1")
    edit.clear()
    edit.send_keys("-10")
    driver.find_element(By.ID, "EditX2").click()
    x2 = driver.find_element(By.ID, "EditX2")
    x2.clear()
    x2.send_keys("10")
    driver.find_element(By.ID, "EditY1").click()
    y1 = driver.find_element(By.ID, "EditY1")
    y1.clear()
    y1.send_keys("-5")
    driver.find_element(By.ID, "EditD").click()
    assert driver.find_element(By.ID, "EditY2").get_attribute("value") == "15.00"


def test_bad_formula_shows_its_message_and_selects_it(driver, url):
    open_page(driver, url)
    set_text(driver, "EditRovY", "sin(r")
    click_start(driver)
    assert message(driver) == "Chybny vyraz", message(driver)
    focused = driver.execute_script(
        "const e = document.activeElement; return [e.id, e.selectionStart, e.selectionEnd]")
    assert focused == ["EditRovY", 0, 5], focused
    assert driver.execute_script(
        "return document.getElementById('message').getAttribute('role')") == "alert"
    assert canvas_rgb(driver) == bytes([255, 255, 230]) * (500 * 500), \
        "a formula that does not compile leaves the background"
    set_text(driver, "EditD", "2,5x")
    set_text(driver, "EditRovY", "cos(r)*(4+2*cos(s))")
    click_start(driver)
    assert message(driver) == "Chybne cislo", message(driver)
    assert driver.execute_script("return document.activeElement.id") == "EditD"
    set_text(driver, "EditD", "15")
    set_text(driver, "EditRovZ", "ln(r-7)")
    click_start(driver)
    assert message(driver) == "Nepřípustný argument logaritmu", message(driver)


def problem_line(driver):
    """The line under the message: its text, whether it is shown, and its elements (none)."""
    return driver.execute_script("""
        const line = document.getElementById('MessageProblem');
        return [line.textContent, !line.hidden, line.childElementCount]""")


COSH_LINE = ('y(r,s), character 1 ("cosh(s)"): unknown word "cosh"; the words are r, s, pi, '
             'and the functions sin cos exp ln arctan tan sqr sqrt abs arcsin arccos fa')


def test_a_formulas_message_has_the_line_under_it_and_others_none(driver, url):
    open_page(driver, url)
    defaults = page_texts(driver)
    set_text(driver, "EditRovY", "cosh(s)")
    click_start(driver)
    assert message(driver) == "Chybny vyraz", message(driver)
    wait_for(driver, "return document.getElementById('MessageProblem').textContent !== ''")
    assert problem_line(driver) == [COSH_LINE, True, 0], problem_line(driver)
    # A message of another kind replaces both, and has no line.
    set_text(driver, "EditRovY", defaults[EDITS.index("EditRovY")])
    set_text(driver, "EditRovX", "1/(r-r)")
    click_start(driver)
    wait_for(driver, "return document.getElementById('message').textContent === 'Dělení nulou'")
    assert problem_line(driver) == ["", False, 0], problem_line(driver)
    # An added object's formula, with markup in it: the line names it, as text only.
    set_text(driver, "EditRovX", defaults[EDITS.index("EditRovX")])
    click_start(driver)
    assert message(driver) == "" and problem_line(driver) == ["", False, 0]
    add_object(driver, "surface")
    markup = '<img src=x onerror="window.pwned=1">(r)'
    set_field(driver, 1, "fy", markup)
    wait_for(driver, "return document.getElementById('MessageProblem').textContent !== ''")
    assert message(driver) == "surface 2, y(r,s): Chybny vyraz", message(driver)
    assert problem_line(driver) == [
        'surface 2, y(r,s), character 1 ("<img src=x o..."): "<" is not a sign of the formula '
        'language', True, 0], problem_line(driver)
    assert driver.execute_script("return window.pwned === undefined && "
                                 "document.querySelectorAll('img').length === 0")
    # The embed shows its messages the same way.
    driver.get("about:blank")
    driver.get(url.replace("index.html", "embed.html") + "#fy=cosh(s)")
    embed_drawn_after(driver, 0)
    wait_for(driver, "return document.getElementById('message').textContent === 'Chybny vyraz'")
    assert problem_line(driver) == [COSH_LINE, True, 0], problem_line(driver)

def test_dragging_draws_the_renderers_picture_for_the_angles_shown(driver, url):
    open_page(driver, url)
    canvas = driver.find_element(By.ID, "picture")
    count = driver.execute_script(DRAWINGS)
    ActionChains(driver).move_to_element(canvas).click_and_hold().move_by_offset(37, 0) \
        .move_by_offset(0, 23).release().perform()
    drawn_after(driver, count)
    time.sleep(0.3)
    wait_for(driver, IDLE)
    texts = page_texts(driver)
    assert texts[11] != "30" and texts[12] != "25", texts
    check_same_as_renderer(driver, "after a drag")
    # Wheel, Shift+drag and keys change the window, the distance and the angles likewise.
    driver.execute_script("""
        const canvas = document.getElementById('picture');
        canvas.dispatchEvent(new WheelEvent('wheel', {deltaY: -100, bubbles: true, cancelable: true}));
        canvas.dispatchEvent(new WheelEvent('wheel', {deltaY: 100, shiftKey: true, bubbles: true, cancelable: true}));""")
    canvas.send_keys(Keys.ARROW_LEFT, "+")
    time.sleep(0.3)
    wait_for(driver, IDLE)
    after = page_texts(driver)
    assert after[0] != texts[0] and after[13] != texts[13] and after[11] != texts[11], after
    check_same_as_renderer(driver, "after the wheel and keys")
    canvas.send_keys(Keys.HOME)
    time.sleep(0.3)
    wait_for(driver, IDLE)
    home = page_texts(driver)
    assert home[11] == "30" and home[12] == "25" and home[0] == "-7", home
    check_same_as_renderer(driver, "after Home")


def test_share_link_fills_the_inputs_and_draws(driver, url):
    open_page(driver, url + "#alpha=60&fz=r*s&fx=r&fy=s&r1=-2&r2=2&s1=-2&s2=2&distance=12")
    texts = page_texts(driver)
    assert texts[11] == "60" and texts[10] == "r*s" and texts[13] == "12", texts
    check_same_as_renderer(driver, "a share link")
    driver.find_element(By.ID, "CopyLink").click()
    link = wait_for(driver, "return document.getElementById('LinkText').value")
    fragment = urllib.parse.urlsplit(link).fragment
    assert fragment == "r1=-2&r2=2&s1=-2&s2=2&fx=r&fy=s&fz=r*s&alpha=60&distance=12", fragment
    # The choices that differ travel after the texts, and come back into their controls.
    cases = [
        ("grid=160x40&mesh=4&shade=on", ["160x40", "", "every", "4", True, False, True],
         ["--grid", "160x40", "--mesh", "4", "--shade"]),
        ("grid=37x11&mesh=0", ["custom", "37x11", "none", "", False, True, False],
         ["--grid", "37x11", "--mesh", "0"]),
    ]
    for choices, shown, options in cases:
        open_page(driver, f"{url}#alpha=60&{choices}")
        assert choices_shown(driver) == shown, choices_shown(driver)
        check_same_as_renderer(driver, f"a link with {choices}", options)
        driver.find_element(By.ID, "CopyLink").click()
        wait_for(driver, f"return document.getElementById('LinkText').value.includes({choices!r})")
        link = driver.find_element(By.ID, "LinkText").get_attribute("value")
        assert urllib.parse.urlsplit(link).fragment == f"alpha=60&{choices}", link


def test_scene_file_opens_and_draws(driver, url):
    open_page(driver, url)
    choose_scene_file(driver, "# a saddle\nfx = r\nfy = s\nfz = sin(r)*cos(s)\nr1 = -3\nr2 = 3\n"
                              "s1 = -3\ns2 = 3\ndistance = 20\ngrid = 320x80\nmesh = 8\n")
    assert page_texts(driver)[10] == "sin(r)*cos(s)"
    assert choices_shown(driver) == ["320x80", "", "every", "8", False, False, True]
    check_same_as_renderer(driver, "a scene file", ["--grid", "320x80", "--mesh", "8"])
    # Saved, the scene carries the choices as they are now.
    clear_downloads()
    driver.find_element(By.ID, "Shade").click()
    driver.find_element(By.ID, "SaveScene").click()
    saved = downloaded("linpersp.scene").decode()
    assert saved.endswith("distance = 20\ngrid = 320x80\nmesh = 8\nshade = on\n"), saved
    choose_scene_file(driver, "gamma = 1\n",
                      "return document.getElementById('message').textContent.includes('gamma')")


def downloaded(name, timeout=20):
    path = os.path.join(DOWNLOADS, name)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            with open(path, "rb") as file:
                return file.read()
        time.sleep(0.05)
    raise AssertionError(f"{name} was not downloaded")


def test_saved_files_are_the_renderers(driver, url):
    open_page(driver, url)
    for name in os.listdir(DOWNLOADS):
        os.unlink(os.path.join(DOWNLOADS, name))
    with tempfile.TemporaryDirectory() as folder:
        driver.find_element(By.ID, "SavePng").click()
        png = os.path.join(folder, "page.png")
        with open(png, "wb") as file:
            file.write(downloaded("linpersp.png"))
        converted = subprocess.run(["/usr/bin/python3", "-c", (
            "import sys; from PIL import Image; "
            "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGB').tobytes())"), png],
            capture_output=True, check=True).stdout
        assert converted == native_rgb(page_texts(driver)), "the PNG's pixels differ"
        driver.find_element(By.ID, "SaveSvg").click()
        svg = downloaded("linpersp.svg")
        native_svg = os.path.join(folder, "native.svg")
        subprocess.run([RENDERER, "-o", native_svg], check=True)
        with open(native_svg, "rb") as file:
            assert svg == file.read(), "the SVG differs from linpersp-render's"
        driver.find_element(By.ID, "SavePdf").click()
        pdf = os.path.join(folder, "page.pdf")
        with open(pdf, "wb") as file:
            file.write(downloaded("linpersp.pdf"))
        subprocess.run(["qpdf", "--check", pdf], check=True, capture_output=True)
        native_pdf = os.path.join(folder, "native.pdf")
        subprocess.run([RENDERER, "-o", native_pdf], check=True)
        rasters = []
        for source in (pdf, native_pdf):
            subprocess.run(["pdftoppm", "-r", "96", "-singlefile", source, source], check=True)
            rasters.append(ppm_pixels(source + ".ppm"))
        assert rasters[0] == rasters[1], "the PDF draws otherwise than linpersp-render's"
        # The choices reach the vector files: the shaded colours, the mesh lines.
        count = driver.execute_script(DRAWINGS)
        driver.find_element(By.ID, "Shade").click()
        drawn_after(driver, count)
        clear_downloads()
        driver.find_element(By.ID, "SaveSvg").click()
        assert downloaded("linpersp.svg") == native_file("x.svg", ["--shade"]), \
            "the shaded SVG differs from linpersp-render's"


def test_esc_stops_a_long_drawing_and_the_page_answers(driver, url):
    open_page(driver, url)
    for edit in ("EditRovX", "EditRovY", "EditRovZ"):
        set_text(driver, edit, SLOW)
    driver.find_element(By.ID, "Start").click()
    wait_for(driver, "return !document.getElementById('busy').hidden", timeout=5)
    began = time.monotonic()
    driver.execute_script("return 1")  # the page answers while the worker draws
    edit = driver.find_element(By.ID, "EditD")
    edit.send_keys("0")
    assert edit.get_attribute("value") == "150"
    assert time.monotonic() - began < 2, "the page did not answer while drawing"
    driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
    wait_for(driver, IDLE, timeout=3)
    assert driver.execute_script("return document.getElementById('busy').hidden")
    assert message(driver) == "", "a stopped drawing shows no message"
    # The page draws again afterwards.
    for edit, text in (("EditRovX", "sin(r)*(4+2*cos(s))"), ("EditRovY", "cos(r)*(4+2*cos(s))"),
                       ("EditRovZ", "2*sin(s)"), ("EditD", "15")):
        set_text(driver, edit, text)
    click_start(driver)
    check_same_as_renderer(driver, "a drawing after a stopped one")


def test_formula_guide_opens_with_the_cores_text_and_closes(driver, url):
    open_page(driver, url)
    driver.find_element(By.ID, "Guide").click()
    opened, title, text, tags = driver.execute_script("""
        const dialog = document.getElementById('GuideDialog');
        const tags = [...document.querySelectorAll('#GuideText *')].map((e) => e.tagName);
        return [dialog.open, document.getElementById('GuideTitle').textContent,
                document.getElementById('GuideText').textContent, [...new Set(tags)]]""")
    assert opened and title, (opened, title)
    assert "sin" in text and "sqrt" in text, text[:200]
    assert set(tags) <= {"H3", "P", "B", "TABLE", "TBODY", "TR", "TD"} and "TABLE" in tags, tags
    # Opened again, the same text once.
    driver.find_element(By.ID, "CloseGuide").click()
    driver.find_element(By.ID, "Guide").click()
    again = driver.execute_script("return document.getElementById('GuideText').textContent")
    assert again == text, (len(again), len(text))
    driver.find_element(By.ID, "CloseGuide").click()
    assert not driver.execute_script("return document.getElementById('GuideDialog').open")


def test_narrow_screen_stacks_the_panel_above_the_picture(driver, url):
    driver.set_window_size(390, 900)
    try:
        open_page(driver, url)
        check_same_as_renderer(driver, "on a narrow screen")
        add_object(driver, "curve")
        # The panel, under it the objects, then the picture, none wider than the screen.
        width, panel, objects, picture = driver.execute_script("""
            const box = (id) => document.getElementById(id).getBoundingClientRect();
            const edges = (b) => [b.top, b.bottom, b.right];
            return [document.documentElement.clientWidth, edges(box('panel')),
                    edges(box('objects')), edges(box('picture'))]""")
        assert width <= 400, width
        assert panel[1] <= objects[0] and objects[1] <= picture[0], (panel, objects, picture)
        assert objects[2] <= width, (objects, width)
    finally:
        driver.set_window_size(1200, 900)


def test_hostile_links_run_nothing_and_leave_the_page_working(driver, url):
    markup = '<img src=x onerror="window.pwned=1"><script>window.pwned=2</script>'
    cases = [
        ("fx=" + urllib.parse.quote(markup, safe=""), None, markup),
        ("fy=javascript%3Aalert(1)", None, "javascript:alert(1)"),
        ("fx=" + "r" * (1 << 20), "longer than 16 KB", None),
        ("fx=sin%E0%A4%2", "broken %-escape", None),
        ("fx=%ff%fe", "is not text", None),
        ("gamma=1&alpha=60", "which is no input", None),
        ("alpha=60&grid=0x5", "the link's grid is not a grid: '0x5'", None),
        ("mesh=%3Cb%3E", "the link's mesh is not a mesh: '<b>'", None),
        ("shade=1", "the link's shade is not on or off: '1'", None),
        ("fz=" + urllib.parse.quote(SLOW), None, SLOW),
    ]
    for fragment, refusal, formula in cases:
        driver.get("about:blank")
        driver.get(url + "#" + fragment)
        wait_for(driver, "return performance.getEntriesByName('linpersp:draw').length > 0 || "
                         "!document.getElementById('Stop').hidden")
        assert driver.execute_script("return window.pwned === undefined"), fragment[:40]
        assert driver.execute_script("return document.querySelectorAll('img, #panel script').length") == 0
        if refusal:
            wait_for(driver, f"return document.getElementById('message').textContent.includes({refusal!r})")
            assert page_texts(driver)[8] == "sin(r)*(4+2*cos(s))", "the defaults stay"
        else:
            assert formula in page_texts(driver), fragment[:40]
        driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
        wait_for(driver, IDLE, timeout=5)
        for edit, text in zip(EDITS, ["-7", "7", "-6.5", "7.5", "0", "6.28", "3.14", "6.28",
                                      "sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)",
                                      "30", "25", "15"]):
            set_text(driver, edit, text)
        click_start(driver)
        check_same_as_renderer(driver, f"drawing after the link {fragment[:30]}")


def test_page_from_disk_draws_and_looks_around(driver, url):
    open_page(driver, "file://" + os.path.abspath(os.path.join(SITE, "index.html")))
    check_same_as_renderer(driver, "from disk")
    canvas = driver.find_element(By.ID, "picture")
    count = driver.execute_script(DRAWINGS)
    canvas.send_keys(Keys.ARROW_UP)
    drawn_after(driver, count)
    check_same_as_renderer(driver, "from disk, turned")


def page_scene_options(driver):
    """The native drawing's options for the choices and the objects that the page shows."""
    grid, custom, mesh, every, shade = choices_shown(driver)[:5]
    hiding, axes, objects = driver.execute_script("""
        const text = (input) => input.type === 'checkbox' ? (input.checked ? 'on' : 'off') : input.value;
        return [document.getElementById('Hiding').value, document.getElementById('Axes').checked,
                [...document.querySelectorAll('#ObjectList fieldset')].map((set) =>
                    [set.classList[1], [...set.querySelectorAll('input')].map((input) =>
                        input.id.split('-')[1] + '=' + text(input)).join(';')])]""")
    options = ["--grid", custom if grid == "custom" else grid,
               "--mesh", {"every-edge": "all", "none": "0"}.get(mesh, every), "--hiding", hiding]
    options += ["--shade"] * shade + ["--axes"] * axes
    for kind, fields in objects:
        options += [f"--{kind}", fields]
    return options + parameter_options(driver)


def parameter_options(driver):
    """linpersp-render's --param options for the parameters that the page's core holds."""
    return [option for parameter in driver.execute_script("return linperspCore.parameters()")
            for option in ["--param", f"{parameter['name']}={parameter['value']}:"
                           f"{parameter['min']}:{parameter['max']}"]]


def test_every_example_is_the_renderers(driver, url):
    open_page(driver, url)
    names = driver.execute_script(
        "return [...document.querySelectorAll('#Examples option')].slice(1).map((o) => o.value)")
    assert len(names) >= 9, names
    with_parameters = 0
    for value in names:
        count = driver.execute_script(DRAWINGS)
        driver.execute_script("""
            const select = document.getElementById('Examples');
            select.value = arguments[0];
            select.dispatchEvent(new Event('change'));""", value)
        drawn_after(driver, count)
        assert message(driver) == "", (value, message(driver))
        texts, options = page_texts(driver), page_scene_options(driver)
        expected = native_rgb(texts, options, SCENE_DRAWER)
        assert expected and canvas_rgb(driver) == expected, f"example {value}: {options}"
        with_parameters += "--param" in options
    assert with_parameters == 2, "the examples that teach with a parameter"


def test_choices_draw_the_renderers_picture(driver, url):
    open_page(driver, url)
    assert choices_shown(driver) == ["80x20", "", "every-edge", "", False, False, False]
    offered = driver.execute_script(
        "return [...document.querySelectorAll('#Grid option')].map((o) => o.textContent)")
    assert offered == ["80 × 20", "160 × 40", "320 × 80", "640 × 160", "R × S…"], offered
    grid, mesh = Select(driver.find_element(By.ID, "Grid")), Select(driver.find_element(By.ID, "Mesh"))
    # Each step is a user's change; each redraws the picture shown, with every choice so far.
    steps = [
        (lambda: grid.select_by_value("160x40"), ["--grid", "160x40"]),
        (lambda: mesh.select_by_value("every"), ["--grid", "160x40", "--mesh", "2"]),
        (lambda: type_into(driver, "MeshEvery", "4"), ["--grid", "160x40", "--mesh", "4"]),
        (lambda: driver.find_element(By.ID, "Shade").click(),
         ["--grid", "160x40", "--mesh", "4", "--shade"]),
        (lambda: type_into(driver, "GridCustom", "37x11"),
         ["--grid", "37x11", "--mesh", "4", "--shade"]),
        (lambda: mesh.select_by_value("none"), ["--grid", "37x11", "--mesh", "0", "--shade"]),
        (lambda: grid.select_by_value("80x20"), ["--mesh", "0", "--shade"]),
    ]
    for index, (step, options) in enumerate(steps):
        if index == 4:
            # Choosing R × S draws nothing yet: the field shows the grid so far, selected.
            count = driver.execute_script(DRAWINGS)
            grid.select_by_value("custom")
            assert choices_shown(driver)[:2] == ["custom", "160x40"], choices_shown(driver)
            assert driver.execute_script("return document.activeElement.id") == "GridCustom"
            time.sleep(0.3)
            assert driver.execute_script(DRAWINGS) == count
        count = driver.execute_script(DRAWINGS)
        step()
        drawn_after(driver, count)
        assert message(driver) == "", message(driver)
        check_same_as_renderer(driver, f"choices {options}", options)
    # Start keeps the choices; a new view draws with them too.
    click_start(driver)
    check_same_as_renderer(driver, "Start with choices", ["--mesh", "0", "--shade"])
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "picture").send_keys(Keys.ARROW_UP)
    drawn_after(driver, count)
    check_same_as_renderer(driver, "a new view with choices", ["--mesh", "0", "--shade"])


def test_bad_custom_grid_or_mesh_shows_the_message_and_draws_nothing(driver, url):
    open_page(driver, url)
    clear_downloads()
    Select(driver.find_element(By.ID, "Grid")).select_by_value("custom")
    Select(driver.find_element(By.ID, "Mesh")).select_by_value("every")
    drawn_after(driver, 1)
    grid_expected = "is not RxS, each side a whole number from 1 to 1000."
    mesh_expected = "is not a whole number of at least 0, or all."
    cases = [
        ("0x5", "2", f"The grid '0x5' {grid_expected}"),
        ("80x1001", "2", f"The grid '80x1001' {grid_expected}"),
        (" 80x20", "2", f"The grid ' 80x20' {grid_expected}"),
        ("<b>9</b>x9", "2", f"The grid '<b>9</b>x9' {grid_expected}"),
        ("x" * 60, "2", f"The grid '{'x' * 40}...' {grid_expected}"),
        ("20x5", "2.5", f"The mesh '2.5' {mesh_expected}"),
        ("20x5", "-1", f"The mesh '-1' {mesh_expected}"),
        ("20x5", "", f"The mesh '' {mesh_expected}"),
    ]
    before = canvas_rgb(driver)
    count = driver.execute_script(DRAWINGS)
    type_into(driver, "GridCustom", "0x5")  # a change that is refused
    wait_for(driver, f"return document.getElementById('message').textContent === "
                     f"{cases[0][2]!r}")
    for custom, every, expected in cases:
        driver.execute_script("""
            document.getElementById('GridCustom').value = arguments[0];
            document.getElementById('MeshEvery').value = arguments[1];""", custom, every)
        # Start refuses them, and so do a link and the files, each with the message.
        for button in ("Start", "CopyLink", "SaveSTL"):
            driver.execute_script("document.getElementById('message').textContent = ''")
            driver.find_element(By.ID, button).click()
            wait_for(driver, f"return document.getElementById('message').textContent === "
                             f"{expected!r}")
        assert driver.execute_script("return document.querySelectorAll('#message *').length") == 0
    time.sleep(0.3)
    assert driver.execute_script(DRAWINGS) == count, "something was drawn"
    assert driver.execute_script(IDLE)
    assert canvas_rgb(driver) == before, "the picture changed"
    assert driver.execute_script("return document.getElementById('link').hidden")
    assert os.listdir(DOWNLOADS) == [], os.listdir(DOWNLOADS)
    # Mended, the choices draw again.
    count = driver.execute_script(DRAWINGS)
    type_into(driver, "MeshEvery", "3")
    drawn_after(driver, count)
    assert message(driver) == ""
    check_same_as_renderer(driver, "mended choices", ["--grid", "20x5", "--mesh", "3"])


def test_surface_files_are_the_renderers(driver, url):
    open_page(driver, url)
    clear_downloads()
    driver.find_element(By.ID, "SaveSTL").click()
    stl = downloaded("surface.stl")
    triangles = int.from_bytes(stl[80:84], "little")
    assert triangles == 3402 and len(stl) == 84 + 50 * 3402, (triangles, len(stl))
    assert stl == native_file("x.stl"), "the STL differs from linpersp-render's"
    # Each format with the choices, drawn first: the drawing's sampling is written.
    Select(driver.find_element(By.ID, "Grid")).select_by_value("160x40")
    drawn_after(driver, 1)
    clear_downloads()
    for word in ("obj", "stl", "ply"):
        driver.find_element(By.ID, f"Save{word.upper()}").click()
        saved = downloaded(f"surface.{word}")
        native = native_file(f"x.{word}", ["--grid", "160x40"])
        assert saved == native, \
            f"the {word} at 160x40 differs from linpersp-render's: {len(saved)} {len(native)} bytes"
    # A sampling that ends with a message writes nothing and shows the message.
    clear_downloads()
    set_text(driver, "EditRovZ", "ln(r-7)")
    driver.find_element(By.ID, "SaveOBJ").click()
    wait_for(driver, "return document.getElementById('message').textContent === "
                     "'Nepřípustný argument logaritmu'")
    set_text(driver, "EditD", "1e999")
    driver.find_element(By.ID, "SavePLY").click()
    wait_for(driver, "return document.getElementById('message').textContent === "
                     "'Floating point overflow.'")
    time.sleep(0.5)
    assert os.listdir(DOWNLOADS) == [], os.listdir(DOWNLOADS)


def test_million_cell_grid_draws_in_the_worker_and_saves(driver, url):
    open_page(driver, url)
    clear_downloads()
    Select(driver.find_element(By.ID, "Grid")).select_by_value("custom")
    count = driver.execute_script(DRAWINGS)
    type_into(driver, "GridCustom", "1000x1000")
    wait_for(driver, "return !document.getElementById('busy').hidden", timeout=5)
    began = time.monotonic()
    edit = driver.find_element(By.ID, "EditD")
    edit.send_keys("0")  # the page answers while the worker draws
    assert edit.get_attribute("value") == "150"
    assert time.monotonic() - began < 2, "the page did not answer while drawing"
    set_text(driver, "EditD", "15")
    drawn_after(driver, count)
    assert message(driver) == "", message(driver)
    check_same_as_renderer(driver, "a million cells", ["--grid", "1000x1000"])
    # The surface from the drawing's sampling, as 100 MB of STL: two triangles a cell.
    driver.find_element(By.ID, "SaveSTL").click()
    stl = downloaded("surface.stl", timeout=120)
    triangles = int.from_bytes(stl[80:84], "little")
    assert triangles >= 2 * 1000 * 1000 and len(stl) == 84 + 50 * triangles, triangles
    assert stl == native_file("x.stl", ["--grid", "1000x1000"]), "the STL differs"


# Lets the worker's memory grow to 128 MB at most, as a browser short of memory would.
SCARCE_MEMORY = """
(() => {
    const PageBlob = window.Blob;
    const limit = `(() => {
        const grow = WebAssembly.Memory.prototype.grow;
        WebAssembly.Memory.prototype.grow = function (pages) {
            if (this.buffer.byteLength / 65536 + pages > 2048) throw new RangeError('no memory');
            return grow.call(this, pages);
        };
    })();\n`;
    window.Blob = function (parts, options) {
        const worker = options && options.type === 'text/javascript';
        return new PageBlob(worker ? [limit, ...parts] : parts, options);
    };
    window.Blob.prototype = PageBlob.prototype;
})();"""


def test_running_out_of_memory_gives_a_message_and_the_page_goes_on(driver, url):
    script = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": SCARCE_MEMORY})
    try:
        open_page(driver, url)
        check_same_as_renderer(driver, "the first picture in scarce memory")
        Select(driver.find_element(By.ID, "Grid")).select_by_value("custom")
        out_of_memory = "There is not enough memory for this drawing: choose a coarser grid."
        count = driver.execute_script(DRAWINGS)
        type_into(driver, "GridCustom", "1000x1000")
        drawn_after(driver, count)
        assert message(driver) == out_of_memory, message(driver)
        # The surface's file, sampled anew by the worker that took the failed one's place.
        driver.execute_script("document.getElementById('message').textContent = ''")
        driver.find_element(By.ID, "SaveOBJ").click()
        wait_for(driver, f"return document.getElementById('message').textContent === "
                         f"{out_of_memory!r}", timeout=60)
        # The page draws on.
        count = driver.execute_script(DRAWINGS)
        Select(driver.find_element(By.ID, "Grid")).select_by_value("160x40")
        drawn_after(driver, count)
        assert message(driver) == ""
        check_same_as_renderer(driver, "after running out of memory", ["--grid", "160x40"])
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                               {"identifier": script["identifier"]})
        driver.get_log("browser")  # the module's own note that its memory could not grow


# ---- The objects a scene adds ----------------------------------------------------------------

def object_options(objects):
    """The native drawing's options that add the objects, each (kind, {field: text}) with the
    fields that differ from a new object's."""
    options = []
    for kind, fields in objects:
        options += [f"--{kind}", ";".join(f"{name}={text}" for name, text in fields.items())
                    or "visible=on"]
    return options


def check_scene(driver, what, objects, options=()):
    """The canvas against the native drawing of the panel's texts with the options and objects."""
    texts = page_texts(driver)
    extra = [*options, *object_options(objects)]
    expected = native_rgb(texts, extra, SCENE_DRAWER)
    assert expected and canvas_rgb(driver) == expected, \
        f"{what}: the page's picture differs from the native drawing for {texts} {extra}"


def object_names(driver):
    return driver.execute_script(
        "return [...document.querySelectorAll('#ObjectList legend')].map((l) => l.textContent)")


def object_fields(driver):
    """Every object's inputs as [id, text or checked] pairs."""
    return driver.execute_script("""
        return [...document.querySelectorAll('#ObjectList input')].map((input) =>
            [input.id, input.type === 'checkbox' ? input.checked : input.value])""")


def add_object(driver, kind):
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, f"Add{kind.capitalize()}").click()
    drawn_after(driver, count)


def set_field(driver, number, name, text, draws=True):
    """Sets the field of object `number` (from 1) as an edit does: a text and its change, a
    colour as the picker gives it, a check box clicked; waits for the drawing it asks for."""
    count = driver.execute_script(DRAWINGS)
    driver.execute_script("""
        const input = document.getElementById(arguments[0]);
        if (input.type === 'checkbox') {
            if (input.checked !== arguments[1]) input.click();
        } else {
            input.value = arguments[1];
            input.dispatchEvent(new Event(input.type === 'color' ? 'input' : 'change'));
        }""", f"Object{number}-{name}", text)
    if draws:
        drawn_after(driver, count)


def native_scene_file(name, texts, options):
    """The native drawing's file of that name (its ending chooses the format) for the scene."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        arguments = [SCENE_DRAWER, "-o", path, *options]
        arguments += [f"--{option}={text}" for option, text in zip(OPTIONS, texts)]
        subprocess.run(arguments, check=True, capture_output=True)
        with open(path, "rb") as file:
            return file.read()


def test_added_objects_draw_the_renderers_picture(driver, url):
    open_page(driver, url)
    assert object_names(driver) == []
    add_object(driver, "surface")
    assert object_names(driver) == ["surface 2"]
    assert driver.execute_script("return document.activeElement.id") == "Object1-fx"
    # Typed as a user types, and left with Tab: the change draws.
    count = driver.execute_script(DRAWINGS)
    type_into(driver, "Object1-fz", "r*s/2")
    drawn_after(driver, count)
    scene = [("surface", {"fz": "r*s/2"})]
    check_scene(driver, "a surface", scene)
    # The keyboard adds one too.
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "AddCurve").send_keys(Keys.ENTER)
    drawn_after(driver, count)
    curve = {"fx": "3*cos(r)", "fy": "3*sin(r)", "fz": "1", "r2": "6.2832", "width": "3"}
    for name, text in curve.items():
        set_field(driver, 2, name, text)
    add_object(driver, "point")
    point = {"x": "4", "colour": "#0000ff", "size": "9"}
    for name, text in point.items():
        set_field(driver, 3, name, text)
    scene += [("curve", curve), ("point", point)]
    assert object_names(driver) == ["surface 2", "curve 1", "point 1"]
    check_scene(driver, "a surface, a curve and a point", scene)
    unlabelled = driver.execute_script("""
        return [...document.querySelectorAll('#objects input, #objects button')].filter((e) =>
            !(e.labels && e.labels.length) && !e.getAttribute('aria-label') &&
            !e.textContent).map((e) => e.id)""")
    assert unlabelled == [], f"inputs without a label: {unlabelled}"
    # A second surface has colours of its own; removing the first renames it, its texts kept.
    add_object(driver, "surface")
    set_field(driver, 4, "fz", "-1")
    fields = dict(object_fields(driver))
    assert fields["Object4-front"] != fields["Object1-front"], fields
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "Object1-remove").click()
    drawn_after(driver, count)
    assert object_names(driver) == ["curve 1", "point 1", "surface 2"]
    assert driver.execute_script("return document.activeElement.id") == "Object1-remove"
    scene = scene[1:] + [("surface", {"fz": "-1", "front": fields["Object4-front"],
                                      "back": fields["Object4-back"]})]
    check_scene(driver, "after a removal", scene)
    # Start samples anew, a new view reuses the samplings: the same scene either way.
    click_start(driver)
    check_scene(driver, "Start", scene)
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "picture").send_keys(Keys.ARROW_LEFT)
    drawn_after(driver, count)
    check_scene(driver, "a new view", scene)
    # Every object hidden: the panel's surface alone, today's picture byte for byte.
    for number in (1, 2, 3):
        set_field(driver, number, "visible", False)
    check_same_as_renderer(driver, "every object hidden")


def test_exact_hiding_and_axes_from_the_options_row(driver, url):
    open_page(driver, url)
    add_object(driver, "surface")
    plane = {"fx": "6*r", "fy": "6*s", "fz": "1", "grid": "8x8"}
    for name, text in plane.items():
        set_field(driver, 1, name, text)
    scene = [("surface", plane)]
    order = canvas_rgb(driver)
    hiding = Select(driver.find_element(By.ID, "Hiding"))
    assert [option.text for option in hiding.options] == ["order", "exact"]
    count = driver.execute_script(DRAWINGS)
    hiding.select_by_value("exact")
    drawn_after(driver, count)
    check_scene(driver, "exact hiding", scene, ["--hiding", "exact"])
    assert canvas_rgb(driver) != order, "the plane crossing the torus is hidden alike"
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "Axes").click()
    drawn_after(driver, count)
    options = ["--hiding", "exact", "--axes"]
    check_scene(driver, "exact hiding and axes", scene, options)
    # The saved SVG and the 3D file hold the same scene.
    clear_downloads()
    texts = page_texts(driver)
    for button, name in (("SaveSvg", "linpersp.svg"), ("SaveOBJ", "surface.obj")):
        driver.find_element(By.ID, button).click()
        native = native_scene_file(name, texts, [*options, *object_options(scene)])
        assert downloaded(name) == native, f"{name} differs from the native drawing's"
    count = driver.execute_script(DRAWINGS)
    hiding.select_by_value("order")
    drawn_after(driver, count)
    check_scene(driver, "order hiding and axes", scene, ["--axes"])


def test_bad_or_hostile_object_texts_show_their_message_and_select_it(driver, url):
    open_page(driver, url)
    for kind in ("surface", "curve", "point"):
        add_object(driver, kind)
    good = dict(object_fields(driver))
    markup = '<img src=x onerror="window.pwned=1">'
    grid = "not a grid: '0x5' (RxS, each side a whole number from 1 to 1000)"
    colour = "not a colour the drawing can fill with: '#fefefe' (it marks the triangles' outlines)"
    # object, field, text, message, and whether it is drawn (a refused value draws nothing).
    cases = [
        (1, "fx", "sin(r", "surface 2, x(r,s): Chybny vyraz", True),
        (1, "r1", "2,5x", "surface 2, r1: Chybne cislo", True),
        (1, "fy", markup, "surface 2, y(r,s): Chybny vyraz", True),
        (2, "fz", "r/0", "curve 1, z(r): Dělení nulou", True),
        (3, "y", "javascript:alert(1)", "point 1, y: Chybny vyraz", True),
        (1, "grid", "0x5", f"surface 2, grid: {grid}", False),
        (2, "steps", "<b>0</b>", "curve 1, steps: not a number of steps: '<b>0</b>' "
                                 "(a whole number from 1 to 100000)", False),
        (1, "front", "#fefefe", f"surface 2, front: {colour}", False),
    ]
    background = bytes([255, 255, 230]) * (500 * 500)
    for number, name, text, expected, drawn in cases:
        field = f"Object{number}-{name}"
        before = canvas_rgb(driver)
        count = driver.execute_script(DRAWINGS)
        if name == "fx":
            type_into(driver, field, text)  # the keys of a user
        else:
            set_field(driver, number, name, text, draws=False)
        wait_for(driver, f"return document.getElementById('message').textContent === {expected!r}")
        focused = driver.execute_script("""
            const e = document.activeElement;
            return [e.id, e.type === 'text' ? e.selectionEnd - e.selectionStart : null]""")
        assert focused == [field, len(text) if name != "front" else None], (expected, focused)
        assert driver.execute_script("return window.pwned === undefined")
        assert driver.execute_script(
            "return document.querySelectorAll('img, #message *, #ObjectList b').length") == 0
        if drawn:
            drawn_after(driver, count)
            assert canvas_rgb(driver) == background, f"{expected}: the picture is not cleared"
        else:
            time.sleep(0.2)
            assert driver.execute_script(DRAWINGS) == count, f"{expected}: something was drawn"
            assert canvas_rgb(driver) == before
        set_field(driver, number, name, good[field])
        assert message(driver) == "", message(driver)
    check_scene(driver, "mended", [("surface", {}), ("curve", {}), ("point", {})])


def test_link_with_objects_gives_the_same_canvas_in_a_fresh_page(driver, url):
    open_page(driver, url)
    scene = [
        ("surface", {"fz": "r*s", "front": "#3366cc"}),
        ("curve", {"fx": "2*cos(r)", "fy": "2*sin(r)", "r2": "6.2832"}),
        ("point", {"x": "1", "z": "2"}),
        # Hidden, so that its texts draw nothing and give no message.
        ("surface", {"visible": False, "fx": '<img src=x onerror="window.pwned=1">',
                     "fy": "javascript:alert(1)", "fz": "r&s=%41#x;y"}),
    ]
    for number, (kind, fields) in enumerate(scene, 1):
        add_object(driver, kind)
        for name, text in fields.items():
            set_field(driver, number, name, text)
    count = driver.execute_script(DRAWINGS)
    Select(driver.find_element(By.ID, "Hiding")).select_by_value("exact")
    drawn_after(driver, count)
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "Axes").click()
    drawn_after(driver, count)
    assert message(driver) == "", message(driver)
    before, fields, names = canvas_rgb(driver), object_fields(driver), object_names(driver)
    driver.find_element(By.ID, "CopyLink").click()
    link = wait_for(driver, "return document.getElementById('LinkText').value")
    open_page(driver, link)
    assert message(driver) == "", message(driver)
    assert object_names(driver) == names and object_fields(driver) == fields, object_fields(driver)
    assert choices_shown(driver)[:5] == ["80x20", "", "every-edge", "", False]
    assert driver.execute_script(
        "return [document.getElementById('Hiding').value, document.getElementById('Axes').checked]"
    ) == ["exact", True]
    assert canvas_rgb(driver) == before, "the link's page draws another picture"
    assert driver.execute_script("return window.pwned === undefined")
    assert driver.execute_script("return document.querySelectorAll('img').length") == 0
    driver.find_element(By.ID, "CopyLink").click()
    wait_for(driver, "return document.getElementById('LinkText').value")
    assert driver.find_element(By.ID, "LinkText").get_attribute("value") == link


def test_scene_file_with_objects_opens_and_saves_them(driver, url):
    open_page(driver, url)
    choose_scene_file(driver, "fz = 2*sin(s)\nhiding = exact\naxes = on\n\n[surface]\nfz = 1\n"
                              "front = #2040c0\n\n[point]\nx = 5\nsize = 10\n")
    assert message(driver) == "", message(driver)
    assert object_names(driver) == ["surface 2", "point 1"]
    scene = [("surface", {"fz": "1", "front": "#2040c0"}), ("point", {"x": "5", "size": "10"})]
    check_scene(driver, "a scene file with objects", scene, ["--hiding", "exact", "--axes"])
    fields = object_fields(driver)
    clear_downloads()
    driver.find_element(By.ID, "SaveScene").click()
    saved = downloaded("linpersp.scene").decode()
    assert "hiding = exact\naxes = on\n" in saved and "\n[surface]\n" in saved \
        and "\n[point]\n" in saved, saved
    # Opened again, the saved file gives every field back.
    open_page(driver, url)
    choose_scene_file(driver, saved)
    assert object_fields(driver) == fields, object_fields(driver)


def test_a_scene_adds_at_most_15_objects(driver, url):
    open_page(driver, url)
    kinds = ["surface", "curve", "point"] * 5
    for kind in kinds:
        driver.find_element(By.ID, f"Add{kind.capitalize()}").click()
    time.sleep(0.3)
    wait_for(driver, IDLE)
    expected = [f"{kind} {k // 3 + (2 if kind == 'surface' else 1)}" for k, kind in enumerate(kinds)]
    assert object_names(driver) == expected, object_names(driver)
    state = "return [...document.querySelectorAll('#AddObjects button')].map((b) => b.disabled)"
    assert driver.execute_script(state) == [True, True, True]
    assert driver.find_element(By.ID, "ObjectsFull").text == "A scene adds at most 15 objects."
    check_scene(driver, "15 objects", [(kind, {}) for kind in kinds])
    # A scene file of 16 is refused, the objects kept.
    choose_scene_file(driver, "[point]\nx = 1\n" * 16,
                      "return document.getElementById('message').textContent.includes('15')")
    assert object_names(driver) == expected
    # Long formulas in all 15 make a scene too large for a link: none is made.
    driver.execute_script("""
        for (const input of document.querySelectorAll('#ObjectList input[type=text]'))
            if (/-(fx|fy|fz|x|y|z)$/.test(input.id)) input.value = 'r+'.repeat(200) + 'r';""")
    driver.find_element(By.ID, "CopyLink").click()
    wait_for(driver, "return document.getElementById('message').textContent === "
                     "'The scene is too large for a link (more than 16 KB): save it as a scene file.'")
    assert driver.execute_script("return document.getElementById('link').hidden")
    # One removed, one may be added again.
    driver.find_element(By.ID, "Object15-remove").click()
    assert driver.execute_script(state) == [False, False, False]
    assert not driver.find_element(By.ID, "ObjectsFull").is_displayed()


# A fresh instance of the page's module, its calls on plain bytes: set(text) hands a list of
# objects to lp_set_objects and gives [its outcome, its result, the objects then held].
BINDING = """
const done = arguments[arguments.length - 1];
const mutations = arguments[0];
createLinpersp().then((core) => {
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    const result = () => {
        const pointer = core._lp_result();
        return decoder.decode(core.HEAPU8.subarray(pointer, pointer + core._lp_result_length()));
    };
    const objects = () => (core._lp_objects(), result());
    const set = (bytes) => {
        const pointer = core._malloc(bytes.length + 1);
        core.HEAPU8.set(bytes, pointer);
        const outcome = core._lp_set_objects(pointer, bytes.length);
        core._free(pointer);
        return [outcome, result(), objects()];
    };
    const item = (text) => `${encoder.encode(text).length}:${text}`;
    const point = (x) => ['point', '6', x, '0', '0', '#ff0000', '6', 'on'].map(item).join('');
    const good = point('1') + point('é');
    const out = {good: set(encoder.encode(good)), cases: {}};
    for (const text of arguments[1]) {
        out.cases[text.slice(0, 60)] = set(encoder.encode(text.replaceAll('{good}', good)
            .replaceAll('{point}', point('1'))));
        set(encoder.encode(good));
    }
    out.kinds = [-1, 3].map((kind) => [core._lp_add_object(kind), result(), objects()]);
    core._lp_remove_object(-1);
    core._lp_remove_object(99);
    out.removed = objects();
    // Lists a byte away from a good one (changed, dropped or added): each taken or refused.
    const bytes = encoder.encode(good);
    let seed = 12345;
    const random = (n) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    out.odd = [];
    for (let k = 0; k < mutations; ++k) {
        const at = random(bytes.length);
        const changed = [...bytes];
        const what = random(3);
        if (what === 0) changed[at] = random(256);
        else if (what === 1) changed.splice(at, 1);
        else changed.splice(at, 0, random(256));
        const [outcome, reason, held] = set(new Uint8Array(changed));
        JSON.parse(held);
        if (!(outcome === 1 || (outcome === 0 && reason))) out.odd.push([changed, outcome, reason]);
    }
    done(out);
}).catch((error) => done({error: String(error)}));
"""


def test_the_binding_refuses_malformed_lists_of_objects(driver, url):
    open_page(driver, url)
    malformed = "The list of objects is malformed."
    cases = {
        "5:point": malformed,
        "5:point1:6" + "1:0" * 5: malformed,
        "{point}junk": malformed,
        "{point}9999999999:x": malformed,
        "-1:x": malformed,
        "99999:point": malformed,
        "4:cube1:0": "There is no kind of object named 'cube'.",
        "5:Point1:6": "There is no kind of object named 'Point'.",
        "5:point2:12" + "1:0" * 12: "A point has 6 fields, not '12'.",
        "{good}" * 8: "A scene adds at most 15 objects.",
    }
    out = driver.execute_async_script(BINDING, 2000, list(cases))
    assert "error" not in out, out
    held = out["good"][2]
    assert out["good"][:2] == [1, ""] and '"name":"point 2","texts":["é",' in held, out["good"]
    for text, reason in cases.items():
        assert out["cases"][text[:60]] == [0, reason, held], (text, out["cases"][text[:60]])
    assert out["kinds"] == [[0, "There is no such kind of object.", held]] * 2, out["kinds"]
    assert out["removed"] == held
    assert out["odd"] == [], out["odd"][:3]
    # The empty list: no objects.
    assert driver.execute_async_script(BINDING, 0, [""])["cases"][""][:3] == [1, "", "[]"]


# ---- Every screen, the embed, and the page kept offline ----------------------------------------

# The picture's place and size: its content box in CSS pixels, the canvas's pixels, the ratio,
# and whether anything scrolls sideways or cuts the picture off, with it scrolled into view.
PICTURE_LAYOUT = """
    const canvas = document.getElementById('picture');
    canvas.scrollIntoView({block: 'nearest', inline: 'nearest'});
    const style = getComputedStyle(canvas);
    const box = canvas.getBoundingClientRect();
    const root = document.documentElement;
    const sides = (a, b) => parseFloat(style[a]) + parseFloat(style[b]);
    return {
        ratio: devicePixelRatio, pixels: [canvas.width, canvas.height],
        css: [box.width - sides('borderLeftWidth', 'borderRightWidth'),
              box.height - sides('borderTopWidth', 'borderBottomWidth')],
        screen: root.clientWidth, sideways: root.scrollWidth > root.clientWidth,
        seen: box.left >= 0 && box.right <= root.clientWidth && box.top >= 0 &&
              box.bottom <= innerHeight + 1,
    };"""


def emulate(driver, width, height, scale, mobile=False):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})


def check_sharp_and_whole(driver, what):
    """The picture is seen whole, nothing scrolls sideways, and each of its pixels is one of the
    screen's: the canvas's size is its box's in device pixels."""
    layout = driver.execute_script(PICTURE_LAYOUT)
    assert not layout["sideways"] and layout["seen"], (what, layout)
    for pixels, css in zip(layout["pixels"], layout["css"]):
        assert abs(pixels - css * layout["ratio"]) < 1, (what, "scaled by the browser", layout)
    return layout


def test_the_picture_is_sharp_and_whole_on_every_screen(driver, url):
    try:
        # A wide screen at one, two and three device pixels per CSS pixel: 500 CSS pixels a
        # side, drawn anew when the ratio changes, once.
        emulate(driver, 1200, 900, 1)
        open_page(driver, url)
        for scale in (1, 2, 3):
            count = driver.execute_script(DRAWINGS)
            if scale > 1:
                # The headless browser tells a page of an emulated ratio with a new width
                # only; the picture's box stays 500 CSS pixels a side.
                emulate(driver, 1200 + scale, 900, scale)
                wait_for(driver, f"return document.getElementById('picture').width === {500 * scale}")
                drawn_after(driver, count)
                time.sleep(0.3)
                assert driver.execute_script(DRAWINGS) == count + 1, "more than one drawing"
            layout = check_sharp_and_whole(driver, f"at {scale}")
            assert layout["css"] == [500, 500] and layout["pixels"] == [500 * scale] * 2, layout
            check_same_as_renderer(driver, f"at {scale} device pixels per CSS pixel")
        # A drag keeps its feel in CSS pixels: half a degree a pixel, as at one.
        count = driver.execute_script(DRAWINGS)
        canvas = driver.find_element(By.ID, "picture")
        ActionChains(driver).move_to_element(canvas).click_and_hold().move_by_offset(40, 0) \
            .release().perform()
        drawn_after(driver, count)
        time.sleep(0.3)
        wait_for(driver, IDLE)
        assert page_texts(driver)[11] == "10", page_texts(driver)
        check_same_as_renderer(driver, "turned at 3")
        # A narrower window: the picture takes the width there is, drawn anew at its size.
        count = driver.execute_script(DRAWINGS)
        emulate(driver, 430, 900, 2)
        wait_for(driver, "return document.getElementById('picture').width < 1000")
        drawn_after(driver, count)
        time.sleep(0.3)
        wait_for(driver, IDLE)
        assert driver.execute_script(DRAWINGS) <= count + 2, "a storm of drawings"
        layout = check_sharp_and_whole(driver, "a narrower window")
        assert layout["css"][0] < 430, layout
        check_same_as_renderer(driver, "in a narrower window")
        # A phone: the picture as wide as the screen, a move as far as the pointer went.
        emulate(driver, 390, 844, 3, mobile=True)
        open_page(driver, url)
        layout = check_sharp_and_whole(driver, "a phone")
        assert layout["css"][0] >= layout["screen"] - 20 and layout["css"][0] == layout["css"][1], layout
        check_same_as_renderer(driver, "on a phone")
        count = driver.execute_script(DRAWINGS)
        driver.execute_script("""
            const canvas = document.getElementById('picture');
            const box = canvas.getBoundingClientRect();
            const at = (type, x) => canvas.dispatchEvent(new PointerEvent(type, {pointerId: 7,
                clientX: box.left + x, clientY: box.top + 50, shiftKey: true, bubbles: true}));
            at('pointerdown', 50); at('pointermove', 50 + box.width / 4); at('pointerup', 50 + box.width / 4);""")
        drawn_after(driver, count)
        x1, x2 = (float(text) for text in page_texts(driver)[:2])
        assert abs(x1 + 7 + 14 / 4) < 0.05 and abs(x2 - 7 + 14 / 4) < 0.05, (x1, x2)
        check_same_as_renderer(driver, "moved on a phone")
    finally:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def frame_state(driver):
    """In the frame: its drawings so far, whether one is under way, and its message."""
    return driver.execute_script("""
        return [performance.getEntriesByName('linpersp:draw').length,
                document.getElementById('picture').classList.contains('busy'),
                document.getElementById('message').textContent]""")


def embed_drawn_after(driver, count):
    wait_for(driver, f"return performance.getEntriesByName('linpersp:draw').length > {count}")


def test_embed_in_a_frame_draws_the_scene_and_opens_the_full_page(driver, url):
    open_page(driver, url + "#alpha=60&fz=r*s&fx=r&fy=s&r1=-2&r2=2&s1=-2&s2=2&distance=12"
                      "&grid=160x40&shade=on")
    add_object(driver, "point")
    set_field(driver, 1, "x", "1")
    texts, options, picture = page_texts(driver), page_scene_options(driver), canvas_rgb(driver)
    driver.find_element(By.ID, "CopyLink").click()
    link = wait_for(driver, "return document.getElementById('LinkText').value")
    driver.find_element(By.ID, "CopyEmbed").click()
    snippet = wait_for(driver, "return document.getElementById('EmbedText').value")
    assert snippet.startswith('<iframe src="') and snippet.endswith(
        '" width="500" height="500" title="Lin. Perspective" loading="lazy"></iframe>'), snippet
    source = snippet.split('"')[1].replace("&amp;", "&")
    assert source == link.replace("index.html#", "embed.html#"), (source, link)
    with tempfile.TemporaryDirectory() as folder:
        # The snippet as copied, a wider frame, and one too small for a picture, in another
        # server's page.
        wide = f'<iframe id="wide" src="{source.replace("&", "&amp;")}" width="640" height="360"></iframe>'
        small = wide.replace('"wide"', '"small"').replace("640", "100").replace("360", "60")
        same = snippet.replace('loading="lazy"', 'id="same"')
        with open(os.path.join(folder, "index.html"), "w") as host:
            host.write(f"<!DOCTYPE html><title>host</title>{same}<br>{wide}<br>{small}")
        driver.get(serve(folder))
        for frame, size in (("same", (500, 500)), ("wide", (640, 360))):
            driver.switch_to.frame(driver.find_element(By.ID, frame))
            embed_drawn_after(driver, 0)
            wait_for(driver, "return !document.getElementById('picture').classList.contains('busy')")
            assert driver.execute_script(
                "return performance.getEntriesByName('linpersp:first-picture').length") == 1
            assert frame_state(driver)[2] == "", frame_state(driver)
            assert canvas_size(driver) == size, canvas_size(driver)
            check_sharp_and_whole(driver, frame)
            expected = picture if frame == "same" else native_rgb(texts, options, size=size)
            assert canvas_rgb(driver) == expected, f"the {frame} frame draws another picture"
            full = driver.find_element(By.ID, "FullPage").get_attribute("href")
            assert full == link, (full, link)
            driver.switch_to.default_content()
        # A turn in the wide frame: drawn at its size, and the full page's link follows.
        driver.switch_to.frame(driver.find_element(By.ID, "wide"))
        count = frame_state(driver)[0]
        driver.find_element(By.ID, "picture").send_keys(Keys.ARROW_UP)
        embed_drawn_after(driver, count)
        full = driver.find_element(By.ID, "FullPage").get_attribute("href")
        assert "beta=20" in full, full
        turned = [*texts[:12], "20", texts[13]]
        assert canvas_rgb(driver) == native_rgb(turned, options, size=(640, 360)), "turned"
        # Two moves down the frame follow the pointer: 36 of its 360 CSS pixels each, a tenth
        # of the drawn window's height, which is 360/640 of its width.
        count = frame_state(driver)[0]
        driver.execute_script("""
            const canvas = document.getElementById('picture');
            const at = (type, y) => canvas.dispatchEvent(new PointerEvent(type, {pointerId: 7,
                clientX: 100, clientY: y, shiftKey: true, bubbles: true}));
            for (const y of [100, 200]) {
                at('pointerdown', y); at('pointermove', y + 36); at('pointerup', y + 36);
            }""")
        embed_drawn_after(driver, count + 1)
        wait_for(driver, "return !document.getElementById('picture').classList.contains('busy')")
        fragment = urllib.parse.parse_qs(urllib.parse.urlsplit(
            driver.find_element(By.ID, "FullPage").get_attribute("href")).fragment)
        moved = [fragment.get(option, [text])[0] for option, text in zip(OPTIONS, turned)]
        assert abs(float(moved[2]) - (-6.5 + 2 * 14 * 36 / 640)) < 0.03, moved
        assert canvas_rgb(driver) == native_rgb(moved, options, size=(640, 360)), "moved"
        # A zoom keeps the middle of the frame where it was.
        def middle(texts):
            x1, x2, y1 = (float(text) for text in texts[:3])
            return (x1 + x2) / 2, y1 + (x2 - x1) * 360 / 640 / 2
        count = frame_state(driver)[0]
        driver.find_element(By.ID, "picture").send_keys("+")
        embed_drawn_after(driver, count)
        fragment = urllib.parse.parse_qs(urllib.parse.urlsplit(
            driver.find_element(By.ID, "FullPage").get_attribute("href")).fragment)
        zoomed = [fragment.get(option, [text])[0] for option, text in zip(OPTIONS, moved)]
        assert float(zoomed[1]) - float(zoomed[0]) < 13, zoomed
        for before, after in zip(middle(moved), middle(zoomed)):
            assert abs(before - after) < 0.02, (moved, zoomed)
        driver.switch_to.default_content()
        driver.switch_to.frame(driver.find_element(By.ID, "small"))
        shown = driver.execute_script("""
            const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
            const root = document.documentElement;
            return [shown('picture'), shown('small'), shown('FullPage'),
                    root.scrollWidth <= root.clientWidth]""")
        assert shown == [False, True, True, True], shown
        assert driver.find_element(By.ID, "small").text == "The frame is too small for the picture."
        driver.switch_to.default_content()


def test_hostile_links_in_the_embed_are_refused_as_in_the_page(driver, url):
    embed = url.replace("index.html", "embed.html")
    markup = '<img src=x onerror="window.pwned=1"><script>window.pwned=2</script>'
    defaults = ["-7", "7", "-6.5", "7.5", "0", "6.28", "3.14", "6.28", "sin(r)*(4+2*cos(s))",
                "cos(r)*(4+2*cos(s))", "2*sin(s)", "30", "25", "15"]
    cases = [
        ("fx=" + urllib.parse.quote(markup, safe=""), "Chybny vyraz"),
        ("fx=" + "r" * (1 << 20), "The link's scene was not opened: it is longer than 16 KB."),
        ("fx=sin%E0%A4%2", "broken %-escape"),
        ("alpha=60&grid=0x5", "the link's grid is not a grid: '0x5'"),
    ]
    for fragment, refusal in cases:
        driver.get("about:blank")
        driver.get(f"{embed}#{fragment}")
        embed_drawn_after(driver, 0)
        assert refusal in frame_state(driver)[2], (fragment[:40], frame_state(driver))
        assert driver.execute_script("return window.pwned === undefined"), fragment[:40]
        assert driver.execute_script("return document.querySelectorAll('img, #message *').length") == 0
        if fragment.startswith("fx=%3C"):
            continue  # drawn, and stopped by its formula
        # Refused: the default scene, at the window's size.
        size = canvas_size(driver)
        assert canvas_rgb(driver) == native_rgb(defaults, size=size), f"after {fragment[:30]}"


class StoppableSite:
    """The site served on a port of its own, until stopped: the network cut off."""

    def __init__(self, folder):
        handler = functools.partial(support.QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/index.html"

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


# The service worker's caches, once it is active.
CACHES = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then(() => caches.keys()).then(done, (error) => done(String(error)));"""


def kept_files(site):
    with open(os.path.join(site, "service-worker.js")) as worker:
        text = worker.read()
    return json.loads(text.split("const SiteFiles = ", 1)[1].split(";", 1)[0])


def test_the_page_is_kept_for_use_without_network_and_updated(driver, url):
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        shutil.copytree(SITE, site)
        served = StoppableSite(site)
        try:
            open_page(driver, served.url)
            first = driver.execute_async_script(CACHES)
            assert len(first) == 1 and first[0].startswith("linpersp-"), first
            assert driver.execute_script(
                "return document.querySelector('link[rel=manifest]').href.endsWith('manifest.webmanifest')")
            errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
            assert errors["installabilityErrors"] == [], errors
            # An update: a changed page and its new worker, whose cache takes the old one's
            # place; from then on the new page is served, with and without the network.
            index = os.path.join(site, "index.html")
            with open(index) as page:
                changed = page.read().replace("<title>Lin. Perspective</title>",
                                              "<title>Lin. Perspective, updated</title>")
            with open(index, "w") as page:
                page.write(changed)
            template = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "web", "page", "service-worker.js")
            subprocess.run([sys.executable, os.path.join(os.path.dirname(template), "..", "site_cache.py"),
                            site, template, os.path.join(site, "service-worker.js"),
                            *kept_files(site)], check=True)
            open_page(driver, served.url)
            assert driver.title == "Lin. Perspective, updated", driver.title
            wait_for(driver, f"""return caches.keys().then((names) =>
                names.length === 1 && names[0] !== {first[0]!r})""")
        finally:
            served.stop()
        open_page(driver, served.url)
        assert driver.title == "Lin. Perspective, updated", "a stale page without network"
        check_same_as_renderer(driver, "without network")
        count = driver.execute_script(DRAWINGS)
        driver.find_element(By.ID, "picture").send_keys(Keys.ARROW_UP)
        drawn_after(driver, count)
        check_same_as_renderer(driver, "turned without network")
    # From disk: no manifest and no worker.
    open_page(driver, "file://" + os.path.abspath(os.path.join(SITE, "index.html")))
    time.sleep(0.2)
    assert driver.execute_script("return document.querySelector('link[rel=manifest]') === null && "
                                 "!(navigator.serviceWorker && navigator.serviceWorker.controller)")


# ---- Parameters ----------------------------------------------------------------------------

# The default torus with its tube's radius a parameter t, and the same at t = 2 (the default).
TUBE_FORMULAS = {"fx": "sin(r)*(4+t*cos(s))", "fy": "cos(r)*(4+t*cos(s))", "fz": "t*sin(s)"}


def tube_fragment(parameter):
    return "&".join(f"{name}={urllib.parse.quote(text, safe='*()')}"
                    for name, text in TUBE_FORMULAS.items()) + f"&param={parameter}"


def test_link_with_parameters_draws_the_renderers_picture_in_a_fresh_page(driver, url):
    open_page(driver, f"{url}#{tube_fragment('t:1.25:0:4:0.25')}")
    assert message(driver) == "", message(driver)
    check_same_as_renderer(driver, "a link with t = 1.25", ["--param", "t=1.25:0:4"])
    # Not the default torus: the value reached the drawing.
    assert canvas_rgb(driver) != native_rgb(page_texts(driver), ["--param", "t=2:0:4"])
    before = canvas_rgb(driver)
    driver.find_element(By.ID, "CopyLink").click()
    link = wait_for(driver, "return document.getElementById('LinkText').value")
    assert urllib.parse.unquote(urllib.parse.urlsplit(link).fragment).endswith(
        "&param=t:1.25:0:4:0.25"), link
    # The files the worker writes draw the parameter as well.
    clear_downloads()
    for name, button in (("linpersp.svg", "SaveSvg"), ("surface.obj", "SaveOBJ")):
        driver.find_element(By.ID, button).click()
        assert downloaded(name) == native_scene_file(
            name, page_texts(driver), ["--param", "t=1.25:0:4"]), f"{name} at t = 1.25"
    driver.get("about:blank")
    open_page(driver, link)
    assert message(driver) == "" and canvas_rgb(driver) == before, message(driver)
    # A refused parameter refuses the link, and the page draws its defaults.
    open_page(driver, f"{url}#{tube_fragment('t:5:0:4')}")
    assert message(driver) == ("The link's scene was not opened: the link's param 't:5:0:4': "
                               "the value 5 is outside 0 to 4."), message(driver)
    assert page_texts(driver)[8] == "sin(r)*(4+2*cos(s))" and not parameter_options(driver)


def test_scene_file_with_parameters_draws_and_saves_them(driver, url):
    open_page(driver, url)
    choose_scene_file(driver, "".join(f"{name} = {text}\n" for name, text in TUBE_FORMULAS.items()) +
                      "param = t 0.5 0 4\nparam = K 1 -1 1 0.5\n\n[point]\nx = K*5\n")
    assert message(driver) == "", message(driver)
    check_scene(driver, "a scene file with parameters", [("point", {"x": "K*5"})],
                ["--param", "t=0.5:0:4", "--param", "K=1:-1:1"])
    clear_downloads()
    driver.find_element(By.ID, "SaveScene").click()
    saved = downloaded("linpersp.scene").decode()
    assert "\nparam = t 0.5 0 4\nparam = K 1 -1 1 0.5\n\n[point]\n" in saved, saved


def parameter_rows(driver):
    """Every parameter's row as [name, slider's min, max, step and value, the value's field]."""
    return driver.execute_script("""
        return [...document.querySelectorAll('#ParameterList .parameter')].map((row) => {
            const range = row.querySelector('input[type=range]');
            return [range.labels[0].textContent, range.min, range.max, range.step, range.value,
                    row.querySelector('input[type=text]').value];
        })""")


def test_slider_moved_by_keys_draws_the_renderers_picture(driver, url):
    open_page(driver, f"{url}#{tube_fragment('t:1:0:4:0.5')}&param=k:0:-1:1")
    # The step, or a hundredth of the range.
    assert parameter_rows(driver) == [["t", "0", "4", "0.5", "1", "1"],
                                      ["k", "-1", "1", "0.02", "0", "0"]], parameter_rows(driver)
    slider = driver.find_element(By.ID, "Parameter1-range")
    assert driver.execute_script("return arguments[0].labels[0].textContent", slider) == "t"
    for keys, value in [([Keys.ARROW_RIGHT], "1.5"), ([Keys.END], "4"), ([Keys.HOME], "0"),
                        # Keys faster than the drawings: the newest value is drawn last.
                        ([Keys.ARROW_UP] * 5, "2.5"), ([Keys.PAGE_DOWN], None)]:
        count = driver.execute_script(DRAWINGS)
        slider.send_keys(*keys)
        drawn_after(driver, count)
        shown = driver.find_element(By.ID, "Parameter1-value").get_attribute("value")
        assert value is None or shown == value, (keys, shown)
        assert slider.get_attribute("value") == shown and message(driver) == ""
        check_same_as_renderer(driver, f"the slider at t = {shown}",
                               ["--param", f"t={shown}:0:4", "--param", "k=0:-1:1"])
    assert shown != "2.5", "Page Down moves the slider"
    # A press near the slider's left end moves it there, as a drag does.
    count = driver.execute_script(DRAWINGS)
    ActionChains(driver).move_to_element_with_offset(slider, -slider.size["width"] // 2 + 1, 0) \
        .click().perform()
    drawn_after(driver, count)
    assert slider.get_attribute("value") == "0", slider.get_attribute("value")
    check_same_as_renderer(driver, "the slider pressed at its left end",
                           ["--param", "t=0:0:4", "--param", "k=0:-1:1"])
    shown = "0"
    driver.find_element(By.ID, "CopyLink").click()
    link = wait_for(driver, "return document.getElementById('LinkText').value")
    assert f"param=t:{shown}:0:4:0.5" in urllib.parse.unquote(link), link


def test_typed_parameter_values_and_names_are_checked(driver, url):
    open_page(driver, f"{url}#{tube_fragment('t:1:0:4')}")
    count = driver.execute_script(DRAWINGS)
    field = driver.find_element(By.ID, "Parameter1-value")
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys("3", Keys.ENTER)
    drawn_after(driver, count)
    assert parameter_rows(driver)[0][4:] == ["3", "3"], parameter_rows(driver)
    check_same_as_renderer(driver, "t typed as 3", ["--param", "t=3:0:4"])
    before = canvas_rgb(driver)
    # A value out of range or not a number: the message, and the old value stays.
    for text, leave, expected in [("9", Keys.ENTER, "t: the value 9 is outside 0 to 4"),
                                  ("1,5", Keys.TAB, "t: not a number: '1,5'"),
                                  (Keys.BACKSPACE, Keys.ENTER, "t: not a number: ''")]:
        count = driver.execute_script(DRAWINGS)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text, leave)
        wait_for(driver, f"return document.getElementById('message').textContent === {expected!r}")
        assert parameter_rows(driver)[0][4:] == ["3", "3"], (text, parameter_rows(driver))
        time.sleep(0.3)
        assert driver.execute_script(DRAWINGS) == count and canvas_rgb(driver) == before, text
        assert parameter_options(driver) == ["--param", "t=3:0:4"]
    # A new parameter whose name, numbers or place the core refuses: its message, as text.
    markup = '<img src=x onerror="window.pwned=1">'
    for name, low, high, value, expected in [
            ("sin", "0", "1", "0", "'sin' is a function's name"),
            ("r", "0", "1", "0", "'r' is the formulas' own (r, s and pi cannot be parameters)"),
            (markup, "0", "1", "0", "not a parameter's name (a letter, then letters or digits)"),
            ("", "0", "1", "0", "a parameter needs a name"),
            ("T", "0", "1", "0", "T is declared twice"),
            ("k", "0", "1", "2", "k: the value 2 is outside 0 to 1"),
            ("k", "1", "0", "0.5", "k: the minimum 1 is more than the maximum 0"),
            ("k", "0", "x", "0", "k: not a number: 'x'")]:
        for id_, text in [("Name", name), ("Min", low), ("Max", high), ("Value", value)]:
            set_text(driver, f"NewParameter{id_}", text)
        driver.find_element(By.ID, "AddParameterButton").click()
        wait_for(driver, f"return document.getElementById('message').textContent === {expected!r}")
        assert len(parameter_rows(driver)) == 1 and parameter_options(driver) == \
            ["--param", "t=3:0:4"], name
    assert driver.execute_script("return window.pwned === undefined")
    assert driver.execute_script("return document.querySelectorAll('img').length") == 0
    # At most eight.
    for name in "abcdefg":
        for id_, text in [("Name", name), ("Min", "0"), ("Max", "1"), ("Value", "0")]:
            set_text(driver, f"NewParameter{id_}", text)
        driver.find_element(By.ID, "NewParameterName").send_keys(Keys.ENTER)
    assert [row[0] for row in parameter_rows(driver)] == ["t", *"abcdefg"]
    set_text(driver, "NewParameterName", "h")
    driver.find_element(By.ID, "AddParameterButton").click()
    wait_for(driver, "return document.getElementById('message').textContent === "
             "'more than 8 parameters'")
    assert len(parameter_rows(driver)) == 8


def test_added_parameter_lets_a_formula_draw_and_removed_it_is_gone(driver, url):
    open_page(driver, url)
    set_text(driver, "EditRovZ", "h*sin(s)")
    click_start(driver)
    assert message(driver) == "Chybny vyraz", message(driver)
    for id_, text in [("Name", "h"), ("Min", "0"), ("Max", "2"), ("Value", "1")]:
        set_text(driver, f"NewParameter{id_}", text)
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "AddParameterButton").click()
    drawn_after(driver, count)
    assert message(driver) == "", message(driver)
    assert driver.execute_script("return document.activeElement.id") == "Parameter1-range"
    assert parameter_rows(driver) == [["h", "0", "2", "0.02", "1", "1"]], parameter_rows(driver)
    check_same_as_renderer(driver, "an added parameter", ["--param", "h=1:0:2"])
    clear_downloads()
    driver.find_element(By.ID, "SaveScene").click()
    assert "\nparam = h 1 0 2\n" in downloaded("linpersp.scene").decode()
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "Parameter1-remove").click()
    drawn_after(driver, count)
    assert parameter_rows(driver) == [] and message(driver) == "Chybny vyraz", message(driver)
    # The formula that names it no longer compiles, and is selected.
    assert driver.execute_script("return document.activeElement.id") == "EditRovZ"


def test_embed_of_a_scene_with_parameters_draws_them(driver, url):
    open_page(driver, f"{url}#{tube_fragment('t:1.5:0:4')}")
    texts, picture = page_texts(driver), canvas_rgb(driver)
    driver.find_element(By.ID, "CopyLink").click()
    link = wait_for(driver, "return document.getElementById('LinkText').value")
    driver.find_element(By.ID, "CopyEmbed").click()
    source = wait_for(driver, "return document.getElementById('EmbedText').value") \
        .split('"')[1].replace("&amp;", "&")
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "index.html"), "w") as host:
            host.write("<!DOCTYPE html><title>host</title>" + "".join(
                f'<iframe id="{name}" src="{source.replace("&", "&amp;")}" width="{width}" '
                f'height="{height}"></iframe>' for name, width, height in
                (("same", 500, 500), ("wide", 640, 360))))
        driver.get(serve(folder))
        for frame, size in (("same", (500, 500)), ("wide", (640, 360))):
            driver.switch_to.frame(driver.find_element(By.ID, frame))
            embed_drawn_after(driver, 0)
            wait_for(driver, "return !document.getElementById('picture').classList.contains('busy')")
            assert frame_state(driver)[2] == "", frame_state(driver)
            expected = picture if frame == "same" else \
                native_rgb(texts, ["--param", "t=1.5:0:4"], size=size)
            assert canvas_rgb(driver) == expected, f"the {frame} frame draws another picture"
            assert driver.find_element(By.ID, "FullPage").get_attribute("href") == link
            driver.switch_to.default_content()


def test_the_binding_refuses_malformed_tables_of_parameters(driver, url):
    """The worker's copy of the table comes through lp_set_parameters: whatever it is handed, a
    table the core's checks refuse leaves the one it holds."""
    open_page(driver, url)

    def items(*texts):
        return "".join(f"{len(text.encode())}:{text}" for text in texts)

    good = items("t", "1", "0", "4", "0.5")
    malformed = "The list of parameters is malformed."
    cases = [
        (good[:-3], malformed),
        (items("t", "1", "0", "4"), malformed),
        ("99999:t", malformed),
        (items("t", "5", "0", "4", "0"), "the value 5 is outside 0 to 4"),
        (items("t", "1", "0", "4", "-1"), "the step must be more than 0"),
        (items("t", "x", "0", "4", "0"), "not a number: 'x'"),
        (items("sin", "1", "0", "4", "0"), "'sin' is a function's name"),
        (good + items("T", "1", "0", "4", "0"), "T is declared twice"),
        ("".join(items(f"p{k}", "0", "0", "1", "0") for k in range(9)), "more than 8 parameters"),
    ]
    out = driver.execute_script("""
        const set = (text) => {
            const taken = linperspCore.withBytes(new TextEncoder().encode(text), (pointer, length) =>
                linperspCore.module()._lp_set_parameters(pointer, length));
            return [taken, linperspCore.result(), linperspCore.parameters()];
        };
        return [set(arguments[0]), arguments[1].map(set)];""", good, [text for text, _ in cases])
    held = [{"name": "t", "value": "1", "min": "0", "max": "4", "step": "0.5", "slider": "0.5"}]
    assert out[0] == [1, "", held], out[0]
    for (text, reason), got in zip(cases, out[1]):
        assert got == [0, reason, held], (text, got)


def test_play_goes_from_min_to_max_and_back_and_pause_keeps_the_value(driver, url):
    open_page(driver, f"{url}#{tube_fragment('t:0:0:4')}&param=k:0:-1:1")
    assert driver.execute_script(
        "return [...document.getElementById('PlayParameter').options].map((o) => o.textContent)"
    ) == ["t", "k"]
    set_text(driver, "PlaySeconds", "0")
    driver.find_element(By.ID, "PlayButton").click()
    wait_for(driver, "return document.getElementById('message').textContent === "
             "\"The seconds to play: not a number more than 0: '0'\"")
    assert driver.find_element(By.ID, "PlayButton").text == "Play"
    set_text(driver, "PlaySeconds", "2")
    count = driver.execute_script(DRAWINGS)
    driver.find_element(By.ID, "PlayButton").click()
    assert driver.find_element(By.ID, "PlayButton").text == "Pause"
    # Sampled for a cycle and a half: up to the maximum, down again, and up.
    values, begun = [], time.time()
    while time.time() - begun < 3:
        values.append(float(driver.find_element(By.ID, "Parameter1-value").get_attribute("value")))
        time.sleep(0.05)
    top = next(k for k, value in enumerate(values) if value >= 3.6)
    bottom = values.index(min(values[top:]), top)
    assert values[bottom] <= 0.4 and max(values[bottom:]) >= 2, values
    assert all(a <= b for a, b in zip(values[:top], values[1:top])), values
    assert driver.execute_script(DRAWINGS) > count + 3, "each value is drawn, one at a time"
    driver.find_element(By.ID, "PlayButton").click()
    assert driver.find_element(By.ID, "PlayButton").text == "Play"
    wait_for(driver, IDLE)
    shown = driver.find_element(By.ID, "Parameter1-value").get_attribute("value")
    time.sleep(0.3)
    assert driver.find_element(By.ID, "Parameter1-value").get_attribute("value") == shown
    assert message(driver) == "", message(driver)
    check_same_as_renderer(driver, f"paused at t = {shown}",
                           ["--param", f"t={shown}:0:4", "--param", "k=0:-1:1"])
    # Esc pauses it too.
    driver.find_element(By.ID, "PlayButton").click()
    time.sleep(0.3)
    driver.find_element(By.ID, "PlayButton").send_keys(Keys.ESCAPE)
    assert driver.find_element(By.ID, "PlayButton").text == "Play"


def take_screenshot(driver, url):
    if not SCREENSHOT:
        return
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1200, "height": 660, "deviceScaleFactor": 1, "mobile": False})
    open_page(driver, url)
    driver.save_screenshot(SCREENSHOT)
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


# ---- Save animation ------------------------------------------------------------------------

def fill_animation(driver, **values):
    """The animation form's fields by name (From, To, Frames, Format) set as a user sets them."""
    for name, value in values.items():
        driver.execute_script("""
            const input = document.getElementById(arguments[0]);
            input.value = arguments[1];
            input.dispatchEvent(new Event('change'));""", f"Animation{name}", value)


def save_animation_and_wait(driver):
    driver.find_element(By.ID, "AnimationSave").click()
    wait_for(driver, "return !document.getElementById('AnimationSave').disabled")


def test_saved_animation_is_the_renderers_gif_and_stops_where_a_frame_fails(driver, url):
    open_page(driver, f"{url}#{tube_fragment('t:1.25:0:4:0.25')}")
    texts = page_texts(driver)
    driver.find_element(By.ID, "SaveAnimation").click()
    assert driver.execute_script("""
        const v = (id) => document.getElementById(id);
        return [v('AnimationForm').hidden, [...v('AnimationParameter').options].map((o) => o.text),
                v('AnimationFrom').value, v('AnimationTo').value, v('AnimationFrames').value]""") \
        == [False, ["t"], "0", "4", "20"]
    clear_downloads()
    fill_animation(driver, From="0.5", To="3", Frames="4")
    save_animation_and_wait(driver)
    expected = native_scene_file("x.gif", texts, ["--param", "t=1.25:0:4", "--animate", "t=0.5:3:4"])
    assert expected[:6] == b"GIF89a" and downloaded("linpersp.gif") == expected, \
        "the page's GIF differs from linpersp-render's"
    assert message(driver) == "", message(driver)
    # The form's values are checked by the core, and nothing is drawn for a refused one.
    for field, text, refusal in (
            ("Frames", "0", "FRAMES is not a number of frames from 1 to 1000: '0'"),
            ("Frames", "1001", "FRAMES is not a number of frames from 1 to 1000: '1001'"),
            ("From", "9", "t: the value 9 is outside 0 to 4"),
            ("To", "1,5", "TO is not a number: '1,5'")):
        fill_animation(driver, **{"From": "0", "To": "2", "Frames": "3", field: text})
        save_animation_and_wait(driver)
        wait_for(driver, f"return document.getElementById('message').textContent === {refusal!r}")
    # A frame whose formula fails stops the animation with the renderer's words, and gives no
    # file.
    clear_downloads()
    set_text(driver, "EditRovZ", "t*sin(s)/(t-1)")
    fill_animation(driver, From="0", To="2", Frames="3")
    save_animation_and_wait(driver)
    wait_for(driver, "return document.getElementById('message').textContent === "
                     "'frame 1 (t = 1): Dělení nulou'")
    time.sleep(0.3)
    assert os.listdir(DOWNLOADS) == [], os.listdir(DOWNLOADS)


def test_stop_ends_an_animation_and_a_webm_video_comes_out(driver, url):
    open_page(driver, f"{url}#{tube_fragment('t:1.25:0:4')}")
    driver.find_element(By.ID, "SaveAnimation").click()
    # Stop during a long GIF: nothing is saved, and the page draws again.
    clear_downloads()
    set_text(driver, "EditRovZ", SLOW)
    fill_animation(driver, Frames="1000")
    driver.find_element(By.ID, "AnimationSave").click()
    wait_for(driver, "return !document.getElementById('AnimationStop').hidden")
    time.sleep(0.5)
    driver.find_element(By.ID, "AnimationStop").click()
    wait_for(driver, "return !document.getElementById('AnimationSave').disabled")
    set_text(driver, "EditRovZ", TUBE_FORMULAS["fz"])
    click_start(driver)
    check_same_as_renderer(driver, "after a stopped animation", ["--param", "t=1.25:0:4"])
    assert os.listdir(DOWNLOADS) == [], os.listdir(DOWNLOADS)
    # A WebM video, from the browser's recorder: a blob of its type, not empty.
    driver.execute_script("""
        window.blobsMade = [];
        const make = URL.createObjectURL;
        URL.createObjectURL = (blob) => {
            window.blobsMade.push([blob.type, blob.size]);
            return make.call(URL, blob);
        };""")
    fill_animation(driver, From="0", To="4", Frames="5", Format="webm")
    save_animation_and_wait(driver)
    made = driver.execute_script("return window.blobsMade")
    assert len(made) == 1 and made[0][0].startswith("video/webm") and made[0][1] > 0, made
    assert len(downloaded("linpersp.webm")) == made[0][1]
    assert message(driver) == "", message(driver)


def main():
    url = serve(SITE)
    driver = browser()
    passed = failed = 0
    try:
        only = os.environ.get("PAGE_TEST_ONLY", "")
        checks = [value for name, value in globals().items()
                  if name.startswith("test_") and only in name]
        for check in checks:
            try:
                check(driver, url)
                print(f"ok: {check.__name__}", flush=True)
                passed += 1
            except Exception as error:  # a failed check, or the browser's own error
                print(f"FAILED: {check.__name__}: {error}", flush=True)
                traceback.print_exc(limit=3)
                failed += 1
        take_screenshot(driver, url)
        errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"
                  and "favicon" not in entry["message"]]
        if errors:
            print(f"FAILED: the browser reported errors: {errors[:3]}")
            failed += 1
        else:
            print("ok: no errors in the browser's console")
            passed += 1
    finally:
        driver.quit()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
