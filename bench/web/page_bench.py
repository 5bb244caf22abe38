#!/usr/bin/python3
"""The web page's speed in a real headless Chromium, with figures printed:
  - Start and a move (an arrow key): from the request to the picture shown, the page's own
    'linpersp:draw' measures, median of many;
  - the first picture after the page's request, served locally, the 'linpersp:first-picture'
    mark, median of several, beside a one-line page's script in the same setting: a newly
    started browser with a new profile, a running browser's new tab with its cache disabled,
    and the second visit (its files cached, and whether the browser kept the compiled code),
    also with V8 told to keep the compiled code at once; the timeline of the page's steps;
  - a drag of 100 pointer moves: pictures shown per second while it runs;
  - Start on finer grids, up to a million cells: the same measure, median of a few;
  - Start on a sphere and a plane that crosses it, 40 x 40 cells each, hidden exactly;
  - the page's transfer size, each file gzip-compressed.
Usage: page_bench.py SITE_FOLDER [RUNS]"""
import gzip
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from browser import DRAWINGS as COUNT, IDLE, browser, serve, wait_for  # noqa: E402

SITE = sys.argv[1]
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 30


def drawing_times(driver, action, runs=RUNS, warmup=3):
    """The duration of the drawing that action() asks for, runs times after warmup more."""
    durations = []
    for run in range(runs + warmup):
        count = driver.execute_script(COUNT)
        action()
        wait_for(driver, f"return performance.getEntriesByName('linpersp:draw').length > {count}",
                 poll=0.002)
        wait_for(driver, IDLE, poll=0.002)
        duration = driver.execute_script(
            "const e = performance.getEntriesByName('linpersp:draw'); return e[e.length - 1].duration")
        if run >= warmup:
            durations.append(duration)
    return durations


def fine_grid_times(driver):
    """Start on each finer grid, typed as the page's R × S: the grid and its durations."""
    def start():
        driver.execute_script("document.getElementById('Start').click()")

    times = []
    for grid, runs in (("160x40", 10), ("640x160", 5), ("1000x1000", 3)):
        count = driver.execute_script(COUNT)
        driver.execute_script("""
            document.getElementById('Grid').value = 'custom';
            const field = document.getElementById('GridCustom');
            field.value = arguments[0];
            field.dispatchEvent(new Event('change'));""", grid)
        wait_for(driver, f"return performance.getEntriesByName('linpersp:draw').length > {count}",
                 timeout=120)
        wait_for(driver, IDLE)
        times.append((grid, drawing_times(driver, start, runs, 1)))
    return times


def exact_scene_times(driver, url, runs=20):
    """Start on a sphere (the panel's surface) and a plane through it (an added surface), 1600
    cells each on 40 x 40 grids, hidden exactly, at 500 x 500: their durations."""
    driver.get(url)
    wait_for(driver, COUNT)
    wait_for(driver, IDLE)
    count = driver.execute_script(COUNT)
    driver.execute_script("""
        const set = (id, text) => { document.getElementById(id).value = text; };
        const texts = {EditX1: '-1.2', EditX2: '1.2', EditY1: '-1.2', EditY2: '1.20',
                       EditR1: '0', EditR2: '6.2832', EditS1: '0', EditS2: '3.1416',
                       EditRovX: 'sin(s)*cos(r)', EditRovY: 'sin(s)*sin(r)', EditRovZ: 'cos(s)',
                       EditAlfa: '30', EditBeta: '25', EditD: '6'};
        for (const [id, text] of Object.entries(texts)) set(id, text);
        document.getElementById('Grid').value = 'custom';
        set('GridCustom', '40x40');
        document.getElementById('Hiding').value = 'exact';
        document.getElementById('AddSurface').click();
        set('Object1-fx', '1.5*r');
        set('Object1-fy', '1.5*s');
        set('Object1-fz', '0.3');
        set('Object1-grid', '40x40');""")
    wait_for(driver, f"return performance.getEntriesByName('linpersp:draw').length > {count}")
    wait_for(driver, IDLE)
    durations = drawing_times(driver, lambda: driver.execute_script(
        "document.getElementById('Start').click()"), runs)
    shown = driver.execute_script("return document.getElementById('message').textContent")
    if shown:
        raise AssertionError(f"the exact scene's drawing ended with a message: {shown}")
    return durations


