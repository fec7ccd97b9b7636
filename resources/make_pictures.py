#!/usr/bin/env python3
"""Draws the uninstaller's pictures and writes them beside this script:

  insert.bmp    the dialog's picture: 121 x 260, 8 bits per pixel, BI_RGB,
                a 256-colour palette of which every entry is used;
  insert150.bmp the same picture drawn at 1.5 and 2 times that size
  insert200.bmp (182 x 390, 242 x 520, 8 bits per pixel, 256 colours), for
                the dialog at larger display scales, which takes the
                smallest that is not smaller than its frame;
  uninst.ico    the programs' icon: images of 16, 20, 24, 32, 40, 48 and 256
  hopstart.ico  pixels in 32-bit colour with transparency (the 256 one as
                PNG), and a 32 x 32 and a 16 x 16 one of 16 colours (4 bits
                per pixel, with AND mask) for Windows 95 to NT 4; both
                programs carry the same picture.

The picture: an open cardboard box on a meadow under a soft evening sky,
with a pale arrow rising out of it; the icon: an open box with a blue arrow
rising out of it. Both are drawn from shapes at any size. Python 3 standard
library only; the output is the same on every run.
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# Geometry


def inside_polygon(x, y, points):
    """Even-odd rule."""
    inside = False
    n = len(points)
    j = n - 1
    for i in range(n):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def bounds(points, margin=0.0):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin)


class Shape:
    """A polygon with its bounding box, so most samples skip it cheaply."""

    def __init__(self, points):
        self.points = points
        self.box = bounds(points)

    def contains(self, x, y):
        x0, y0, x1, y1 = self.box
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        return inside_polygon(x, y, self.points)


def bezier(p0, p1, p2, t):
    u = 1.0 - t
    return (u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
            u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1])


def arrow_outline(p0, p1, p2, shaft, head_width, head_length, grow=0.0, steps=24):
    """A curved arrow along the quadratic curve p0-p1-p2 ending in its tip
    at p2, as one polygon; grow widens it all round (for an outline)."""
    # Find where the shaft ends: head_length before the tip along the curve.
    samples = [bezier(p0, p1, p2, i / 200.0) for i in range(201)]
    remaining = head_length
    end = 200
    while end > 0 and remaining > 0:
        ax, ay = samples[end]
        bx, by = samples[end - 1]
        remaining -= math.hypot(ax - bx, ay - by)
        end -= 1
    t_end = end / 200.0
    left, right = [], []
    for i in range(steps + 1):
        t = t_end * i / steps
        x, y = bezier(p0, p1, p2, t)
        dx = 2 * (1 - t) * (p1[0] - p0[0]) + 2 * t * (p2[0] - p1[0])
        dy = 2 * (1 - t) * (p1[1] - p0[1]) + 2 * t * (p2[1] - p1[1])
        d = math.hypot(dx, dy)
        nx, ny = -dy / d, dx / d
        w = shaft / 2.0 + grow
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    bx, by = bezier(p0, p1, p2, t_end)
    dx, dy = p2[0] - bx, p2[1] - by
    d = math.hypot(dx, dy)
    ux, uy = dx / d, dy / d
    nx, ny = -uy, ux
    w = head_width / 2.0 + grow * 1.6
    tip = (p2[0] + ux * grow * 1.8, p2[1] + uy * grow * 1.8)
    base = (bx - ux * grow, by - uy * grow)
    head = [(base[0] + nx * w, base[1] + ny * w), tip, (base[0] - nx * w, base[1] - ny * w)]
    return left + [head[0], head[1], head[2]] + list(reversed(right))


# ---------------------------------------------------------------------------
# Colour


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def ramp(stops, t):
    """Colour at t along [(t0, colour0), (t1, colour1), ...]."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (ta, ca), (tb, cb) in zip(stops, stops[1:]):
        if t <= tb:
            s = (t - ta) / (tb - ta)
            s = s * s * (3 - 2 * s)     # smooth, no visible kinks between stops
            return mix(ca, cb, s)
    return stops[-1][1]


def shade(colour, factor):
    return (colour[0] * factor, colour[1] * factor, colour[2] * factor)


# ---------------------------------------------------------------------------
# The dialog's picture

WIDTH, HEIGHT = 121, 260
HORIZON = 196.0

