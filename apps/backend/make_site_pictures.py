#!/usr/bin/env python3
"""make_site_pictures.py: draws the self-ad icons and portrait pictures of backend/site from
the game's own puzzle pictures (assets/levels), so the promoted apps look like the maker's
other picture puzzles and nothing is copied from elsewhere. Plain zlib PNG reader and
writer, no imaging library needed. Run again after changing the lists below."""
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SITE = os.path.join(ROOT, "backend", "site", "remote_config")
LEVELS = os.path.join(ROOT, "assets", "levels")

# Each promoted app: its colours and the puzzle pictures its artwork is made of, by folder and
# puzzle name (a name the pack no longer has falls back to a picture of the same folder).
APPS = {
    "blocks": {"bg": (38, 92, 170), "accent": (250, 206, 70),
               "main": "15X15/airplane",
               "row": ["10X10/bus", "10X10/castle", "10X10/delivery truck"]},
    "blocks2": {"bg": (28, 58, 120), "accent": (120, 214, 246),
                "main": "10X10/sailboat",
                "row": ["10X10/ferry", "10X10/fish", "10X10/anchor"]},
    "sudoku": {"bg": (52, 140, 86), "accent": (255, 255, 255),
               "main": "10X10/star",
               "row": ["10X10/gem stone", "10X10/game die", "10X10/abacus"]},
    "garden": {"bg": (176, 64, 96), "accent": (255, 220, 120),
               "main": "10X10/palm tree",
               "row": ["10X10/tomato", "10X10/lemon", "10X10/frog"]},
}

# file under remote_config, app key, kind
PICTURES = [
    ("icon/icon_blocks.png", "blocks", "icon"),
    ("icon/icon_sudoku.png", "sudoku", "icon"),
    ("icon/icon_garden.png", "garden", "icon"),
    ("icon/icon_more.png", None, "more"),
    ("pic/blocks_1.png", "blocks", "portrait"),
    ("pic/blocks_2.png", "blocks2", "portrait"),
    ("pic/sudoku_1.png", "sudoku", "portrait"),
    ("pic/garden_1.png", "garden", "portrait"),
]


def read_png(path):
    """8-bit RGB or RGBA, not interlaced (the pack's pictures): rows of (r, g, b), top first."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, path
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 3 if ctype == 2 else 4
    raw, stride, prev, rows, at = zlib.decompress(idat), w * bpp, bytearray(w * bpp), [], 0
    for _ in range(h):
        f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return rows


def write_png(path, rows):
    h, w = len(rows), len(rows[0])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(c for px in r for c in px) for r in rows)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas(w, h, top, bottom):
    """A vertical gradient from top to bottom colour."""
    return [[tuple(int(top[k] + (bottom[k] - top[k]) * y / max(h - 1, 1)) for k in range(3))] * w for y in range(h)]


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c)


def rect(img, x0, y0, x1, y1, colour, radius=0):
    for y in range(max(y0, 0), min(y1, len(img))):
        row = list(img[y])
        for x in range(max(x0, 0), min(x1, len(row))):
            dx = max(x0 + radius - x - 1, x - (x1 - radius), 0)
            dy = max(y0 + radius - y - 1, y - (y1 - radius), 0)
            if dx * dx + dy * dy <= radius * radius:
                row[x] = colour
        img[y] = row


def puzzle(img, picture, x0, y0, size, gap=1, frame=(255, 255, 255)):
    """The picture as a board of square cells, on a light frame."""
    n = len(picture)
    cell = max((size - gap) // n, 2)
    total = cell * n + gap
    rect(img, x0 - 3, y0 - 3, x0 + total + 3, y0 + total + 3, frame, 4)
    for r in range(n):
        for c in range(n):
            x, y = x0 + gap + c * cell, y0 + gap + r * cell
            rect(img, x, y, x + cell - gap, y + cell - gap, picture[r][c])
    return total


def level(name):
    """The coloured picture of the puzzle "FOLDER/name" ("NNN_name#c.png" in the pack)."""
    folder, wanted = name.split("/", 1)
    files = sorted(f for f in os.listdir(os.path.join(LEVELS, folder)) if f.endswith("#c.png"))
    for f in files:
        if f.split("_", 1)[-1][:-len("#c.png")] == wanted:
            return read_png(os.path.join(LEVELS, folder, f))
    return read_png(os.path.join(LEVELS, folder, files[sum(map(ord, wanted)) % len(files)]))


def icon(app):
    img = canvas(96, 96, shade(app["bg"], 1.15), shade(app["bg"], 0.8))
    pic = level(app["main"])
    size = puzzle(img, pic, 0, 0, 72)
    # centre it
    img = canvas(96, 96, shade(app["bg"], 1.15), shade(app["bg"], 0.8))
    puzzle(img, pic, (96 - size) // 2, (96 - size) // 2, 72)
    return img


def more():
    img = canvas(96, 96, (236, 238, 244), (210, 214, 226))
    names = [APPS[k]["main"] for k in ("blocks", "sudoku", "garden", "blocks2")]
    for i, name in enumerate(names):
        puzzle(img, level(name), 10 + (i % 2) * 42, 10 + (i // 2) * 42, 34, gap=0, frame=(90, 98, 120))
    return img


def portrait(app):
    w, h = 270, 480
    img = canvas(w, h, shade(app["bg"], 1.2), shade(app["bg"], 0.7))
    rect(img, 16, 16, w - 16, 40, shade(app["bg"], 0.85), 10)
    main = level(app["main"])
    size = (len(main) * (220 // len(main))) + 1
    puzzle(img, main, (w - size) // 2, 60, 220)
    for i, name in enumerate(app["row"]):
        puzzle(img, level(name), 24 + i * 80, 318, 62, gap=1, frame=shade(app["accent"], 1.0))
    # a play button: rounded bar with a triangle
    rect(img, 60, 410, w - 60, 456, app["accent"], 20)
    dark = shade(app["bg"], 0.6)
    for y in range(420, 447):
        half = (y - 420) if y < 433 else (446 - y)
        rect(img, 126, y, 126 + half + 1, y + 1, dark)
    return img


def main():
    for name, key, kind in PICTURES:
        if kind == "icon":
            rows = icon(APPS[key])
        elif kind == "more":
            rows = more()
        else:
            rows = portrait(APPS[key])
        write_png(os.path.join(SITE, name), rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