# The page's steps to its first picture, in milliseconds from the navigation's start.
TIMELINE = """
    const at = (name) => {
        const entry = performance.getEntriesByName(name)[0];
        return entry ? entry.startTime : null;
    };
    const code = performance.getEntriesByType('resource')
        .find((entry) => entry.name.endsWith('/linpersp-core.wasm'));
    const navigation = performance.getEntriesByType('navigation')[0];
    return {
        'scripts run': at('linpersp:code-asked'),
        'code asked': code ? code.requestStart || code.startTime : null,
        'code received': code ? code.responseEnd : null,
        'code compiled': at('linpersp:code-compiled'),
        'core ready': at('linpersp:core-ready'),
        'worker ready': at('linpersp:worker-ready'),
        'first request': at('linpersp:draw'),
        'parsed': navigation.domContentLoadedEventStart,
        'first picture': at('linpersp:first-picture'),
    };"""
FIRST_PICTURE = """
    const mark = performance.getEntriesByName('linpersp:first-picture')[0];
    return mark ? mark.startTime : 0"""
# A page of one line of script, served beside the site: when its script runs, from the
# navigation's start, is what the browser itself takes in the same setting.
ONE_LINE_PAGE = "<!DOCTYPE html><script>window.scriptRan = performance.now();</script>\n"
ONE_LINE_RAN = "return window.scriptRan"


def visit(driver, url, script):
    driver.get(url)
    return wait_for(driver, script, poll=0.002)


def kept_compiled_code(profile):
    """Whether the browser's profile holds compiled WebAssembly: an entry in its code cache
    beside the cache's index."""
    folder = os.path.join(profile, "Default", "Code Cache", "wasm")
    entries = os.listdir(folder) if os.path.isdir(folder) else []
    return any(not name.startswith("index") for name in entries)


# V8 keeps a module's compiled code once it has optimized a megabyte of it (its default
# --wasm-caching-threshold), or told so, at once: for the second visit with the code kept.
KEEP_COMPILED_CODE = ("--js-flags=--wasm-caching-threshold=1 --wasm-caching-hard-threshold=1 "
                      "--wasm-caching-timeout-ms=10",)
# The second visits measured, with the browser's flags for each.
SECOND_VISITS = {"second visit": (), "second visit, code kept at once": KEEP_COMPILED_CODE}


def second_visits(url, one_line_url, runs, flags=()):
    """The second visit in a running browser started with the flags, its files in the browser's
    cache, after a pause longer than the one after which the browser may keep the compiled code:
    the one-line times, the page's first pictures and its timelines, and in how many of them the
    browser had kept compiled code."""
    ones, firsts, timelines = [], [], []
    kept = 0
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as profile:
            driver = browser(profile, flags=flags)
            try:
                visit(driver, url, FIRST_PICTURE)
                time.sleep(3)  # V8 keeps compiled code 2 s after its last compilation
                kept += kept_compiled_code(profile)
                driver.switch_to.new_window("tab")
                ones.append(visit(driver, one_line_url, ONE_LINE_RAN))
                driver.switch_to.new_window("tab")
                firsts.append(visit(driver, url, FIRST_PICTURE))
                timelines.append(driver.execute_script(TIMELINE))
            finally:
                driver.quit()
    return (ones, firsts, timelines), kept


