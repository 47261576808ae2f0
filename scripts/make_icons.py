#!/usr/bin/env python3
"""Draws the program's icons and writes them as Windows ICO files (16, 32 and 48 pixels, 32-bit).

Every icon is a few simple shapes on a 48-unit canvas, rendered with 4x4 supersampling. Edges and
strokes sit on multiples of 3 units, so they fall on whole pixels at 16 px (3 units) and 32 px
(1.5 units): the small sizes stay crisp instead of turning to grey mush.

    python3 scripts/make_icons.py                 # rewrite windows/icons/*.ICO
    python3 scripts/make_icons.py --png /tmp/ico  # also write PNG previews and a contact sheet

Standard library only; the output is committed, so building the program does not need Python.
"""
import argparse
import os
import struct
import zlib

SIZES = (16, 32, 48)
SUPER = 4
UNITS = 48.0


def rgb(hex_colour, alpha=255):
    v = int(hex_colour.lstrip('#'), 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255, alpha)


INK = rgb('202830')
WHITE = rgb('ffffff')
PAPER = rgb('fbfbf4')
LINE = rgb('8a94a6')
SHADOW = rgb('000000', 60)


class Canvas:
    """A supersampled RGBA canvas in 48-unit coordinates; shapes are painted in order."""

    def __init__(self, size):
        self.size = size
        self.n = size * SUPER
        self.scale = self.n / UNITS
        self.px = [[0, 0, 0, 0] for _ in range(self.n * self.n)]

    def _fill(self, x0, y0, x1, y1, inside, colour):
        s = self.scale
        a0 = max(0, int(x0 * s)); b0 = max(0, int(y0 * s))
        a1 = min(self.n, int(x1 * s) + 1); b1 = min(self.n, int(y1 * s) + 1)
        r, g, b, a = colour
        al = a / 255.0
        for j in range(b0, b1):
            y = (j + 0.5) / s
            row = j * self.n
            for i in range(a0, a1):
                x = (i + 0.5) / s
                if inside(x, y):
                    p = self.px[row + i]
                    # Source over, straight alpha.
                    da = p[3] / 255.0
                    oa = al + da * (1 - al)
                    if oa <= 0:
                        continue
                    for k, c in enumerate((r, g, b)):
                        p[k] = (c * al + p[k] * da * (1 - al)) / oa
                    p[3] = oa * 255

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self._fill(x0, y0, x1, y1, inside, colour)

    def frame(self, x0, y0, x1, y1, border, fill, width=3.0, radius=0.0):
        self.rect(x0, y0, x1, y1, border, radius)
        self.rect(x0 + width, y0 + width, x1 - width, y1 - width, fill, max(0.0, radius - width))

    def ellipse(self, cx, cy, rx, ry, colour):
        self._fill(cx - rx, cy - ry, cx + rx, cy + ry,
                   lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]; ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]; xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self._fill(min(xs), min(ys), max(xs), max(ys), inside, colour)

    def line(self, x0, y0, x1, y1, width, colour, round_caps=True):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        h = width / 2.0

        def inside(x, y):
            t = ((x - x0) * dx + (y - y0) * dy) / length2
            if not round_caps and (t < 0 or t > 1):
                return False
            t = min(1.0, max(0.0, t))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= h * h
        self._fill(min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h, inside, colour)

    def pixels(self):
        """Downsampled RGBA rows, top to bottom."""
        out = []
        n, s = self.size, SUPER
        for y in range(n):
            row = []
            for x in range(n):
                acc = [0.0, 0.0, 0.0, 0.0]
                for j in range(s):
                    base = (y * s + j) * self.n + x * s
                    for i in range(s):
                        p = self.px[base + i]
                        a = p[3]
                        acc[0] += p[0] * a; acc[1] += p[1] * a; acc[2] += p[2] * a; acc[3] += a
                a = acc[3] / (s * s)
                if acc[3] > 0:
                    row.append(tuple(int(round(acc[k] / acc[3])) for k in range(3)) + (int(round(a)),))
                else:
                    row.append((0, 0, 0, 0))
            out.append(row)
        return out


# ---- the drawings ---------------------------------------------------------------------------------
# Each takes a canvas and the target size (small sizes drop fine detail).

def text_lines(c, x0, x1, ys, colour=LINE, width=3):
    for y in ys:
        c.rect(x0, y, x1, y + width, colour)