SKY = [(0.0, (44, 78, 142)), (0.45, (112, 150, 200)), (0.8, (206, 200, 206)), (1.0, (244, 214, 178))]
GROUND = [(0.0, (150, 176, 122)), (1.0, (86, 118, 82))]
HILLS = (128, 150, 150)
SUN = (255, 244, 214)
SUN_CENTRE = (28.0, 58.0)

CARD_FRONT = (204, 156, 100)
CARD_SIDE = (160, 116, 72)
CARD_FLAP = (222, 180, 124)
CARD_INSIDE = (92, 62, 40)
CARD_EDGE = (110, 74, 44)
ARROW = [(0.0, (236, 240, 246)), (1.0, (255, 252, 236))]
ARROW_EDGE = (64, 92, 138)

# The box in a three-quarter view from above.
FRONT = Shape([(18, 196), (78, 196), (78, 240), (18, 240)])
SIDE = Shape([(78, 196), (102, 183), (102, 226), (78, 240)])
OPENING = Shape([(18, 196), (78, 196), (102, 183), (42, 183)])
BACK_FLAP = Shape([(42, 183), (102, 183), (108, 164), (48, 164)])
LEFT_FLAP = Shape([(18, 196), (42, 183), (26, 170), (3, 182)])
FRONT_FLAP = Shape([(18, 196), (78, 196), (70, 214), (10, 214)])
TAPE = Shape([(44, 196), (52, 196), (52, 240), (44, 240)])

ARROW_PATH = ((56, 192), (54, 120), (76, 34))
ARROW_BODY = Shape(arrow_outline(*ARROW_PATH, shaft=15, head_width=36, head_length=26))
ARROW_RIM = Shape(arrow_outline(*ARROW_PATH, shaft=15, head_width=36, head_length=26, grow=1.6))

SPARKLES = [(95, 70, 5.0), (30, 110, 4.0), (100, 128, 3.5), (84, 22, 3.0)]


def hills_top(x):
    return HORIZON - 9 - 5 * math.sin(x / 19.0 + 0.8) - 3 * math.sin(x / 7.0)


def background(x, y):
    if y < HORIZON:
        colour = ramp(SKY, y / HORIZON)
        # The sun and its glow.
        d = math.hypot(x - SUN_CENTRE[0], y - SUN_CENTRE[1])
        if d < 11:
            return SUN
        colour = mix(colour, SUN, 0.55 * math.exp(-(d - 11) / 22.0))
        if y > hills_top(x):
            colour = mix(HILLS, ramp(SKY, 1.0), 0.35 * (HORIZON - y) / 14.0)
        return colour
    colour = ramp(GROUND, (y - HORIZON) / (HEIGHT - HORIZON))
    # The box's soft shadow on the grass.
    dx = (x - 64) / 54.0
    dy = (y - 241) / 9.0
    r = dx * dx + dy * dy
    if r < 1.0:
        colour = shade(colour, 0.72 + 0.28 * r)
    return colour


def sparkle(x, y):
    for sx, sy, size in SPARKLES:
        ax, ay = abs(x - sx), abs(y - sy)
        if ax + ay < size * 0.35 or (ax < 0.6 and ay < size) or (ay < 0.6 and ax < size):
            return max(0.0, 1.0 - (ax + ay) / (size * 1.2))
    return 0.0


def picture_sample(x, y):
    colour = background(x, y)
    glint = sparkle(x, y)
    if glint > 0:
        colour = mix(colour, (255, 255, 255), glint)
    if BACK_FLAP.contains(x, y):
        colour = mix(CARD_FLAP, CARD_SIDE, (183 - y) / 40.0)
    if OPENING.contains(x, y):
        colour = mix(CARD_INSIDE, shade(CARD_INSIDE, 0.6), (y - 183) / 13.0)
    if LEFT_FLAP.contains(x, y):
        colour = mix(CARD_FLAP, CARD_FRONT, (x - 3) / 40.0)
    if ARROW_RIM.contains(x, y):
        colour = ARROW_EDGE
    if ARROW_BODY.contains(x, y):
        colour = ramp(ARROW, (192 - y) / 160.0)
    if SIDE.contains(x, y):
        colour = mix(CARD_SIDE, shade(CARD_SIDE, 0.8), (y - 183) / 57.0)
    if FRONT.contains(x, y):
        colour = mix(CARD_FRONT, shade(CARD_FRONT, 0.84), (y - 196) / 44.0)
        if TAPE.contains(x, y):
            colour = mix(colour, (236, 214, 160), 0.5)
    if FRONT_FLAP.contains(x, y):
        colour = mix(CARD_FLAP, CARD_FRONT, (y - 196) / 18.0)
    # Edges of the cardboard, drawn as thin darker lines where faces meet.
    for a, b in (((78, 196), (78, 240)), ((18, 196), (78, 196)), ((78, 196), (102, 183)),
                 ((10, 214), (70, 214))):
        if near_segment(x, y, a, b, 0.55):
            colour = mix(colour, CARD_EDGE, 0.8)
    return colour


