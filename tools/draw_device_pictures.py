#!/usr/bin/env python3
"""Draws the three 200 x 200 recorder pictures of the editor into resources/.

    python3 tools/draw_device_pictures.py [output folder]

Only the standard library is used; the output is the same on every run, so
the committed PNGs can be checked against a fresh drawing.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 200
SS = 3  # supersampling factor for smooth edges

# A 5 x 7 pixel font for the few letters the pictures carry.
FONT = {
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "%": ["11001", "11010", "00010", "00100", "01000", "01011", "10011"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    " ": ["00000"] * 7,
}


class Canvas:
    def __init__(self, size):
        self.n = size * SS
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * self.n for _ in range(self.n)]

    def _put(self, x, y, rgba):
        if 0 <= x < self.n and 0 <= y < self.n:
            r, g, b, a = rgba
            pr, pg, pb, pa = self.px[y][x]
            out_a = a + pa * (1 - a)
            if out_a == 0:
                return
            mix = lambda c, pc: (c * a + pc * pa * (1 - a)) / out_a
            self.px[y][x] = (mix(r, pr), mix(g, pg), mix(b, pb), out_a)

    def fill(self, inside, box, rgba):
        """Fills every sample of box (x0, y0, x1, y1 in picture pixels) where inside(x, y) holds."""
        x0, y0, x1, y1 = (int(v * SS) for v in box)
        for sy in range(max(0, y0), min(self.n, y1 + 1)):
            y = (sy + 0.5) / SS
            for sx in range(max(0, x0), min(self.n, x1 + 1)):
                x = (sx + 0.5) / SS
                if inside(x, y):
                    self._put(sx, sy, rgba)

    def rounded_rect(self, x0, y0, x1, y1, radius, rgba):
        def inside(x, y):
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

        self.fill(inside, (x0, y0, x1, y1), rgba)

    def rect(self, x0, y0, x1, y1, rgba):
        self.rounded_rect(x0, y0, x1, y1, 0, rgba)

    def circle(self, cx, cy, r, rgba):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), rgba)

    def line(self, xa, ya, xb, yb, width, rgba):
        dx, dy = xb - xa, yb - ya
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
            px, py = xa + t * dx, ya + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2

        pad = width
        self.fill(inside, (min(xa, xb) - pad, min(ya, yb) - pad, max(xa, xb) + pad, max(ya, yb) + pad), rgba)

    def text(self, x, y, s, scale, rgba):
        for ch in s:
            rows = FONT[ch]
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "1":
                        self.rect(x + rx * scale, y + ry * scale, x + (rx + 1) * scale, y + (ry + 1) * scale, rgba)
            x += 6 * scale

    def png(self):
        size = self.n // SS
        raw = bytearray()
        for y in range(size):
            raw.append(0)  # filter type None
            for x in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(y * SS, y * SS + SS):
                    for sx in range(x * SS, x * SS + SS):
                        r, g, b, a = self.px[sy][sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                alpha = acc[3] / (SS * SS)
                if acc[3] > 0:
                    rgb = [round(c / acc[3] * 255) for c in acc[:3]]
                else:
                    rgb = [0, 0, 0]
                raw.extend(rgb + [round(alpha * 255)])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
        return (
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b"")
        )


def rgb(hex_colour, alpha=1.0):
    v = int(hex_colour, 16)
    return ((v >> 16 & 255) / 255, (v >> 8 & 255) / 255, (v & 255) / 255, alpha)


def text_width(s, scale):
    return len(s) * 6 * scale - scale


def draw_recorder(body, accent, badge, top=46, bottom=186, left=38, right=162):
    """The common recorder: a weatherproof case with display, keys and a microphone on top."""
    c = Canvas(SIZE)
    # shadow, case, lid seam
    c.rounded_rect(left + 4, top + 5, right + 4, bottom + 5, 14, rgb("000000", 0.25))
    c.rounded_rect(left, top, right, bottom, 14, rgb(body))
    c.rounded_rect(left + 4, top + 4, right - 4, top + 14, 6, rgb("ffffff", 0.18))
    # microphone: tube from the case, foam ball on top
    mx = (left + right) / 2
    c.rect(mx - 5, top - 24, mx + 5, top + 2, rgb("3a3a3a"))
    c.rect(mx - 8, top - 4, mx + 8, top + 2, rgb("2a2a2a"))
    c.circle(mx, top - 30, 13, rgb("1e1e1e"))
    c.circle(mx - 4, top - 34, 4, rgb("ffffff", 0.25))
    # display with two text lines
    c.rounded_rect(left + 12, top + 22, right - 12, top + 62, 4, rgb("202820"))
    c.rounded_rect(left + 15, top + 25, right - 15, top + 59, 3, rgb("9fd29a"))
    c.text(left + 21, top + 30, "NYKTOR", 2, rgb("1b3a1b"))
    c.text(left + 21, top + 46, "12:30", 2, rgb("1b3a1b"))
    # keys
    for i in range(3):
        kx = left + 22 + i * 30
        c.rounded_rect(kx, top + 72, kx + 20, top + 84, 4, rgb("d8d8d8"))
    # model badge
    bw = text_width(badge, 4)
    bx = mx - bw / 2
    by = bottom - 44
    c.rounded_rect(bx - 8, by - 7, bx + bw + 8, by + 35, 7, rgb(accent))
    c.text(bx, by, badge, 4, rgb("ffffff"))
    return c


def draw_nkm():
    return draw_recorder("4d6b3c", "2f4a22", "M")


def draw_nkc():
    c = draw_recorder("3c5a6b", "1f3a4d", "C", right=150)
    # GSM antenna on the right with its radio waves
    c.rect(152, 60, 160, 66, rgb("2a2a2a"))
    c.rounded_rect(156, 14, 164, 66, 4, rgb("1e1e1e"))
    for r in (12, 20):
        for a in range(-40, 41, 4):
            t = math.radians(a)
            c.circle(160 + r * math.cos(t), 20 + r * math.sin(t), 1.4, rgb("c0392b"))
    return c


def draw_nkap():
    c = draw_recorder("6b5a3c", "4d3a1f", "A+", left=28, right=172, bottom=190)
    # two battery packs on the sides
    for x in (10, 176):
        c.rounded_rect(x, 110, x + 14, 170, 3, rgb("2a2a2a"))
        c.rect(x + 4, 106, x + 10, 110, rgb("2a2a2a"))
        c.rect(x + 3, 150, x + 11, 167, rgb("6cc644"))
    return c


PICTURES = {"imgNKM.png": draw_nkm, "imgNKC.png": draw_nkc, "imgNKAP.png": draw_nkap}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(draw().png())


if __name__ == "__main__":
    main()
