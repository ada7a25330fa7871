#!/usr/bin/env python3
"""Draws the hand overlay's sprites (assets/sprites/hand/*.png): a pointing hand with the finger up, the same
hand pressing (finger bent down, shorter, with a press mark at the tip) and the click ring. White with a dark
outline, so the hand reads over the bright ground and the dark screens alike. Plain Python, no imaging library:
each pixel is sampled 4 x 4 against distance fields of circles and capsules."""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SS = 4  # samples per pixel along each axis


def capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1.0)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) - r


def hand_shape(pressed):
    # Coordinates in pixels from the top-left of the 128 x 128 image; the fingertip is the pivot.
    tip_y = 22 if pressed else 8
    parts = [
        (52, tip_y + 10, 52, 70, 11),   # index finger
        (66, 52, 66, 74, 10),           # middle finger, folded
        (78, 56, 78, 76, 9.5),          # ring finger, folded
        (89, 62, 89, 80, 8.5),          # little finger, folded
        (38, 78, 28, 62, 9),            # thumb
        (52, 84, 80, 84, 18),           # palm
        (60, 100, 74, 100, 16),         # heel of the hand
    ]

    def sdf(x, y):
        return min(capsule(x, y, *p) for p in parts)

    return sdf


def ring_shape():
    c = SIZE / 2

    def sdf(x, y):
        return abs(math.hypot(x - c, y - c) - 50) - 6

    return sdf


def render(sdf, fill, outline, width):
    rows = []
    for j in range(SIZE):
        row = bytearray()
        for i in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SS):
                for si in range(SS):
                    d = sdf(i + (si + 0.5) / SS, j + (sj + 0.5) / SS)
                    if d <= -width:
                        c = fill
                    elif d <= 0:
                        c = outline
                    else:
                        continue
                    a = c[3] / 255.0
                    for k in range(3):
                        acc[k] += c[k] * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes(int(round(acc[k] / acc[3])) for k in range(3)) + bytes([int(round(alpha * 255))])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sprites", "hand")
    white = (255, 255, 255, 255)
    pressed = (255, 236, 179, 255)
    dark = (33, 33, 33, 255)
    write_png(os.path.join(out, "finger_up.png"), render(hand_shape(False), white, dark, 5))
    write_png(os.path.join(out, "finger_down.png"), render(hand_shape(True), pressed, dark, 5))
    write_png(os.path.join(out, "click.png"), render(ring_shape(), white, white, 1))


if __name__ == "__main__":
    main()