def near_segment(x, y, a, b, r):
    ax, ay = a
    bx, by = b
    if x < min(ax, bx) - r or x > max(ax, bx) + r or y < min(ay, by) - r or y > max(ay, by) + r:
        return False
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx - x, ay + t * dy - y
    return px * px + py * py <= r * r


def render_picture(width, height, samples=3):
    """RGB rows, top row first, of the picture drawn at width x height; each
    pixel the mean of samples x samples."""
    rows = []
    n = samples * samples
    fx = WIDTH / width
    fy = HEIGHT / height
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    c = picture_sample((px + (sx + 0.5) / samples) * fx, (py + (sy + 0.5) / samples) * fy)
                    r += c[0]
                    g += c[1]
                    b += c[2]
            row.append((int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)))
        rows.append(row)
    return rows


def median_cut(counts, n_colours):
    """Splits the colours into n_colours boxes. Every box keeps at least one
    colour that occurs in the picture, so mapping each pixel to its own box
    uses every palette entry. Returns (palette, colour -> index)."""
    if len(counts) < n_colours:
        raise SystemExit("the picture has only %d colours, %d needed" % (len(counts), n_colours))
    boxes = [sorted(counts)]

    def score(box):
        if len(box) < 2:
            return -1
        spread = max(max(c[k] for c in box) - min(c[k] for c in box) for k in range(3))
        weight = sum(counts[c] for c in box)
        return spread * math.sqrt(weight)

    while len(boxes) < n_colours:
        i = max(range(len(boxes)), key=lambda j: score(boxes[j]))
        box = boxes[i]
        axis = max(range(3), key=lambda k: max(c[k] for c in box) - min(c[k] for c in box))
        box.sort(key=lambda c: (c[axis], c))
        # Split at the pixel median, keeping both halves non-empty.
        total = sum(counts[c] for c in box)
        acc = 0
        cut = 1
        for j, c in enumerate(box):
            acc += counts[c]
            if acc * 2 >= total:
                cut = j + 1
                break
        cut = max(1, min(len(box) - 1, cut))
        boxes[i:i + 1] = [box[:cut], box[cut:]]
    # Dark to light, so the palette reads as a ramp.
    palette_boxes = []
    for box in boxes:
        weight = sum(counts[c] for c in box)
        mean = tuple(int(round(sum(c[k] * counts[c] for c in box) / weight)) for k in range(3))
        palette_boxes.append((mean, box))
    palette_boxes.sort(key=lambda pb: (sum(pb[0]), pb[0]))
    index = {}
    palette = []
    for i, (mean, box) in enumerate(palette_boxes):
        palette.append(mean)
        for c in box:
            index[c] = i
    return palette, index


def bmp_bytes(width, height, palette, pixel_rows):
    """An uncompressed 8-bit Windows bitmap file; pixel_rows top row first."""
    stride = (width + 3) & ~3
    image = bytearray()
    for row in reversed(pixel_rows):
        image += bytes(row) + bytes(stride - width)
    colours = bytearray()
    for r, g, b in palette:
        colours += bytes((b, g, r, 0))
    header_size = 14 + 40
    offset = header_size + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(image), 2835, 2835,
                       len(palette), len(palette))
    head = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    return head + info + bytes(colours) + bytes(image)


def make_insert(width=WIDTH, height=HEIGHT):
    rgb = render_picture(width, height)
    counts = {}
    for row in rgb:
        for c in row:
            counts[c] = counts.get(c, 0) + 1
    palette, index = median_cut(counts, 256)
    rows = [[index[c] for c in row] for row in rgb]
    used = set(i for row in rows for i in row)
    assert len(palette) == 256 and len(used) == 256, "palette not fully used"
    shown = [[palette[i] for i in row] for row in rows]
    return bmp_bytes(width, height, palette, rows), shown


