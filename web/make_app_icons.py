#!/usr/bin/python3
"""Regenerates the web app's icons web/page/icon-192.png and icon-512.png as
packaging/make-icons.sh makes the desktop's: the default picture cropped to the surface, its
background made transparent, centred on a square with a small margin; here drawn at 1200 x 1200
so that the larger icon is sharp, in 64 colours. Needs Pillow; the icons are committed, so a
normal build needs neither this script nor Pillow.

Usage: web/make_app_icons.py [RENDERER]   (default: build/linpersp-render)"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RENDERER = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "linpersp-render")
BACKGROUND = (255, 255, 230)

with tempfile.TemporaryDirectory() as folder:
    drawn = os.path.join(folder, "surface.png")
    subprocess.run([RENDERER, "--size", "1200", "-o", drawn], check=True)
    picture = Image.open(drawn).convert("RGBA")
pixels = [(0, 0, 0, 0) if pixel[:3] == BACKGROUND else pixel for pixel in picture.getdata()]
picture.putdata(pixels)
surface = picture.crop(picture.getbbox())
side = max(surface.size)
side += side // 16
square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
square.paste(surface, ((side - surface.width) // 2, (side - surface.height) // 2))
for size in (192, 512):
    path = os.path.join(ROOT, "web", "page", f"icon-{size}.png")
    # 64 colours are plenty for the surface's two faces and lines, at a sixth of the bytes.
    icon = square.resize((size, size), Image.LANCZOS)
    icon.quantize(64, method=Image.Quantize.FASTOCTREE).save(path, optimize=True)
    print(os.path.relpath(path, ROOT))
