#!/usr/bin/env python3
"""Decodes a PNG (8-bit RGB or a palette) or a binary PPM without third-party modules and prints its size
and the count of each colour of the program's palette, one 'name: count' per line."""
import struct
import sys
import zlib

PALETTE = {
    "background": (255, 255, 230),
    "front": (255, 188, 112),
    "back": (143, 235, 255),
    "edge": (0, 0, 0),
    "white": (255, 255, 255),
    "marker": (254, 254, 254),
}


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(data):
    """8-bit RGB, or a palette of 1, 2, 4 or 8 bits a pixel; returns RGB bytes."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, palette = 8, b"", None
    width = height = depth = colour = 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert interlace == 0 and (colour, depth) in ((2, 8), (3, 1), (3, 2), (3, 4), (3, 8)), \
                "not 8-bit RGB or a palette"
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    bits = 24 if colour == 2 else depth
    stride, step = (width * bits + 7) // 8, max(1, bits // 8)
    raw, rows, previous = zlib.decompress(idat), [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up, corner = previous[x], previous[x - step] if x >= step else 0
            predictor = [0, left, up, (left + up) // 2, paeth(left, up, corner)][kind]
            line[x] = (line[x] + predictor) & 255
        previous = line
        if colour == 2:
            rows.append(bytes(line))
            continue
        per_byte, mask = 8 // depth, (1 << depth) - 1
        out = bytearray()
        for x in range(width):
            shift = 8 - depth * (x % per_byte + 1)
            out += bytes(palette[(line[x // per_byte] >> shift) & mask])
        rows.append(bytes(out))
    return width, height, b"".join(rows)


def read_ppm(data):
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6" and fields[3] == b"255", "not a binary PPM"
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4][:3 * width * height]


def main():
    data = open(sys.argv[1], "rb").read()
    width, height, pixels = read_ppm(data) if data[:2] == b"P6" else read_png(data)
    print(f"size: {width}x{height}")
    counts = {}
    for i in range(0, len(pixels), 3):
        rgb = tuple(pixels[i:i + 3])
        counts[rgb] = counts.get(rgb, 0) + 1
    for name, rgb in PALETTE.items():
        print(f"{name}: {counts.get(rgb, 0)}")
    print(f"digest: {zlib.crc32(pixels):08x}")


main()