def zelmoran(c, size):
    # An address card file: index cards standing in an open box, each with its tab above its top
    # edge, staggered left to right so the three read as separate cards even at 16 px, and a label
    # on the box's front.
    c.ellipse(24, 45, 21, 3, SHADOW)
    cards = [  # (top edge of the card, left of its tab, tab colour), back to front
        (9, 30, rgb('30a040')),
        (15, 18, rgb('e0a020')),
        (21, 6, rgb('2f6fd0')),
    ]
    for top, tab, colour in cards:
        c.rect(tab, top - 6, tab + 12, top + 3, INK, 1.5)
        c.rect(tab + 3, top - 3, tab + 9, top + 3, colour)
        c.frame(6, top, 42, 36, INK, PAPER)
        c.rect(tab + 3, top, tab + 9, top + 3, colour)               # the tab runs into its card
        if size > 16:
            c.rect(10.5, top + 3, 30, top + 4.5, LINE)               # a name on each card
    c.rect(3, 27, 45, 45, INK, 1.5)                                   # the box
    c.rect(6, 30, 42, 42, rgb('b0642a'))
    c.rect(6, 30, 42, 33, rgb('c98a4e'))                              # its rim catches the light
    if size > 16:
        c.frame(15, 34.5, 33, 40.5, INK, PAPER, width=1.5)            # the label
    else:
        c.rect(15, 36, 33, 39, PAPER)


def people(c, size):
    back, front = rgb('7a8fb0'), rgb('2f6fd0')
    # Person behind, to the right.
    c.ellipse(33, 28, 12, 9, back)
    c.rect(21, 28, 45, 36, back)
    c.ellipse(33, 15, 7.5, 7.5, INK)
    c.ellipse(33, 15, 6, 6, rgb('f2c9a0'))
    # Person in front.
    c.ellipse(18, 37, 15, 10.5, INK)
    c.rect(3, 37, 33, 45, INK, 1.5)
    c.ellipse(18, 37, 13.5, 9, front)
    c.rect(4.5, 37, 31.5, 43.5, front)
    c.ellipse(18, 21, 9, 9, INK)
    c.ellipse(18, 21, 7.5, 7.5, rgb('f2c9a0'))


def book_closed(c, size):
    cover, spine = rgb('b0302a'), rgb('7a1d18')
    c.ellipse(25, 44, 18, 3, SHADOW)
    c.rect(12, 9, 42, 42, PAPER)                         # page edges
    c.rect(12, 39, 42, 42, INK)
    c.rect(39, 9, 42, 42, INK)
    c.frame(6, 3, 39, 39, INK, cover)                    # front cover
    c.rect(9, 6, 15, 36, spine)                          # spine band
    if size > 16:
        c.frame(21, 12, 33, 21, rgb('e8c860'), cover, width=1.5)   # a label on the cover
    else:
        c.rect(21, 15, 33, 18, rgb('e8c860'))


def book_open(c, size):
    cover = rgb('b0302a')
    c.ellipse(24, 44, 21, 3, SHADOW)
    c.polygon([(3, 12), (24, 15), (45, 12), (45, 40), (24, 43), (3, 40)], cover)   # cover
    c.polygon([(6, 9), (22.5, 12), (22.5, 39), (6, 36)], PAPER)                    # left page
    c.polygon([(25.5, 12), (42, 9), (42, 36), (25.5, 39)], PAPER)                  # right page
    c.rect(22.5, 12, 25.5, 42, INK)                                                # the fold
    ys = [18, 24, 30] if size > 16 else [18, 27]
    for y in ys:                                                                    # writing
        c.line(9, y, 19.5, y + 1.5, 2.2, rgb('2f6fd0'))
        c.line(28.5, y + 1.5, 39, y, 2.2, rgb('2f6fd0'))


def clock(c, size):
    c.ellipse(24, 24, 21, 21, INK)
    c.ellipse(24, 24, 18, 18, PAPER)
    for a, b, w, h in [(22.5, 7.5, 3, 4.5), (22.5, 36, 3, 4.5), (7.5, 22.5, 4.5, 3), (36, 22.5, 4.5, 3)]:
        c.rect(a, b, a + w, b + h, INK)
    c.line(24, 24, 24, 12, 3, INK)        # minute hand to twelve
    c.line(24, 24, 32, 29, 3, INK)        # hour hand towards four
    c.ellipse(24, 24, 2.5, 2.5, rgb('c03028'))


