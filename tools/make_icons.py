#!/usr/bin/env python3
"""Draws Vivorin's icons and writes them as .ico files into src/res.

The generated files are committed, so a build needs no Python; run this again only
after changing a drawing here:

    python3 tools/make_icons.py [--preview DIR]

--preview also writes enlarged PNG copies to DIR for a look at the result.
Standard library only. The output is byte-for-byte reproducible.
"""

import argparse
import math
import os
import struct
import zlib

RES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "res")

# Each output pixel averages SUPER x SUPER samples: smooth edges without a drawing library.
# The large image has pixels small enough for fewer samples, which keeps the run short.
SUPER = 8
SUPER_LARGE = 3

# Every icon carries these sizes, so each DPI finds its small (16 at 100 %, 20, 24, 32 at
# 200 %) and large (32 at 100 %, 40, 48, 64 scaled down from 256) image drawn for it.
SIZES = (16, 20, 24, 32, 40, 48, 256)


class Image:
    """Straight (not premultiplied) RGBA pixels, row 0 at the top."""

    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]
        self.super = SUPER if size <= 48 else SUPER_LARGE

    def blend(self, x, y, rgb, alpha):
        """Paints rgb with the given opacity over pixel (x, y) ("over" compositing)."""
        if alpha <= 0:
            return
        r, g, b, a = self.px[y][x]
        a0 = a / 255.0
        a1 = alpha + a0 * (1 - alpha)
        if a1 <= 0:
            return

        def mix(c_new, c_old):
            return (c_new * alpha + c_old * a0 * (1 - alpha)) / a1

        self.px[y][x] = (
            round(mix(rgb[0], r)),
            round(mix(rgb[1], g)),
            round(mix(rgb[2], b)),
            round(a1 * 255),
        )

    def fill(self, inside, rgb, opacity=1.0, box=None):
        """Paints rgb wherever inside(x, y) holds; x, y in pixel units, (0, 0) the top-left corner.

        rgb may also be a function of y (for gradients).
        """
        x0, y0, x1, y1 = box or (0, 0, self.size, self.size)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.size, int(math.ceil(x1))), min(self.size, int(math.ceil(y1)))
        n = self.super
        step = 1.0 / n
        for y in range(y0, y1):
            colour = rgb(y + 0.5) if callable(rgb) else rgb
            for x in range(x0, x1):
                hits = 0
                for sy in range(n):
                    py = y + (sy + 0.5) * step
                    for sx in range(n):
                        if inside(x + (sx + 0.5) * step, py):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, opacity * hits / (n * n))


# --- shapes -------------------------------------------------------------------------------

def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def stroke(points, width):
    """A polyline with round joins and caps."""
    half2 = (width / 2.0) ** 2
    segments = list(zip(points, points[1:]))

    def inside(x, y):
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
            t = min(1.0, max(0.0, t))
            ex, ey = ax + t * dx - x, ay + t * dy - y
            if ex * ex + ey * ey <= half2:
                return True
        return False
    return inside


