#!/usr/bin/env python3
"""Draws the window's pictures and writes them beside this script.

Run by hand after changing a drawing; the outputs are committed, so building
needs neither this script nor ImageMagick. Only the standard library is used,
apart from ImageMagick's `convert` for the one JPEG (a baseline JPEG of the
instrument on the indication page).
"""
import math
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The sixteen colours of the classic 16-colour palette.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
CLEAR = None  # transparent


def png_bytes(rows):
    """rows: lists of palette indices or CLEAR, as a 16-colour indexed PNG."""
    height, width = len(rows), len(rows[0])
    palette = VGA + [(0, 0, 0)]  # index 16 is the transparent one
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw.extend(16 if p is CLEAR else p for p in row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
    png += chunk(b"tRNS", bytes([255] * 16 + [0]))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    return png


def write_png(path, rows):
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(png_bytes(rows))


def write_ico(path, pictures):
    """A Windows icon of PNG images, one for each size, the largest 256 pixels."""
    images = [png_bytes(rows) for rows in pictures]
    offset = 6 + 16 * len(images)
    ico = struct.pack("<HHH", 0, 1, len(images))
    for rows, image in zip(pictures, images):
        side = len(rows) % 256  # 0 stands for 256
        ico += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(ico + b"".join(images))


def grid(text, colours):
    """A small picture from rows of characters; '.' is transparent."""
    return [[CLEAR if ch == "." else colours[ch] for ch in line] for line in text.strip().split()]


def greyed(rows):
    """The disabled look: every drawn pixel in grey, highlights in white."""
    out = []
    for row in rows:
        out.append([CLEAR if p is CLEAR else (WHITE if p in (WHITE, YELLOW, AQUA, LIME) else GREY) for p in row])
    return out


KEYS = {"k": BLACK, "n": NAVY, "b": BLUE, "a": AQUA, "w": WHITE, "s": SILVER, "g": GREY,
        "r": RED, "m": MAROON, "y": YELLOW, "o": OLIVE, "e": GREEN, "l": LIME, "t": TEAL}

# A serial plug seen from the side: the port button's picture.
PLUG = grid("""
..............
....kk..kk....
....ks..ks....
....ks..ks....
..kkkkkkkkkk..
..kbbbbbbbbk..
..kbaaaaaabk..
..kbbbbbbbbk..
..kbbbbbbbbk..
...kbbbbbbk...
....kkbbkk....
......kk......
......kk......
......kk......
""", KEYS)

# Reading from the instrument: an arrow down into the PC.
READ = grid("""
................
..kkkkkkkkkkkk..
..kssssssssssk..
..kslllllllssk..
..kssssssssssk..
..kkkkkkkkkkkk..
......kbbk......
......kbbk......
...kkkkbbkkkk...
....kbbbbbbk....
.....kbbbbk.....
......kbbk......
.......kk.......
..kkkkkkkkkkkk..
..kggggggggggk..
..kkkkkkkkkkkk..
""", KEYS)

# Writing into the instrument: an arrow up out of the PC.
WRITE = grid("""
.......kk.......
......krrk......
.....krrrrk.....
....krrrrrrk....
...kkkkrrkkkk...
......krrk......
......krrk......
..kkkkkkkkkkkk..
..kssssssssssk..
..kslllllllssk..
..kssssssssssk..
..kkkkkkkkkkkk..
................
..kkkkkkkkkkkk..
..kggggggggggk..
..kkkkkkkkkkkk..
""", KEYS)

# Loading a file: an open folder.
OPEN = grid("""
................
................
..kkkk..........
.kyyyyk.........
.kyyyyykkkkkkk..
.kyyyyyyyyyyyk..
.kyykkkkkkkkkkkk
.kyykwwwwwwwwwwk
.kykwwwwwwwwwwk.
.kykwwwwwwwwwwk.
.kkwwwwwwwwwwk..
.kkwwwwwwwwwwk..
.kkkkkkkkkkkk...
................
................
................
""", KEYS)

# Saving a file: a diskette.
SAVE = grid("""
................
.kkkkkkkkkkkkkk.
.knkwwwwwwwwknk.
.knkwwwwwwwwknk.
.knkwggggggwknk.
.knkwwwwwwwwknk.
.knkwggggggwknk.
.knkwwwwwwwwknk.
.knnkkkkkkkknnk.
.knnnnnnnnnnnnk.
.knnnkkkkkkknnk.
.knnnkssknsknnk.
.knnnkssknsknnk.
.knnnkssknsknnk.
..kkkkkkkkkkkkk.
................
""", KEYS)

# Clearing the table: a sheet struck through.
CLEAR_TABLE = grid("""
................
..kkkkkkkkkk....
..kwwwwwwwwkk...
..kwggggggwkwk..
..kwwwwwwwwkkkk.
..rrwggggggwwrr.
..krrwwwwwwwrrk.
..kwrrgggggrrwk.
..kwwrrwwwrrwwk.
..kwggrrgrrggwk.
..kwwwwrrrwwwwk.
..kwgggrrrgggwk.
..kwwwrrwrrwwwk.
..kwwrrwwwrrwwk.
..kkrrkkkkkrrkk.
................
""", KEYS)

# The window icon: a drop of crude oil with a drop of water in it.
def drop(x, y, cx, cy, r, tip):
    """Inside a drop: a circle of radius r at (cx, cy) drawn up to a point at height tip."""
    if math.hypot(x - cx, y - cy) <= r:
        return True
    return tip <= y < cy and abs(x - cx) <= (y - tip) * r / (cy - tip)


def icon(size=32):
    """Drawn on a 32-unit grid; a larger size draws the same shapes finer."""
    scale = size / 32
    rows = [[CLEAR] * size for _ in range(size)]
    oil = [[drop((x + 0.5) / scale, (y + 0.5) / scale, 16.0, 20.0, 10.5, 1.0) for x in range(size)]
           for y in range(size)]
    edge = max(1, round(scale))
    for y in range(size):
        for x in range(size):
            if not oil[y][x]:
                continue
            u, v = (x + 0.5) / scale, (y + 0.5) / scale
            border = any(not (0 <= y + dy < size and 0 <= x + dx < size and oil[y + dy][x + dx])
                         for dx, dy in ((edge, 0), (-edge, 0), (0, edge), (0, -edge)))
            if border:
                rows[y][x] = BLACK
            elif drop(u, v, 18.5, 22.5, 4.8, 13.0):
                rows[y][x] = AQUA if math.hypot(u - 17.0, v - 22.0) < 1.6 else BLUE
            elif math.hypot(u - 11.0, v - 17.0) < 2.2:
                rows[y][x] = OLIVE
            else:
                rows[y][x] = MAROON
    return rows


# ---- the instrument on the indication page: drawn in RGB at twice the size, then reduced.

class Canvas:
    def __init__(self, width, height, colour):
        self.w, self.h = width, height
        self.px = [list(colour) for _ in range(width * height)]

    def put(self, x, y, colour, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = round(p[i] * (1 - alpha) + colour[i] * alpha)

    def fill(self, inside, box, colour, alpha=1.0):
        x0, y0, x1, y1 = (int(v) for v in box)
        for y in range(max(y0, 0), min(y1 + 1, self.h)):
            for x in range(max(x0, 0), min(x1 + 1, self.w)):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, colour, alpha)

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        self.fill(lambda x, y: True, (x0, y0, x1 - 1, y1 - 1), colour, alpha)

    def round_rect(self, x0, y0, x1, y1, r, colour, alpha=1.0):
        def inside(x, y):
            dx = max(x0 + r - x, 0, x - (x1 - r))
            dy = max(y0 + r - y, 0, y - (y1 - r))
            return dx * dx + dy * dy <= r * r
        self.fill(inside, (x0, y0, x1, y1), colour, alpha)

    def ellipse(self, cx, cy, rx, ry, colour, alpha=1.0):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1,
                  (cx - rx, cy - ry, cx + rx, cy + ry), colour, alpha)

    def thick_line(self, pts, width, colour):
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            def inside(x, y, ax=ax, ay=ay, bx=bx, by=by):
                vx, vy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
                return math.hypot(x - ax - t * vx, y - ay - t * vy) <= width / 2
            box = (min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width)
            self.fill(inside, box, colour)

    def reduced(self, factor):
        w, h = self.w // factor, self.h // factor
        out = bytearray()
        for y in range(h):
            for x in range(w):
                acc = [0, 0, 0]
                for sy in range(factor):
                    for sx in range(factor):
                        p = self.px[(y * factor + sy) * self.w + x * factor + sx]
                        acc[0] += p[0]; acc[1] += p[1]; acc[2] += p[2]
                out.extend(round(a / factor / factor) for a in acc)
        return w, h, bytes(out)