def page(c, x0, y0, x1, y1, ear=9):
    c.polygon([(x0, y0), (x1 - ear, y0), (x1, y0 + ear), (x1, y1), (x0, y1)], INK)
    c.polygon([(x0 + 3, y0 + 3), (x1 - ear - 1.2, y0 + 3), (x1 - 3, y0 + ear + 1.2), (x1 - 3, y1 - 3), (x0 + 3, y1 - 3)], PAPER)
    c.polygon([(x1 - ear, y0), (x1 - ear, y0 + ear), (x1, y0 + ear)], INK)
    c.polygon([(x1 - ear + 1.5, y0 + 3), (x1 - ear + 1.5, y0 + ear - 1.5), (x1 - 3, y0 + ear - 1.5)], rgb('d6dbe4'))


def textfile(c, size):
    page(c, 6, 3, 42, 45, ear=12)
    ys = [15, 24, 33] if size <= 16 else [15, 21, 27, 33, 39]
    for i, y in enumerate(ys):
        c.rect(12, y, 36 if i % 2 == 0 else 30, y + 3, LINE)


def eye(c, size):
    # The almond is the overlap of two large circles.
    R = 27.0
    def almond(r, colour):
        def inside(x, y):
            return (x - 24) ** 2 + (y - 24 + R - r) ** 2 <= R * R and (x - 24) ** 2 + (y - 24 - R + r) ** 2 <= R * R
        c._fill(0, 0, 48, 48, inside, colour)
    almond(13.5, INK)
    almond(10.5, WHITE)
    c.ellipse(24, 24, 9, 9, rgb('2f7fd0'))
    c.ellipse(24, 24, 4.5, 4.5, INK)
    if size > 16:
        c.ellipse(27, 20.5, 2.2, 2.2, WHITE)


def preview(c, size):
    page(c, 3, 3, 33, 42, ear=9)
    for y in ([15, 24] if size <= 16 else [14, 20, 26]):
        c.rect(9, y, 27, y + 3, LINE)
    c.line(33, 33, 43.5, 43.5, 6, rgb('6b4a2a'))           # handle
    c.ellipse(27, 27, 12, 12, INK)                        # lens rim
    c.ellipse(27, 27, 9, 9, rgb('bfe0ff', 235))
    if size > 16:
        c.ellipse(24, 24, 3, 3, rgb('ffffff', 200))


ARROW = rgb('1f5fbf')


def width_icon(c, size):
    c.rect(3, 9, 6, 39, INK)
    c.rect(42, 9, 45, 39, INK)
    c.rect(15, 21, 33, 27, ARROW)
    c.polygon([(7.5, 24), (18, 13.5), (18, 34.5)], ARROW)
    c.polygon([(40.5, 24), (30, 13.5), (30, 34.5)], ARROW)


def height_icon(c, size):
    c.rect(9, 3, 39, 6, INK)
    c.rect(9, 42, 39, 45, INK)
    c.rect(21, 15, 27, 33, ARROW)
    c.polygon([(24, 7.5), (13.5, 18), (34.5, 18)], ARROW)
    c.polygon([(24, 40.5), (13.5, 30), (34.5, 30)], ARROW)


def triangle_left(c, x, colour=ARROW):
    c.polygon([(x, 24), (x + 18, 9), (x + 18, 39)], colour)


def triangle_right(c, x, colour=ARROW):
    c.polygon([(x + 18, 24), (x, 9), (x, 39)], colour)


def prevpage(c, size):
    triangle_left(c, 13.5)


def nextpage(c, size):
    triangle_right(c, 16.5)


def firstpage(c, size):
    c.rect(12, 9, 18, 39, ARROW)
    triangle_left(c, 18)


def lastpage(c, size):
    triangle_right(c, 12)
    c.rect(30, 9, 36, 39, ARROW)


def printer(c, size):
    c.frame(12, 3, 36, 21, INK, PAPER)                    # paper waiting at the back
    if size > 16:
        text_lines(c, 16.5, 31.5, [9, 14], width=2)
    c.rect(3, 18, 45, 36, INK, 3)                         # body
    c.rect(6, 21, 42, 33, rgb('b8bec8'), 1.5)
    c.rect(33, 24, 39, 27, rgb('30b040'))                 # ready light
    c.frame(9, 30, 39, 45, INK, PAPER)                    # the printed sheet
    text_lines(c, 13.5, 34.5, [36] if size <= 16 else [35, 39], width=2 if size > 16 else 3)