# ---------------------------------------------------------------------------
# The icon

# The standard 16-colour palette.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
KEYS = {"K": 0, "m": 1, "o": 3, "n": 4, "t": 6, "s": 7, "d": 8, "Y": 11, "B": 12, "A": 14, "W": 15}

# An open box with a blue arrow rising out of it, symmetric: each row gives
# its left half, the right half is its mirror image with the arrow's light
# edge (A) turned to its body colour (B). '.' is transparent.
ICON_32 = """
...............n
..............nA
.............nAB
............nABB
...........nABBB
..........nABBBB
.........nABBBBB
........nABBBBBB
.......nABBBBBBB
.......nnnnnABBB
...........nABBB
.....KK....nABBB
....KYYK...nABBB
...KYYYYK..nABBB
..KYYYYYYKKnABBB
.KYYYYYYKddnABBB
KYYYYYYKdddnABBB
KKKKKKKdddKnABBB
...KdddddddnABBB
...KKKKKKKKKKKKK
...KYYYYYYYYYYYY
...KooooooooooKY
...KooooooooooKY
...KooooooooooKY
...KooooooooooKY
...KooooooooooKY
...KooooooooooKY
...KooooooooooKY
...KooooooooooKY
...KooooooooooKY
...KKKKKKKKKKKKK
................
"""

ICON_16 = """
.......n
......nA
.....nAB
....nABB
...nABBB
...nnnAB
..K..nAB
.KYK.nAB
KYYYKnAB
KKKddnAB
.KKKKKKK
.KYYYYYY
.KooooKY
.KooooKY
.KooooKY
.KKKKKKK
"""


def parse_icon(art, size):
    halves = art.strip("\n").split("\n")
    lines = [half + half[::-1].replace("A", "B") for half in halves]
    assert len(lines) == size, "%d rows, %d expected" % (len(lines), size)
    for line in lines:
        assert len(line) == size, "row %r is not %d wide" % (line, size)
    return [[None if ch == "." else KEYS[ch] for ch in line] for line in lines]


