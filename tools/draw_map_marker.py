#!/usr/bin/env python3
"""Draws the map marker picture: a 29 x 44 push pin leaning to the right,
its needle ending in the pixels 6 to 8 of row 41. Writes an 8-bit palette
PNG with transparency using the standard library only.

Usage: python3 tools/draw_map_marker.py resources/PngMapMarker.png
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 29, 44
SAMPLES = 4  # per axis, for smooth edges

TIP = (7.0, 41.5)
HEAD = (18.5, 10.5)
HEAD_RADIUS = 9.5
NEEDLE_HALF_WIDTH = 1.5


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def colour_at(x, y):
    """Colour (r, g, b, a) of one sample point; later layers cover earlier ones."""
    colour = (0, 0, 0, 0)
    needle = segment_distance(x, y, TIP[0], TIP[1], HEAD[0], HEAD[1])
    if needle <= NEEDLE_HALF_WIDTH and y <= TIP[1] + 0.5:
        colour = (60, 60, 60, 255) if needle > NEEDLE_HALF_WIDTH - 0.6 else (150, 150, 150, 255)
    head = math.hypot(x - HEAD[0], y - HEAD[1])
    if head <= HEAD_RADIUS:
        colour = (110, 10, 10, 255) if head > HEAD_RADIUS - 1.0 else (215, 35, 35, 255)
    if math.hypot(x - (HEAD[0] - 3.0), y - (HEAD[1] - 3.0)) <= 2.5:
        colour = (250, 190, 190, 255)
    return colour


def render():
    pixels = []
    for row in range(HEIGHT):
        for col in range(WIDTH):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = colour_at(col + (sx + 0.5) / SAMPLES, row + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha < 1:
                pixels.append((0, 0, 0, 0))
                continue
            # Coarse steps keep the number of colours within one palette.
            rgb = tuple(min(255, int(round(c / acc[3] / 8.0)) * 8) for c in acc[:3])
            pixels.append(rgb + (min(255, int(round(alpha / 17.0)) * 17),))
    return pixels


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, pixels):
    palette = sorted(set(pixels), key=lambda c: (c[3] == 255, c))
    if len(palette) > 256:
        raise SystemExit("too many colours: %d" % len(palette))
    index = {c: i for i, c in enumerate(palette)}
    raw = b""
    for row in range(HEIGHT):
        raw += b"\x00" + bytes(index[p] for p in pixels[row * WIDTH:(row + 1) * WIDTH])
    # Opaque entries come last, so the transparency chunk can stop before them.
    alphas = [c[3] for c in palette]
    last_translucent = max((i for i, a in enumerate(alphas) if a < 255), default=-1)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c[:3]) for c in palette))
    png += chunk(b"tRNS", bytes(alphas[:last_translucent + 1]))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    write_png(sys.argv[1] if len(sys.argv) > 1 else "PngMapMarker.png", render())