def exit_icon(c, size):
    c.rect(6, 3, 33, 45, INK)                             # door frame
    c.rect(9, 6, 30, 45, rgb('2a2a2a'))                   # the dark doorway
    c.polygon([(9, 6), (24, 10.5), (24, 45), (9, 45)], rgb('a0662e'))   # the door, swung open
    c.ellipse(20, 27, 1.8, 1.8, rgb('f0d060'))
    c.rect(27, 21, 39, 27, rgb('30a040'))                 # arrow going out
    c.polygon([(46.5, 24), (36, 13.5), (36, 34.5)], rgb('30a040'))


ICONS = {
    'ZELMORAN.ICO': zelmoran,
    'PEOPLE.ICO': people,
    'BOOK01A.ICO': book_closed,
    'BOOK01B.ICO': book_open,
    'CLOCK.ICO': clock,
    'TEXTFILE.ICO': textfile,
    'EYE.ICO': eye,
    'PREVIEW.ICO': preview,
    'WIDTH.ICO': width_icon,
    'HEIGHT.ICO': height_icon,
    'PREVPAGE.ICO': prevpage,
    'NEXTPAGE.ICO': nextpage,
    'FIRSTPAGE.ICO': firstpage,
    'LASTPAGE.ICO': lastpage,
    'PRINTIT.ICO': printer,
    'EXIT.ICO': exit_icon,
}


# ---- file formats ---------------------------------------------------------------------------------

def dib(rows):
    """A 32-bit BMP image with its AND mask, as an ICO entry holds it (bottom-up, height doubled)."""
    n = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask = bytearray()
    stride = ((n + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def ico(images):
    """images: list of (size, rows)."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for size, rows in images:
        blob = dib(rows)
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b''.join(blobs)


def png(rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def contact_sheet(rendered):
    """Each icon at 16, 32 and 48 on white and on grey, plus the 16 px one magnified, in a row."""
    cell, pad, zoom = 48, 6, 3
    width = pad + (cell + pad) * 6 + 16 * zoom + pad
    height = pad + (cell + pad) * len(rendered)
    sheet = [[(255, 255, 255, 255)] * width for _ in range(height)]
    for k, (name, images) in enumerate(rendered):
        top = pad + k * (cell + pad)
        for col, (size, rows) in enumerate(images * 2):
            left = pad + col * (cell + pad)
            bg = (255, 255, 255) if col < 3 else (212, 208, 200)
            for y in range(cell):
                for x in range(cell):
                    sheet[top + y][left + x] = bg + (255,)
            for y, row in enumerate(rows):
                for x, (r, g, b, a) in enumerate(row):
                    al = a / 255.0
                    sheet[top + y][left + x] = tuple(int(c * al + bgc * (1 - al)) for c, bgc in zip((r, g, b), bg)) + (255,)
        small = images[0][1]
        left = pad + 6 * (cell + pad)
        for y, row in enumerate(small):
            for x, (r, g, b, a) in enumerate(row):
                al = a / 255.0
                colour = tuple(int(c * al + 212 * (1 - al)) for c in (r, g, b)) + (255,)
                for j in range(zoom):
                    for i in range(zoom):
                        sheet[top + y * zoom + j][left + x * zoom + i] = colour
    return sheet


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(here, '..', 'windows', 'icons'))
    parser.add_argument('--png', help='also write PNG previews and contact.png into this folder')
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rendered = []
    for name, draw in ICONS.items():
        images = []
        for size in SIZES:
            canvas = Canvas(size)
            draw(canvas, size)
            images.append((size, canvas.pixels()))
        with open(os.path.join(args.out, name), 'wb') as f:
            f.write(ico(images))
        rendered.append((name, images))
        if args.png:
            os.makedirs(args.png, exist_ok=True)
            for size, rows in images:
                with open(os.path.join(args.png, '%s-%d.png' % (name[:-4], size)), 'wb') as f:
                    f.write(png(rows))
    if args.png:
        with open(os.path.join(args.png, 'contact.png'), 'wb') as f:
            f.write(png(contact_sheet(rendered)))
    print('wrote %d icons to %s' % (len(ICONS), os.path.normpath(args.out)))


if __name__ == '__main__':
    main()
