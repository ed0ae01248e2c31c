"""The tutorial pointer, assets/sprites/tutorial_pointer.png: a white pointing hand with a dark
outline, fingertip at the top-left third."""
import math

from . import png

W, H = 128, 160

def rrect(px, py, x0, y0, x1, y1, r):
    # signed distance to a rounded rectangle
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    dx, dy = abs(px - cx) - hx, abs(py - cy) - hy
    out = math.hypot(max(dx, 0), max(dy, 0))
    return out + min(max(dx, dy), 0) - r

def hand(px, py):
    d = rrect(px, py, 34, 4, 62, 100, 14)            # index finger
    d = min(d, rrect(px, py, 22, 70, 110, 152, 22))  # palm and folded fingers
    d = min(d, rrect(px, py, 60, 62, 84, 100, 11))   # middle knuckle
    d = min(d, rrect(px, py, 80, 70, 104, 104, 11))  # ring knuckle
    d = min(d, rrect(px, py, 6, 88, 36, 128, 13))    # thumb
    return d

def image():
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    d = hand(x + sx, y + sy)
                    if d <= -4:
                        c = (255, 255, 255, 255)
                    elif d <= 0:
                        c = (31, 41, 55, 255)
                    else:
                        c = (0, 0, 0, 0)
                    for i in range(4):
                        acc[i] += c[i] / 4
            a = acc[3]
            if a > 0:
                row += bytes([int(acc[0] * 255 / a), int(acc[1] * 255 / a), int(acc[2] * 255 / a), int(a)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return png.encode_rgba(W, H, rows)


def generate(out):
    out.write_bytes("assets/sprites/tutorial_pointer.png", image())
