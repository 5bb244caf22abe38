#!/usr/bin/python3
"""Regenerates the web app's icons web/page/icon-192.png and icon-512.png: the default picture
(its mesh on every other grid line) as the program draws it at each icon's size, its window narrowed to the surface with a small
margin, its background made transparent. Drawn at their own size, the icons hold the
program's few colours and its sharp lines, which keeps them small. Needs Pillow; the icons are
committed, so a normal build needs neither this script nor Pillow.

Usage: web/make_app_icons.py [RENDERER]   (default: build/linpersp-render)"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RENDERER = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "linpersp-render")
BACKGROUND = (255, 255, 230)
# The default window of the picture plane, x1 x2 y1, and the top edge a square picture derives.
X1, X2, Y1 = -7.0, 7.0, -6.5
Y2 = Y1 + (X2 - X1)
FIND_SIDE = 1200  # the side of the picture in which the surface's extent is found


def draw(side, *window):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "surface.png")
        # Every other grid line: the mesh reads better at an icon's size, and costs fewer bytes.
        options = ["--size", str(side), "--mesh", "2", "-o", path]
        if window:
            options += [f"--{name}={value:.4f}" for name, value in zip(("x1", "x2", "y1", "y2"), window)]
        subprocess.run([RENDERER, *options], check=True)
        return Image.open(path).convert("RGBA")


def surface_window():
    """The square window about the surface, with a margin of a 32nd of its side each way."""
    left, top, right, bottom = background_box(draw(FIND_SIDE))
    scale = (X2 - X1) / FIND_SIDE
    u1, u2 = X1 + left * scale, X1 + right * scale
    v1, v2 = Y2 - bottom * scale, Y2 - top * scale
    half = max(u2 - u1, v2 - v1) * (1 + 1 / 16) / 2
    u, v = (u1 + u2) / 2, (v1 + v2) / 2
    return u - half, u + half, v - half, v + half


def background_box(picture):
    """The box of the pixels that are not the background."""
    transparent(picture)
    return picture.getbbox()


def transparent(picture):
    picture.putdata([(0, 0, 0, 0) if pixel[:3] == BACKGROUND else pixel
                     for pixel in picture.getdata()])


window = surface_window()
for size in (192, 512):
    path = os.path.join(ROOT, "web", "page", f"icon-{size}.png")
    icon = draw(size, *window)
    transparent(icon)
    colours = len(icon.getcolors(256))
    icon.quantize(colours, method=Image.Quantize.FASTOCTREE).save(path, optimize=True)
    print(os.path.relpath(path, ROOT))
