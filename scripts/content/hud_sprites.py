"""The in-level interface sprites in assets/sprites/: hud_panel and hud_button are sliced (their
corners keep their size; the borders are in the level scenes), the coin is on the palette, and the
icons (gear, restart, fast forward) are white so the interface tints them. Shapes are signed
distances sampled 4 x 4 per pixel."""
import math

from . import png

PANEL = (0x1F, 0x29, 0x37, round(0.85 * 255))
COIN = (0xF5, 0x9E, 0x0B)
COIN_DARK = (0xB4, 0x53, 0x09)
COIN_LIGHT = (0xFC, 0xD3, 0x4D)
WHITE = (255, 255, 255)

def rrect(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    dx, dy = abs(px - cx) - hx, abs(py - cy) - hy
    return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - r

def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r

def triangle(px, py, a, b, c):
    # signed distance to a triangle (negative inside)
    def seg(p, a, b):
        ex, ey = b[0] - a[0], b[1] - a[1]
        wx, wy = p[0] - a[0], p[1] - a[1]
        t = max(0, min(1, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        return math.hypot(wx - ex * t, wy - ey * t)
    p = (px, py)
    d = min(seg(p, a, b), seg(p, b, c), seg(p, c, a))
    def side(a, b):
        return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    inside = (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return -d if inside else d

def render(w, h, shade):
    """shade(x, y) -> (r, g, b, a) or None, sampled 4x4 per pixel; colour averaged by coverage."""
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    c = shade(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
                    if c is None: continue
                    a = c[3] / 255 if len(c) > 3 else 1.0
                    acc[0] += c[0] * a; acc[1] += c[1] * a; acc[2] += c[2] * a; acc[3] += a
            cover = acc[3] / 16
            if acc[3] > 0:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(cover * 255)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return rows


def save(sprites, name, w, h, rows):
    sprites[name] = png.encode_rgba(w, h, rows)

S = 96  # every sprite is 96 x 96

# Panel: a dark rounded plate; sliced with 40-pixel borders.
def panel(x, y):
    return PANEL if rrect(x, y, 2, 2, S - 2, S - 2, 34) <= 0 else None

# Button: a white rounded plate on a slightly darker lip (tinted by the interface); sliced, 40 px.
def button(x, y):
    if rrect(x, y, 2, 2, S - 2, S - 8, 30) <= 0: return WHITE
    if rrect(x, y, 2, 8, S - 2, S - 2, 30) <= 0: return (178, 178, 178)
    return None

# Coin: gold disc with a dark rim, a lighter inner ring and a raised square in the middle.
def coin(x, y):
    d = circle(x, y, 48, 48, 44)
    if d > 0: return None
    if d > -5: return COIN_DARK
    inner = circle(x, y, 48, 48, 32)
    if abs(inner) < 3: return COIN_LIGHT
    if rrect(x, y, 36, 36, 60, 60, 4) <= 0: return COIN_LIGHT
    return COIN

# Gear: a ring with eight teeth around a hole.
def gear(x, y):
    dx, dy = x - 48, y - 48
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    tooth = math.cos(8 * a) > 0.25
    outer = 40 if tooth else 31
    if r <= outer and r >= 14: return WHITE
    return None

# Restart: an open ring turning clockwise with an arrowhead at its end.
def restart(x, y):
    dx, dy = x - 48, y - 50
    r = math.hypot(dx, dy)
    a = math.degrees(math.atan2(dy, dx)) % 360  # 0 right, 90 down (image rows grow downwards)
    if 25 <= r <= 37 and not (250 <= a <= 320): return WHITE
    # arrowhead at the top-left end of the ring, pointing right along the ring
    if triangle(x, y, (34, 0), (34, 34), (60, 17)) <= 0 and x < 60: return WHITE
    return None

# Fast forward: two triangles pointing right.
def fast_forward(x, y):
    if triangle(x, y, (10, 20), (10, 76), (48, 48)) <= 0: return WHITE
    if triangle(x, y, (46, 20), (46, 76), (84, 48)) <= 0: return WHITE
    return None


def draw():
    sprites = {}
    save(sprites, "hud_panel", S, S, render(S, S, panel))
    save(sprites, "hud_button", S, S, render(S, S, button))
    save(sprites, "coin", S, S, render(S, S, coin))
    save(sprites, "icon_gear", S, S, render(S, S, gear))
    save(sprites, "icon_restart", S, S, render(S, S, restart))
    save(sprites, "icon_fast_forward", S, S, render(S, S, fast_forward))
    return sprites


def generate(out):
    sprites = draw()
    for name in sorted(sprites):
        out.write_bytes("assets/sprites/%s.png" % name, sprites[name])
