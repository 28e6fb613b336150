#!/usr/bin/env python3
"""Reads a window dump of xwd (24-bit TrueColor, as the virtual X server gives).

  xwd.py DUMP size                 prints "WIDTH HEIGHT"
  xwd.py DUMP png OUT.png          writes the picture as a PNG (to look at)
  xwd.py DUMP at X Y [X Y ...]     prints the colour of each pixel as RRGGBB
  xwd.py DUMP screen X Y [X Y ...] the same at points of the 640x350 screen
                                   (decimals allowed) as the window shows it
  xwd.py DUMP name X Y [X Y ...]   the same, each as the name of the nearest of
                                   the screen's colours (black, red, ...)
  xwd.py window W H X Y            prints the pixel of a W x H window that shows
                                   the screen point X Y
The window shows the screen as the largest 4:3 picture that fits, centred.
"""
import struct
import sys
import zlib


class Dump:
    """A 32-bit TrueColor window dump; pixels are decoded only when asked for."""

    def __init__(self, path):
        self.data = open(path, "rb").read()
        fields = struct.unpack(">25I", self.data[:100])
        header_size, _, _, depth, self.width, self.height = fields[:6]
        byte_order, bits_per_pixel, self.bytes_per_line = fields[7], fields[11], fields[12]
        masks = fields[14:17]
        if bits_per_pixel != 32 or depth < 24:
            raise SystemExit("xwd.py: only 32 bits a pixel are read (depth %d, %d bits)" % (depth, bits_per_pixel))
        self.start = header_size + 12 * fields[19]
        self.order = "<" if byte_order == 0 else ">"
        self.shifts = [next(s for s in range(32) if (m >> s) & 1) for m in masks]

    def rgb(self, x, y):
        x, y = min(max(x, 0), self.width - 1), min(max(y, 0), self.height - 1)
        (v,) = struct.unpack_from(self.order + "I", self.data, self.start + y * self.bytes_per_line + 4 * x)
        return tuple((v >> s) & 255 for s in self.shifts)

    def rows(self):
        for y in range(self.height):
            yield [self.rgb(x, y) for x in range(self.width)]


def writepng(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


# The sixteen colours of the screen as the window shows them (with palette
# entry 12 as the cab sets it, pure red).
NAMES = {
    "black": (0, 0, 0), "blue": (0, 0, 0xAA), "green": (0, 0xAA, 0), "cyan": (0, 0xAA, 0xAA),
    "red": (0xAA, 0, 0), "magenta": (0xAA, 0, 0xAA), "brown": (0xAA, 0x55, 0), "lightgrey": (0xAA, 0xAA, 0xAA),
    "darkgrey": (0x55, 0x55, 0x55), "lightblue": (0x55, 0x55, 0xFF), "lightgreen": (0x55, 0xFF, 0x55),
    "lightcyan": (0x55, 0xFF, 0xFF), "lightred": (0xFF, 0x55, 0x55), "brightred": (0xFF, 0, 0),
    "lightmagenta": (0xFF, 0x55, 0xFF), "yellow": (0xFF, 0xFF, 0x55), "white": (0xFF, 0xFF, 0xFF),
}


def nearest(rgb):
    return min(NAMES, key=lambda n: sum((a - b) ** 2 for a, b in zip(NAMES[n], rgb)))


def towindow(w, h, x, y):
    if w * 3 > h * 4:
        pw, ph = h * 4 // 3, h
    else:
        pw, ph = w, w * 3 // 4
    return int((w - pw) // 2 + x * pw / 640), int((h - ph) // 2 + y * ph / 350)


def main(argv):
    if argv[1] == "window":
        print(*towindow(int(argv[2]), int(argv[3]), float(argv[4]), float(argv[5])))
        return
    dump = Dump(argv[1])
    width, height = dump.width, dump.height
    what = argv[2]
    if what == "size":
        print(width, height)
    elif what == "png":
        writepng(argv[3], width, height, dump.rows())
    elif what in ("at", "screen", "name"):
        coords = [float(v) for v in argv[3:]]
        if what in ("screen", "name"):
            points = [towindow(width, height, x, y) for x, y in zip(coords[::2], coords[1::2])]
            coords = [c for p in points for c in p]
        coords = [int(c) for c in coords]
        out = []
        for x, y in zip(coords[::2], coords[1::2]):
            r, g, b = dump.rgb(x, y)
            out.append(nearest((r, g, b)) if what == "name" else "%02X%02X%02X" % (r, g, b))
        print(" ".join(out))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
