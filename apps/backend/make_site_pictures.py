#!/usr/bin/env python3
"""make_site_pictures.py: draws the self-ad icons and app pictures of backend/site (plain
zlib PNG writer, no imaging library needed). Run again after changing the list below."""
import os
import struct
import sys
import zlib

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backend", "site", "remote_config")

# name, width, height, background, foreground, pattern
PICTURES = [
    ("icon/icon_blocks.png", 96, 96, (40, 110, 200), (250, 210, 60), "blocks"),
    ("icon/icon_sudoku.png", 96, 96, (60, 160, 90), (255, 255, 255), "grid"),
    ("icon/icon_more.png", 96, 96, (200, 70, 80), (255, 255, 255), "dots"),
    ("pic/blocks_1.png", 270, 480, (40, 110, 200), (250, 210, 60), "blocks"),
    ("pic/blocks_2.png", 270, 480, (30, 60, 140), (120, 220, 250), "stripes"),
    ("pic/sudoku_1.png", 270, 480, (60, 160, 90), (255, 255, 255), "grid"),
]


def pixel(pattern, x, y, w, h):
    if pattern == "blocks":
        return ((x * 6 // w) + (y * 6 // w)) % 2 == 0 and (x % (w // 6)) > 2 and (y % (w // 6)) > 2
    if pattern == "grid":
        cell = max(w // 9, 4)
        return x % cell < 2 or y % cell < 2
    if pattern == "dots":
        cx, cy = x % (w // 3) - w // 6, y % (h // 3) - h // 6
        return cx * cx + cy * cy < (w // 10) ** 2
    return (x + y) // 16 % 2 == 0


def png(w, h, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    for name, w, h, bg, fg, pattern in PICTURES:
        rows = []
        for y in range(h):
            row = []
            for x in range(w):
                row.extend(fg if pixel(pattern, x, y, w, h) else bg)
            rows.append(row)
        path = os.path.join(SITE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(w, h, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
