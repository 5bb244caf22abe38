#!/usr/bin/python3
"""Reads pictures with Pillow (Debian's python3-pil) for the renderer's tests.

  picture_check.py summary FILE        size, frames, each colour class's pixel count and a
                                       digest of the first frame's pixels
  picture_check.py frame FILE K        the digest of frame K's pixels
  picture_check.py classes REF OTHER   compares OTHER (a rasterised SVG or PDF) with REF (the
                                       drawing's PNG) pixel by pixel where no edge passes: the
                                       pixels whose 5x5 neighbourhood in REF is one colour
                                       class; prints how many were compared and how many differ
Every line is 'name: value'."""
import sys
import zlib

from PIL import Image, ImageSequence

CLASSES = {
    (255, 255, 230): "background",
    (255, 188, 112): "front",
    (143, 235, 255): "back",
    (0, 0, 0): "edge",
}


def nearest_class(rgb):
    """The class of the drawing's colour nearest to rgb (a rasteriser blends at edges)."""
    best = min(CLASSES, key=lambda c: sum((a - b) ** 2 for a, b in zip(c, rgb)))
    return CLASSES[best]


def digest(image):
    return f"{zlib.crc32(image.convert('RGB').tobytes()):08x}"


def summary(path):
    image = Image.open(path)
    frames = getattr(image, "n_frames", 1)
    first = image.convert("RGB")
    counts = {name: 0 for name in CLASSES.values()}
    other = 0
    for count, rgb in first.getcolors(first.width * first.height):
        if rgb in CLASSES:
            counts[CLASSES[rgb]] += count
        else:
            other += count
    print(f"size: {first.width}x{first.height}")
    print(f"frames: {frames}")
    for name, count in counts.items():
        print(f"{name}: {count}")
    print(f"other: {other}")
    print(f"digest: {digest(first)}")


def frame(path, index):
    image = Image.open(path)
    for k, current in enumerate(ImageSequence.Iterator(image)):
        if k == index:
            print(f"digest: {digest(current)}")
            return
    print("digest: none")


def classes(reference_path, other_path):
    reference = Image.open(reference_path).convert("RGB")
    other = Image.open(other_path).convert("RGB")
    if reference.size != other.size:
        print(f"size: {other.width}x{other.height} against {reference.width}x{reference.height}")
        return
    width, height = reference.size
    ref, oth = reference.load(), other.load()
    labels = [[nearest_class(ref[x, y]) for x in range(width)] for y in range(height)]
    # Rows, then columns, of 5 pixels that hold one class.
    across = [[len(set(row[max(0, x - 2):x + 3])) == 1 for x in range(width)] for row in labels]
    compared = differing = 0
    for y in range(height):
        for x in range(width):
            rows = range(max(0, y - 2), min(height, y + 3))
            if not all(across[r][x] and labels[r][x] == labels[y][x] for r in rows):
                continue
            compared += 1
            if nearest_class(oth[x, y]) != labels[y][x]:
                differing += 1
    print(f"compared: {compared}")
    print(f"differing: {differing}")


def main():
    command = sys.argv[1]
    if command == "summary":
        summary(sys.argv[2])
    elif command == "frame":
        frame(sys.argv[2], int(sys.argv[3]))
    elif command == "classes":
        classes(sys.argv[2], sys.argv[3])
    else:
        sys.exit(f"unknown command {command}")


main()
