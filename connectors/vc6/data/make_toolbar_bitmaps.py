#!/usr/bin/env python3
"""Draws the add-in's two toolbar strips (16 buttons each, in the order of
its command table) as 24-bit BMP files: toolbar_small.bmp (16 x 15 a button)
and toolbar_large.bmp (24 x 22). The grey is the toolbar's background, which
the IDE shows through. Run it in this folder after changing a glyph."""
import struct

GREY = (192, 192, 192)
BLACK = (0, 0, 0)
GREEN = (0, 128, 0)
BLUE = (0, 0, 160)
RED = (192, 0, 0)
DARK = (64, 64, 64)
WHITE = (255, 255, 255)
NAVY = (0, 0, 128)
TEAL = (0, 128, 128)

# A 3 x 5 font for the letters the element filters show.
FONT = {
    'A': ["010", "101", "111", "101", "101"],
    'L': ["100", "100", "100", "100", "111"],
    'N': ["101", "111", "111", "111", "101"],
    'S': ["111", "100", "111", "001", "111"],
    'C': ["111", "100", "100", "100", "111"],
    'U': ["101", "101", "101", "101", "111"],
    'V': ["101", "101", "101", "101", "010"],
    'F': ["111", "100", "110", "100", "100"],
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[GREY] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour, fill=True):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.put(x, y, colour)

    def text(self, ox, oy, letters, colour, scale):
        for i, letter in enumerate(letters):
            for row, bits in enumerate(FONT[letter]):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        self.rect(ox + (i * 4 + col) * scale, oy + row * scale,
                                  ox + (i * 4 + col) * scale + scale - 1, oy + row * scale + scale - 1, colour)

    def write_bmp(self, path):
        row_bytes = (self.width * 3 + 3) & ~3
        body = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for r, g, b in self.pixels[y]:
                row += bytes((b, g, r))
            row += b'\0' * (row_bytes - len(row))
            body += row
        header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(body), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.width, self.height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
        with open(path, 'wb') as out:
            out.write(header + info + body)


def glyph(c, index, ox, w, h):
    s = max(1, w // 12)  # 1 for the small strip, 2 for the large one
    cx, cy = ox + w // 2, h // 2
    m = 2 * s  # margin
    if index == 0:  # start: a triangle pointing right
        for x in range(ox + m + s, ox + w - m):
            half = (x - (ox + m + s)) * (h - 2 * m) // (2 * (w - 2 * m - s))
            half = (h - 2 * m) // 2 - half
            c.rect(x, cy - half, x, cy + half, GREEN)
    elif index == 1:  # pause: two bars
        c.rect(ox + m + s, m, ox + cx - ox - s - 1, h - m - 1, BLUE)
        c.rect(cx + s, m, ox + w - m - s - 1, h - m - 1, BLUE)
    elif index == 2:  # stop: a square
        c.rect(ox + m + s, m + s, ox + w - m - s - 1, h - m - s - 1, RED)
    elif index in (3, 4):  # roll and unroll: a box with minus or plus
        c.rect(ox + m, m, ox + w - m - 1, h - m - 1, WHITE)
        c.rect(ox + m, m, ox + w - m - 1, h - m - 1, DARK, fill=False)
        c.rect(ox + m + 2 * s, cy - s // 2, ox + w - m - 2 * s - 1, cy - s // 2 + s - 1, BLACK)
        if index == 4:
            c.rect(cx - s // 2, m + 2 * s, cx - s // 2 + s - 1, h - m - 2 * s - 1, BLACK)
    elif 5 <= index <= 12:  # the element filters: their letters
        letters = ["AL", "NS", "CSU", "C", "S", "U", "V", "F"][index - 5]
        scale = min((h - 4) // 5, (w - 4) // (4 * len(letters) - 1))
        width = (len(letters) * 4 - 1) * scale
        c.text(ox + (w - width) // 2, (h - 5 * scale) // 2, letters, NAVY, scale)
    elif index == 13:  # show/hide: a window with its caption bar
        c.rect(ox + m, m, ox + w - m - 1, h - m - 1, WHITE)
        c.rect(ox + m, m, ox + w - m - 1, m + 2 * s, NAVY)
        c.rect(ox + m, m, ox + w - m - 1, h - m - 1, DARK, fill=False)
    elif index == 14:  # options: a sheet with lines
        c.rect(ox + m + s, m, ox + w - m - s - 1, h - m - 1, WHITE)
        c.rect(ox + m + s, m, ox + w - m - s - 1, h - m - 1, DARK, fill=False)
        for y in range(m + 2 * s, h - m - s, 2 * s + 1):
            c.rect(ox + m + 2 * s + 1, y, ox + w - m - 2 * s - 2, y + s - 1, TEAL)
    elif index == 15:  # always on top: two windows, the front one raised
        c.rect(ox + m, m + 3 * s, ox + w - m - 3 * s - 1, h - m - 1, WHITE)
        c.rect(ox + m, m + 3 * s, ox + w - m - 3 * s - 1, h - m - 1, DARK, fill=False)
        c.rect(ox + m + 3 * s, m, ox + w - m - 1, h - m - 3 * s - 1, WHITE)
        c.rect(ox + m + 3 * s, m, ox + w - m - 1, m + s, NAVY)
        c.rect(ox + m + 3 * s, m, ox + w - m - 1, h - m - 3 * s - 1, DARK, fill=False)


def strip(path, w, h):
    c = Canvas(16 * w, h)
    for i in range(16):
        glyph(c, i, i * w, w, h)
    c.write_bmp(path)
    return c


if __name__ == '__main__':
    strip('toolbar_small.bmp', 16, 15)
    strip('toolbar_large.bmp', 24, 22)