def first_picture(url, one_line_url, runs=7):
    """The first picture and the one-line page's script in four settings, each its own runs:
    a newly started browser with a new profile; a running browser, a new tab with its cache
    disabled; the second visit (second_visits), and the same with V8 told to keep the compiled
    code. Each setting's one-line times, the page's first pictures and its timelines; and for the
    two second visits, in how many the browser had kept compiled code."""
    settings = {"new browser": ([], [], []), "running browser": ([], [], [])}
    for _ in range(runs):
        for page in (False, True):
            with tempfile.TemporaryDirectory() as profile:
                driver = browser(profile)
                try:
                    ones, firsts, timelines = settings["new browser"]
                    if page:
                        firsts.append(visit(driver, url, FIRST_PICTURE))
                        timelines.append(driver.execute_script(TIMELINE))
                    else:
                        ones.append(visit(driver, one_line_url, ONE_LINE_RAN))
                finally:
                    driver.quit()
    with tempfile.TemporaryDirectory() as profile:
        driver = browser(profile)
        try:
            driver.get(one_line_url)
            for _ in range(runs):
                ones, firsts, timelines = settings["running browser"]
                driver.switch_to.new_window("tab")
                driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
                ones.append(visit(driver, one_line_url, ONE_LINE_RAN))
                driver.switch_to.new_window("tab")
                driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
                firsts.append(visit(driver, url, FIRST_PICTURE))
                timelines.append(driver.execute_script(TIMELINE))
        finally:
            driver.quit()
    kept = {}
    for setting, flags in SECOND_VISITS.items():
        settings[setting], kept[setting] = second_visits(url, one_line_url, runs, flags)
    return settings, kept


def median_timeline(timelines):
    """Each step's median over the runs that have it, in the order of the medians."""
    steps = {}
    for timeline in timelines:
        for step, at in timeline.items():
            if at is not None:
                steps.setdefault(step, []).append(at)
    medians = {step: statistics.median(times) for step, times in steps.items()}
    return sorted(medians.items(), key=lambda item: item[1])


# whenIdle(then): calls then once the page draws no more (its Stop button hidden again).
WHEN_IDLE = """
    const whenIdle = (then) => document.getElementById('Stop').hidden ? then()
                                                                       : setTimeout(() => whenIdle(then), 1);"""


def drag_rate(driver):
    """100 pointer moves 5 ms apart, as a fast drag delivers them: pictures shown a second."""
    return driver.execute_async_script(WHEN_IDLE + """
        const done = arguments[arguments.length - 1];
        const canvas = document.getElementById('picture');
        const box = canvas.getBoundingClientRect();
        const x = box.left + 250, y = box.top + 250;
        const event = (type, dx) => new PointerEvent(type, {pointerId: 7, bubbles: true,
            clientX: x + dx, clientY: y, button: 0, buttons: 1, isPrimary: true});
        canvas.dispatchEvent(event('pointerdown', 0));
        const before = performance.getEntriesByName('linpersp:draw').length;
        const began = performance.now();
        let moves = 0;
        const timer = setInterval(() => {
            canvas.dispatchEvent(event('pointermove', ++moves));
            if (moves < 100) return;
            clearInterval(timer);
            canvas.dispatchEvent(event('pointerup', moves));
            whenIdle(() => done([performance.getEntriesByName('linpersp:draw').length - before,
                                 performance.now() - began]));
        }, 5);""")


# The default torus with its tube's radius the parameter t, from 1 to 3.
SLIDER_SCENE = ("fx=sin(r)*(4%2Bt*cos(s))&fy=cos(r)*(4%2Bt*cos(s))&fz=t*sin(s)"
                "&param=t:2:1:3:0.01")


def slider_rate(driver, url):
    """The parameter's slider moved by 100 steps 5 ms apart, as a pointer drags it (each step
    an input event): pictures shown a second while it moves."""
    driver.get(f"{url}#{SLIDER_SCENE}")
    wait_for(driver, COUNT)
    wait_for(driver, IDLE)
    return driver.execute_async_script(WHEN_IDLE + """
        const done = arguments[arguments.length - 1];
        const range = document.getElementById('Parameter1-range');
        const before = performance.getEntriesByName('linpersp:draw').length;
        const began = performance.now();
        let moves = 0;
        const timer = setInterval(() => {
            range.value = (1 + 0.02 * ++moves).toFixed(2);
            range.dispatchEvent(new Event('input', {bubbles: true}));
            if (moves < 100) return;
            clearInterval(timer);
            whenIdle(() => done([performance.getEntriesByName('linpersp:draw').length - before,
                                 performance.now() - began]));
        }, 5);""")