SEGMENTS = {  # a, b, c, d, e, f, g
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def digit(c, ch, x, y, w, h, t, colour):
    """A seven-segment digit with its top-left corner at (x, y)."""
    on = SEGMENTS[ch]
    bars = {
        "a": (x + t, y, x + w - t, y + t), "d": (x + t, y + h - t, x + w - t, y + h),
        "g": (x + t, y + h / 2 - t / 2, x + w - t, y + h / 2 + t / 2),
        "f": (x, y + t, x + t, y + h / 2 - t / 2), "b": (x + w - t, y + t, x + w, y + h / 2 - t / 2),
        "e": (x, y + h / 2 + t / 2, x + t, y + h - t), "c": (x + w - t, y + h / 2 + t / 2, x + w, y + h - t),
    }
    for name, (x0, y0, x1, y1) in bars.items():
        c.round_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, t / 3, colour if name in on else (26, 52, 44))


def instrument():
    S = 2
    W, H = 460 * S, 301 * S
    c = Canvas(W, H, (238, 241, 245))
    # bench top
    c.rect(0, 232 * S, W, H, (196, 186, 168))
    c.rect(0, 232 * S, W, 236 * S, (168, 156, 138))
    # shadow and case of the meter
    c.round_rect(34 * S, 40 * S, 250 * S, 248 * S, 18 * S, (150, 144, 132), 0.5)
    c.round_rect(26 * S, 30 * S, 242 * S, 240 * S, 18 * S, (60, 72, 92))
    c.round_rect(32 * S, 36 * S, 236 * S, 234 * S, 14 * S, (92, 108, 134))
    # display
    c.round_rect(48 * S, 52 * S, 220 * S, 128 * S, 6 * S, (20, 28, 26))
    c.rect(54 * S, 58 * S, 214 * S, 122 * S, (14, 40, 32))
    for i, ch in enumerate("123"):
        digit(c, ch, (78 + i * 44) * S, 66 * S, 32 * S, 48 * S, 7 * S, (90, 240, 170))
    c.rect(112 * S, 108 * S, 118 * S, 114 * S, (90, 240, 170))  # decimal point after the first digit
    # keypad
    for row in range(2):
        for col in range(4):
            x, y = (56 + col * 42) * S, (150 + row * 36) * S
            colour = (214, 60, 48) if (row, col) == (0, 0) else (222, 226, 232)
            c.round_rect(x, y, x + 30 * S, y + 24 * S, 6 * S, (40, 46, 58))
            c.round_rect(x + 1 * S, y + 1 * S, x + 29 * S, y + 21 * S, 6 * S, colour)
    # cable from the meter to the measuring cell
    c.thick_line([(242 * S, 120 * S), (280 * S, 118 * S), (300 * S, 80 * S), (346 * S, 62 * S), (372 * S, 70 * S)],
                 5 * S, (30, 30, 34))
    # measuring cell: glass vessel with crude oil and a probe
    c.round_rect(318 * S, 96 * S, 426 * S, 236 * S, 10 * S, (120, 130, 140))
    c.round_rect(322 * S, 100 * S, 422 * S, 232 * S, 8 * S, (214, 226, 234))
    c.round_rect(324 * S, 140 * S, 420 * S, 230 * S, 7 * S, (52, 34, 20))
    c.ellipse(372 * S, 140 * S, 48 * S, 5 * S, (88, 60, 34))
    c.rect(366 * S, 66 * S, 378 * S, 214 * S, (170, 176, 184))
    c.rect(368 * S, 66 * S, 372 * S, 214 * S, (214, 220, 226))
    c.round_rect(360 * S, 58 * S, 384 * S, 74 * S, 4 * S, (40, 46, 58))
    # a few droplets of water in the oil
    for x, y, r in ((340, 200, 3), (398, 188, 2.5), (352, 168, 2), (404, 214, 3)):
        c.ellipse(x * S, y * S, r * S, r * S, (90, 150, 230))
    return c.reduced(S)


def write_jpeg(path, width, height, rgb):
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "picture.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (width, height))
            f.write(rgb)
        subprocess.run(["convert", ppm, "-strip", "-interlace", "none", "-quality", "92",
                        os.path.join(HERE, path)], check=True)


def write_windows_icon():
    """The Windows programs' icon, from the small taskbar's to Explorer's largest view."""
    write_ico("../../packaging/windows/vlagomer.ico", [icon(size) for size in (16, 24, 32, 48, 64, 128, 256)])


def main():
    write_png("SpeedButton1.png", PLUG)
    for name, picture in (("btInp", READ), ("sbtLoad", WRITE), ("sbtInput", OPEN),
                          ("sbtSave", SAVE), ("sbtClear", CLEAR_TABLE)):
        write_png(name + ".png", picture)
        write_png(name + "-disabled.png", greyed(picture))
    write_png("icon.png", icon())
    write_png("icon-128.png", icon(128))  # for the desktop's menus and software centres
    write_windows_icon()
    write_jpeg("Image1.jpg", *instrument())


if __name__ == "__main__":
    main()
