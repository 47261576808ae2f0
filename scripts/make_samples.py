#!/usr/bin/env python3
"""Draws our own sample pictures for the graphics viewer, one scene in each of the five formats it
reads: SAILBOAT.BMP, SAILBOAT.ICO, SAILBOAT.GIF, SAILBOAT.PCX and SAILBOAT.WMF.

Standard library only; the files are written by hand, byte by byte, so nothing here comes from
another program. The output is committed (windows/samples/), so the build needs no Python.

    python3 scripts/make_samples.py [output folder]
"""
import math
import os
import struct
import sys

# The palette: index -> (r, g, b)
PALETTE = [
    (255, 255, 255),  # 0 white
    (20, 20, 40),     # 1 ink
    (120, 170, 230),  # 2 sky
    (160, 200, 240),  # 3 light sky
    (250, 200, 60),   # 4 sun
    (30, 90, 170),    # 5 sea
    (60, 130, 200),   # 6 wave
    (150, 80, 40),    # 7 hull
    (240, 240, 230),  # 8 sail
    (200, 40, 40),    # 9 flag
]


def scene(width, height):
    """The sailboat as a grid of palette indexes, row 0 at the top."""
    px = [[0] * width for _ in range(height)]
    horizon = height * 5 // 8
    for y in range(height):
        for x in range(width):
            if y < horizon:
                px[y][x] = 3 if y < horizon // 2 else 2
            else:
                band = (y - horizon + (x // max(1, width // 12))) % 4
                px[y][x] = 6 if band == 0 else 5
    # the sun, upper right
    cx, cy, r = width * 3 // 4, height // 5, max(2, height // 8)
    for y in range(height):
        for x in range(width):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                px[y][x] = 4
    # the hull: a trapezoid on the horizon
    top, bottom = horizon - max(1, height // 16), horizon + max(1, height // 16)
    left, right = width // 5, width * 3 // 5
    for y in range(top, bottom + 1):
        inset = (y - top) * max(1, width // 24) // max(1, bottom - top)
        for x in range(left + inset, right - inset + 1):
            if 0 <= y < height and 0 <= x < width:
                px[y][x] = 7
    # the mast and the sail, a triangle left of it
    mast = (left + right) // 2
    sail_top = height // 8
    for y in range(sail_top, top):
        if 0 <= mast < width:
            px[y][mast] = 1
        span = (y - sail_top) * (mast - left - 1) // max(1, top - sail_top)
        for x in range(mast - span, mast):
            if 0 <= x < width:
                px[y][x] = 8
    # a flag at the top of the mast
    for y in range(sail_top, sail_top + max(1, height // 16)):
        for x in range(mast + 1, mast + 1 + max(2, width // 16)):
            if 0 <= x < width and 0 <= y < height:
                px[y][x] = 9
    return px


def bmp(width, height):
    px = scene(width, height)
    row_size = (width * 3 + 3) & ~3
    rows = b""
    for y in reversed(range(height)):  # bottom-up
        row = b"".join(bytes((PALETTE[i][2], PALETTE[i][1], PALETTE[i][0])) for i in px[y])
        rows += row + b"\0" * (row_size - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 54) + header + rows


def ico_image(size):
    px = scene(size, size)
    xor = b""
    for y in reversed(range(size)):
        xor += b"".join(bytes((PALETTE[i][2], PALETTE[i][1], PALETTE[i][0], 255)) for i in px[y])
    mask_row = ((size + 31) // 32) * 4
    and_mask = b"\0" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def ico():
    images = [ico_image(s) for s in (48, 32, 16)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((48, 32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def lzw(indexes, min_code_size):
    """GIF's variable-length LZW, emitting a clear code whenever the table fills."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    size = min_code_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    w = b""
    for i in indexes:
        wc = w + bytes([i])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            if next_code - 1 == (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([j]): j for j in range(clear)}
            next_code = end + 1
            size = min_code_size + 1
        w = bytes([i])
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(width, height):
    px = scene(width, height)
    colours = PALETTE + [(0, 0, 0)] * (16 - len(PALETTE))
    data = lzw([i for row in px for i in row], 4)
    blocks = b"".join(bytes([len(data[k:k + 255])]) + data[k:k + 255] for k in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | 0x33, 0, 0)
            + b"".join(bytes(c) for c in colours)
            + b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + bytes([4]) + blocks + b"\0;")


def pcx(width, height):
    px = scene(width, height)
    bpl = (width + 1) & ~1
    header = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header += b"\0" * 48 + struct.pack("<BBHHHH", 0, 1, bpl, 1, 0, 0)
    header += b"\0" * (128 - len(header))
    body = bytearray()
    for row in px:
        row = row + [0] * (bpl - width)
        k = 0
        while k < len(row):
            run = 1
            while k + run < len(row) and row[k + run] == row[k] and run < 63:
                run += 1
            if run > 1 or row[k] >= 0xC0:
                body += bytes([0xC0 | run, row[k]])
            else:
                body.append(row[k])
            k += run
    palette = b"".join(bytes(c) for c in PALETTE) + b"\0" * (768 - 3 * len(PALETTE))
    return header + bytes(body) + b"\x0C" + palette


def wmf():
    """The scene as a metafile: rectangles, an ellipse and polygons in 1440 units per inch."""
    W, H = 2880, 1920  # two inches by one and a third
    records = []

    def rec(function, *words):
        records.append(struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dH" % len(words), *(w & 0xFFFF for w in words)))

    objects = []

    def brush(rgb):
        r, g, b = rgb
        # CreateBrushIndirect: style, colour (COLORREF as two words), hatch
        rec(0x02FC, 0, r | (g << 8), b, 0)
        # A new object takes the lowest free slot of the object table.
        for slot, used in enumerate(objects):
            if used is None:
                objects[slot] = "brush"
                return slot
        objects.append("brush")
        return len(objects) - 1

    rec(0x020B, 0, 0)        # SetWindowOrg(y, x)
    rec(0x020C, H, W)        # SetWindowExt(y, x)
    rec(0x02FA, 5, 0, 0, 0, 0)  # CreatePenIndirect: PS_NULL
    objects.append("pen")
    rec(0x012D, 0)           # SelectObject(pen)
    horizon = H * 5 // 8

    def fill(rgb, draw):
        n = brush(rgb)
        rec(0x012D, n)
        draw()
        rec(0x01F0, n)       # DeleteObject
        objects[n] = None

    # Rectangle(bottom, right, top, left); Ellipse the same; Polygon(count, x0, y0, ...)
    fill(PALETTE[3], lambda: rec(0x041B, horizon // 2, W, 0, 0))
    fill(PALETTE[2], lambda: rec(0x041B, horizon, W, horizon // 2, 0))
    fill(PALETTE[5], lambda: rec(0x041B, H, W, horizon, 0))
    for k in range(4):
        y = horizon + 80 + k * 160
        fill(PALETTE[6], lambda y=y: rec(0x041B, y + 30, W, y, 0))
    fill(PALETTE[4], lambda: rec(0x0418, 520, 2340, 160, 1980))
    left, right, top, bottom = W // 5, W * 3 // 5, horizon - 120, horizon + 120
    fill(PALETTE[7], lambda: rec(0x0324, 4, left, top, right, top, right - 120, bottom, left + 120, bottom))
    mast = (left + right) // 2
    fill(PALETTE[8], lambda: rec(0x0324, 3, mast - 20, 240, mast - 20, top, left + 60, top))
    fill(PALETTE[1], lambda: rec(0x041B, top, mast + 20, 240, mast - 20))
    fill(PALETTE[9], lambda: rec(0x041B, 360, mast + 200, 240, mast + 20))
    rec(0x0000)  # the end
    body = b"".join(records)
    max_record = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, len(objects), max_record, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, W, H, 1440, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable[:20]):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + body


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "windows", "samples")
    os.makedirs(out, exist_ok=True)
    files = {
        "SAILBOAT.BMP": bmp(160, 100),
        "SAILBOAT.ICO": ico(),
        "SAILBOAT.GIF": gif(160, 100),
        "SAILBOAT.PCX": pcx(160, 100),
        "SAILBOAT.WMF": wmf(),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print(name, len(data), "bytes")


if __name__ == "__main__":
    main()