def transfer_size():
    sizes = {}
    for name in sorted(os.listdir(SITE)):
        if name.startswith("linpersp-render") or name == "linpersp-core-wasm.js":
            continue  # the Node.js twin, and the code for a page opened from disk
        with open(os.path.join(SITE, name), "rb") as file:
            sizes[name] = len(gzip.compress(file.read(), 9))
    return sizes


def main():
    url = serve(SITE)
    with tempfile.TemporaryDirectory() as profile:
        driver = browser(profile)
        driver.set_script_timeout(60)
        try:
            driver.get(url)
            wait_for(driver, COUNT)
            wait_for(driver, IDLE)
            start = drawing_times(driver, lambda: driver.execute_script(
                "document.getElementById('Start').click()"))
            move = drawing_times(driver, lambda: driver.execute_script("""
                document.getElementById('picture').dispatchEvent(
                    new KeyboardEvent('keydown', {key: 'ArrowLeft', bubbles: true}))"""))
            shown, elapsed = drag_rate(driver)
            fine = fine_grid_times(driver)
            exact = exact_scene_times(driver, url)
            slid, slid_elapsed = slider_rate(driver, url)
        finally:
            driver.quit()
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as file:
            file.write(ONE_LINE_PAGE)
        first, kept = first_picture(url, serve(folder))
    sizes = transfer_size()
    print(f"page: Start to picture shown, median of {len(start)}: {statistics.median(start):.2f} ms"
          f" (min {min(start):.2f}, max {max(start):.2f}; goal at most 5 ms)")
    print(f"page: a move to picture shown, median of {len(move)}: {statistics.median(move):.2f} ms"
          f" (min {min(move):.2f}, max {max(move):.2f}; goal at most 5 ms)")
    beside = {"new browser": "goal at most 200 ms", "running browser": "goal at most 120 ms",
              "second visit": "goal at most 80 ms",
              "second visit, code kept at once": "V8 started with " + KEEP_COMPILED_CODE[0]}
    for setting, (ones, firsts, timelines) in first.items():
        one, picture = statistics.median(ones), statistics.median(firsts)
        print(f"page: first picture, {setting}, median of {len(firsts)}: {picture:.0f} ms from the "
              f"navigation's start (min {min(firsts):.0f}, max {max(firsts):.0f}); a one-line "
              f"page's script {one:.0f} ms; the page's own share {picture - one:.0f} ms "
              f"({beside[setting]})")
        print("page:   its timeline, medians: " +
              ", ".join(f"{step} {at:.0f}" for step, at in median_timeline(timelines)))
        if setting in kept:
            print(f"page:   compiled code kept by the browser before the second visit: "
                  f"{kept[setting]} of {len(firsts)} times")
    print(f"page: a drag of 100 moves: {shown} pictures in {elapsed:.0f} ms, "
          f"{1000 * shown / elapsed:.0f} a second (goal at least 60)")
    print(f"page: a parameter's slider moved by 100 steps: {slid} pictures in {slid_elapsed:.0f} "
          f"ms, {1000 * slid / slid_elapsed:.0f} a second (goal at least 60)")
    for grid, durations in fine:
        print(f"page: Start at {grid}, median of {len(durations)}: "
              f"{statistics.median(durations):.0f} ms (min {min(durations):.0f}, "
              f"max {max(durations):.0f})")
    print(f"page: Start to picture shown, exact hiding, a sphere and a plane of 1600 cells each, "
          f"median of {len(exact)}: {statistics.median(exact):.2f} ms (min {min(exact):.2f}, "
          f"max {max(exact):.2f}; goal at most 15 ms)")
    total = sum(sizes.values())
    print(f"page: transfer size, gzip-compressed: {total / 1024:.0f} KB (goal at most 250 KB): " +
          ", ".join(f"{name} {size / 1024:.1f} KB" for name, size in sizes.items()))


if __name__ == "__main__":
    main()