def icon_image(pixels):
    """One icon image: header, palette, 4-bit colour bits, AND mask."""
    size = len(pixels)
    colour_stride = ((size * 4 + 31) // 32) * 4
    mask_stride = ((size + 31) // 32) * 4
    colour = bytearray()
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(colour_stride)
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            value = 0 if p is None else p
            if x % 2 == 0:
                line[x // 2] |= value << 4
            else:
                line[x // 2] |= value
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        colour += line
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(colour) + len(mask),
                         0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA)
    return header + palette + bytes(colour) + bytes(mask)


# The icon in 32-bit colour, drawn from shapes on a grid of 32 x 32 units:
# the same open box and arrow as the 16-colour images, in the picture's
# cardboard and sky colours.

ICON_ARROW_RIM = Shape([(16, 0.4), (26, 10.2), (20.8, 10.2), (20.8, 23), (11.2, 23), (11.2, 10.2), (6, 10.2)])
ICON_ARROW = Shape([(16, 2.6), (23.4, 9), (19.4, 9), (19.4, 23), (12.6, 23), (12.6, 9), (8.6, 9)])
ICON_OPENING = Shape([(3, 19.5), (29, 19.5), (26, 16.5), (6, 16.5)])
ICON_FRONT = Shape([(3, 19.5), (29, 19.5), (29, 31), (3, 31)])
ICON_LEFT_FLAP = Shape([(3, 19.5), (6, 16.5), (2.2, 11.8), (0.4, 15.6)])
ICON_RIGHT_FLAP = Shape([(29, 19.5), (26, 16.5), (29.8, 11.8), (31.6, 15.6)])
ICON_EDGE = (84, 56, 32)


def inside_by(shape, x, y, inset=0.9):
    """Whether (x, y) lies at least inset units inside the shape's outline."""
    for dx, dy in ((inset, 0), (-inset, 0), (0, inset), (0, -inset)):
        if not shape.contains(x + dx, y + dy):
            return False
    return True


def icon_sample(x, y):
    """The colour at (x, y) in grid units, or None where the icon is clear."""
    colour = None
    if ICON_OPENING.contains(x, y):
        colour = mix(CARD_INSIDE, shade(CARD_INSIDE, 0.6), (y - 16.5) / 3.0)
    if ICON_ARROW_RIM.contains(x, y):
        colour = ARROW_EDGE
    if ICON_ARROW.contains(x, y):
        colour = mix((150, 190, 240), (70, 120, 200), (x - 8.6) / 14.8)
    for flap in (ICON_LEFT_FLAP, ICON_RIGHT_FLAP):
        if flap.contains(x, y):
            colour = mix(CARD_FLAP, CARD_FRONT, (19.5 - y) / 8.0) if inside_by(flap, x, y) else ICON_EDGE
    if ICON_FRONT.contains(x, y):
        edge = x < 3.9 or x > 28.1 or y < 20.4 or y > 30.1
        colour = ICON_EDGE if edge else mix(CARD_FRONT, shade(CARD_FRONT, 0.8), (y - 19.5) / 11.5)
    return colour


def render_icon(size, samples=4):
    """RGBA rows, top row first: each pixel's colour the mean of the samples
    that the icon covers, its alpha the part of them that it covers."""
    rows = []
    unit = 32.0 / size
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = 0.0
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = icon_sample((px + (sx + 0.5) / samples) * unit, (py + (sy + 0.5) / samples) * unit)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        hits += 1
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(r / hits + 0.5), int(g / hits + 0.5), int(b / hits + 0.5),
                            (255 * hits + samples * samples // 2) // (samples * samples)))
        rows.append(row)
    return rows


def true_colour_image(rows):
    """One icon image: header, 32-bit BGRA colour bits, and an AND mask set
    where the icon is clear, for systems that draw without alpha."""
    size = len(rows)
    mask_stride = ((size + 31) // 32) * 4
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def ico_bytes(images):
    """images: (size, colour count or 0, bits per pixel, image bytes)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    data = b""
    for size, colours, bits, image in images:
        # A size of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image),
                               offset + len(data))
        data += image
    return head + entries + data


TRUE_COLOUR_SIZES = (16, 20, 24, 32, 40, 48, 256)


def make_icon():
    icon32 = parse_icon(ICON_32, 32)
    icon16 = parse_icon(ICON_16, 16)
    images = []
    shown = []
    for size in TRUE_COLOUR_SIZES:
        rows = render_icon(size)
        shown.append(rows)
        # Vista and later read the largest as PNG, which keeps it small.
        images.append((size, 0, 32, png_bytes(rows) if size == 256 else true_colour_image(rows)))
    images += [(32, 16, 4, icon_image(icon32)), (16, 16, 4, icon_image(icon16))]
    return ico_bytes(images), (icon32, icon16), shown


# ---------------------------------------------------------------------------
# A look at the result: an enlarged PNG of each picture (not shipped).


def png_bytes(rows):
    """RGB or RGBA rows, as their tuples are."""
    import zlib
    height = len(rows)
    width = len(rows[0])
    kind = 6 if len(rows[0][0]) == 4 else 2
    raw = b"".join(b"\x00" + bytes(v for c in row for v in c) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def enlarge(rows, factor):
    out = []
    for row in rows:
        wide = [c for c in row for _ in range(factor)]
        out.extend([wide] * factor)
    return out


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main(argv):
    bmp, rgb = make_insert()
    write("insert.bmp", bmp)
    for name, scale in (("insert150.bmp", 1.5), ("insert200.bmp", 2)):
        write(name, make_insert(int(WIDTH * scale + 0.5), int(HEIGHT * scale + 0.5))[0])
    ico, icons, shown = make_icon()
    write("uninst.ico", ico)
    write("hopstart.ico", ico)
    if len(argv) > 2 and argv[1] == "--preview":
        preview = argv[2]
        grey = (212, 208, 200)
        with open(os.path.join(preview, "insert.png"), "wb") as f:
            f.write(png_bytes(enlarge(rgb, 3)))
        for icon in icons:
            rows = [[grey if p is None else VGA[p] for p in row] for row in icon]
            with open(os.path.join(preview, "icon%d.png" % len(icon)), "wb") as f:
                f.write(png_bytes(enlarge(rows, 256 // len(icon))))
        for rows in shown:
            flat = [[tuple(int(v + 0.5) for v in mix(grey, c[:3], c[3] / 255.0)) for c in row] for row in rows]
            with open(os.path.join(preview, "icon%d_rgba.png" % len(rows)), "wb") as f:
                f.write(png_bytes(enlarge(flat, max(1, 256 // len(rows)))))


if __name__ == "__main__":
    main(sys.argv)
