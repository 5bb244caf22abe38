#!/usr/bin/env python3
"""Draws every generated scene with two renderers (two builds, or linpersp-render and its Node.js
twin) and compares their pictures byte for byte, their --info lines, messages and exit statuses.
Usage: compare_renderers.py 'FIRST COMMAND' 'SECOND COMMAND' [COUNT] [SEED]
Prints one line per differing scene and a summary; exits 1 when any scene differs."""
import concurrent.futures
import os
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated_scenes import scenes  # noqa: E402


def draw(command, arguments, picture):
    result = subprocess.run(shlex.split(command) + arguments + ["--partial", "--info", "-o", picture],
                            capture_output=True, timeout=300)
    content = b""
    if os.path.exists(picture):
        with open(picture, "rb") as file:
            content = file.read()
    return result.returncode, result.stdout, result.stderr, content


def compare(first, second, name, arguments, folder):
    stem = os.path.join(folder, name.replace(" ", "_"))
    a = draw(first, arguments, stem + "-first.ppm")
    b = draw(second, arguments, stem + "-second.ppm")
    if a == b:
        return None
    parts = ["exit status", "--info", "message", "picture"]
    differing = [part for part, x, y in zip(parts, a, b) if x != y]
    detail = ""
    if a[3] and b[3] and len(a[3]) == len(b[3]):
        detail = f" ({sum(1 for x, y in zip(a[3], b[3]) if x != y)} bytes differ)"
    return f"{name}: {', '.join(differing)} differ{detail}: {shlex.join(arguments)}"


def main():
    first, second = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    table = scenes(count, seed)
    differences = []
    with tempfile.TemporaryDirectory() as folder, \
            concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        futures = [pool.submit(compare, first, second, name, arguments, folder)
                   for name, arguments in table]
        for future in futures:
            outcome = future.result()
            if outcome:
                differences.append(outcome)
                print(outcome, flush=True)
    print(f"{len(table) - len(differences)} of {len(table)} scenes the same")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