def gradient(top, bottom, y0, y1):
    def colour(y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


# --- drawings -----------------------------------------------------------------------------

# The pulse: flat, a small bump, the sharp beat up and down, flat again. Unit coordinates.
PULSE = [(0.10, 0.56), (0.30, 0.56), (0.37, 0.46), (0.43, 0.56), (0.49, 0.56),
         (0.57, 0.20), (0.66, 0.80), (0.73, 0.56), (0.90, 0.56)]


# At 16 px the pulse is laid on the pixel grid instead, or it blurs into a cross.
PULSE_16 = [(2.5, 9.5), (5, 9.5), (6, 8), (7, 9.5), (7.5, 9.5),
            (9, 3.5), (10.5, 13), (11.5, 9.5), (13.5, 9.5)]


def draw_program_icon(size):
    img = Image(size)
    s = float(size)
    # Smaller sizes get relatively thicker strokes so the line stays readable at 16 px.
    line = {16: 1.5, 20: 1.7, 24: 2.0, 32: 2.6, 40: 3.1, 48: 3.6}.get(size, size * 0.075)
    edge = 0.5 if size <= 16 else size / 32.0
    radius = s * 0.2
    # A light rim keeps the dark square visible on a dark taskbar.
    img.fill(rounded_rect(0, 0, s, s, radius), (0x5A, 0x6E, 0x7C))
    img.fill(rounded_rect(edge, edge, s - edge, s - edge, radius - edge),
             gradient((0x2A, 0x38, 0x44), (0x12, 0x1A, 0x22), 0, s))
    pts = PULSE_16 if size == 16 else [(x * s, y * s) for x, y in PULSE]
    if size >= 32:
        img.fill(stroke(pts, line * 2.4), (0x3C, 0xE0, 0x6A), opacity=0.22)
    img.fill(stroke(pts, line), (0x46, 0xE8, 0x74))
    return img


OUTLINE = (0x9A, 0x6B, 0x12)
BACK = (0xE3, 0xA9, 0x2C)
FRONT = (0xF9, 0xD2, 0x5E)
FRONT_LOW = (0xF0, 0xBE, 0x40)


# The folders are drawn on a 16-unit grid; a larger image scales the grid (k pixels a unit).

def scaled(points, k):
    return [(x * k, y * k) for x, y in points]


def draw_folder_closed(size):
    img = Image(size)
    k = size / 16.0
    # Tab and body as one outline, then the fills inset by one unit.
    img.fill(polygon(scaled([(1, 2), (6, 2), (7, 3), (15, 3), (15, 14), (1, 14)], k)), OUTLINE)
    img.fill(polygon(scaled([(2, 3), (5.6, 3), (6.6, 4), (14, 4), (14, 13), (2, 13)], k)), BACK)
    img.fill(rounded_rect(2 * k, 5 * k, 14 * k, 13 * k, 0.01), gradient(FRONT, FRONT_LOW, 5 * k, 13 * k))
    img.fill(rounded_rect(2 * k, 5 * k, 14 * k, 6 * k, 0.01), (0xFF, 0xEC, 0xA8))
    return img


def draw_folder_open(size):
    img = Image(size)
    k = size / 16.0
    # Back wall with its tab.
    img.fill(polygon(scaled([(1, 2), (6, 2), (7, 3), (14, 3), (14, 14), (1, 14)], k)), OUTLINE)
    img.fill(polygon(scaled([(2, 3), (5.6, 3), (6.6, 4), (13, 4), (13, 13), (2, 13)], k)), BACK)
    # A sheet of paper standing in the folder.
    img.fill(rounded_rect(4 * k, 5 * k, 12 * k, 9 * k, 0.01), (0x8A, 0x8A, 0x8A))
    img.fill(rounded_rect(5 * k, 6 * k, 11 * k, 9 * k, 0.01), (0xFF, 0xFF, 0xFF))
    # The front flap tilted forward.
    img.fill(polygon(scaled([(4, 8), (16, 8), (13, 14), (1, 14)], k)), OUTLINE)
    img.fill(polygon(scaled([(4.6, 9), (14.4, 9), (12.4, 13), (2.6, 13)], k)),
             gradient(FRONT, FRONT_LOW, 9 * k, 13 * k))
    return img


# The state images of the list of programs: small sizes only (16 at 100 % to 32 at 200 %). Each
# state has a shape of its own, so none is told by its colour alone: a triangle pointing on
# (running), a square (stopped or held), a cross (failing), a ring (not watched). A dark rim
# keeps each readable on a light row and on the blue of a selected one.
STATE_SIZES = (16, 20, 24, 32)
RIM = (0x30, 0x30, 0x30)


def ring(cx, cy, outer, inner):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return inner * inner <= d <= outer * outer
    return inside


def draw_state_running(size):
    img = Image(size)
    k = size / 16.0
    img.fill(polygon(scaled([(3.5, 1.5), (14, 8), (3.5, 14.5)], k)), RIM)
    img.fill(polygon(scaled([(4.7, 3.7), (12.1, 8), (4.7, 12.3)], k)), (0x3C, 0xC0, 0x50))
    return img


def draw_state_held(size):
    img = Image(size)
    k = size / 16.0
    img.fill(rounded_rect(2.5 * k, 2.5 * k, 13.5 * k, 13.5 * k, k), RIM)
    img.fill(rounded_rect(3.7 * k, 3.7 * k, 12.3 * k, 12.3 * k, 0.5 * k), (0x7A, 0x8C, 0xA8))
    return img


def draw_state_failing(size):
    img = Image(size)
    k = size / 16.0
    arms = [[(3.5, 3.5), (12.5, 12.5)], [(12.5, 3.5), (3.5, 12.5)]]
    for arm in arms:
        img.fill(stroke(scaled(arm, k), 4.2 * k), RIM)
    for arm in arms:
        img.fill(stroke(scaled(arm, k), 2.2 * k), (0xE0, 0x30, 0x30))
    return img


def draw_state_not_watched(size):
    img = Image(size)
    k = size / 16.0
    img.fill(ring(8 * k, 8 * k, 6 * k, 3.4 * k), RIM)
    img.fill(ring(8 * k, 8 * k, 5 * k, 4.4 * k), (0xB0, 0xB0, 0xB0))
    return img


# --- file formats -------------------------------------------------------------------------

def dib_image(img):
    """One icon image as a 32-bit DIB with its AND mask (what every Windows version reads)."""
    n = img.size
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(img.px):  # DIB rows run bottom-up
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask = bytearray()
    stride = ((n + 31) // 32) * 4
    for row in reversed(img.px):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:  # transparent where a mask-only renderer looks
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def png_image(img):
    """The 256-pixel image as PNG (with alpha): what Windows reads for that size, a 16th of a DIB."""
    raw = bytearray()
    for row in img.px:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    return png_file(img.size, 6, bytes(raw))


def png_file(n, colour_type, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    return png


def write_ico(path, images):
    blobs = [png_image(img) if img.size >= 256 else dib_image(img) for img in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(blobs)))
    offset = 6 + 16 * len(blobs)
    for img, blob in zip(images, blobs):
        dim = img.size if img.size < 256 else 0
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


def write_png(path, img, scale, background):
    """An enlarged preview on a solid background, so transparency shows as it would."""
    n = img.size * scale
    raw = bytearray()
    for y in range(n):
        raw.append(0)
        for x in range(n):
            r, g, b, a = img.px[y // scale][x // scale]
            t = a / 255.0
            raw += bytes(round(c * t + bg * (1 - t)) for c, bg in zip((r, g, b), background))

    with open(path, "wb") as f:
        f.write(png_file(n, 2, bytes(raw)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write enlarged PNG previews here")
    args = parser.parse_args()

    icons = {
        "Vivorin.ico": [draw_program_icon(n) for n in SIZES],
        "XFolder.ico": [draw_folder_closed(n) for n in SIZES],
        "XFolderOpen.ico": [draw_folder_open(n) for n in SIZES],
        "StateRunning.ico": [draw_state_running(n) for n in STATE_SIZES],
        "StateHeld.ico": [draw_state_held(n) for n in STATE_SIZES],
        "StateFailing.ico": [draw_state_failing(n) for n in STATE_SIZES],
        "StateNotWatched.ico": [draw_state_not_watched(n) for n in STATE_SIZES],
    }
    for name, images in icons.items():
        write_ico(os.path.join(RES_DIR, name), images)
        print("wrote", os.path.normpath(os.path.join(RES_DIR, name)))
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            for img in images:
                for bg_name, bg in (("light", (0xF0, 0xF0, 0xF0)), ("dark", (0x20, 0x20, 0x20))):
                    png = os.path.join(args.preview,
                                       "%s-%d-%s.png" % (name[:-4], img.size, bg_name))
                    write_png(png, img, max(1, 192 // img.size), bg)


if __name__ == "__main__":
    main()
