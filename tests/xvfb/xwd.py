#!/usr/bin/env python3
"""Reads a window dump of xwd (24-bit TrueColor, as the virtual X server gives).

  xwd.py DUMP size                 prints "WIDTH HEIGHT"
  xwd.py DUMP png OUT.png          writes the picture as a PNG (to look at)
  xwd.py DUMP at X Y [X Y ...]     prints the colour of each pixel as RRGGBB
  xwd.py DUMP screen X Y [X Y ...] the same at points of the 640x350 screen
                                   (decimals allowed) as the window shows it
  xwd.py window W H X Y            prints the pixel of a W x H window that shows
                                   the screen point X Y
The window shows the screen as the largest 4:3 picture that fits, centred.
"""
import struct
import sys
import zlib


def load(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel != 32 or depth < 24:
        raise SystemExit("xwd.py: only 32 bits a pixel are read (depth %d, %d bits)" % (depth, bits_per_pixel))
    start = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    shifts = (shift(red_mask), shift(green_mask), shift(blue_mask))
    pixels = []
    for y in range(height):
        row = data[start + y * bytes_per_line: start + y * bytes_per_line + 4 * width]
        values = struct.unpack(order + "%dI" % width, row)
        pixels.append([((v >> shifts[0]) & 255, (v >> shifts[1]) & 255, (v >> shifts[2]) & 255) for v in values])
    return width, height, pixels


def writepng(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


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
    width, height, pixels = load(argv[1])
    what = argv[2]
    if what == "size":
        print(width, height)
    elif what == "png":
        writepng(argv[3], width, height, pixels)
    elif what in ("at", "screen"):
        coords = [float(v) for v in argv[3:]]
        if what == "screen":
            points = [towindow(width, height, x, y) for x, y in zip(coords[::2], coords[1::2])]
            coords = [c for p in points for c in p]
        coords = [int(c) for c in coords]
        out = []
        for x, y in zip(coords[::2], coords[1::2]):
            r, g, b = pixels[min(max(y, 0), height - 1)][min(max(x, 0), width - 1)]
            out.append("%02X%02X%02X" % (r, g, b))
        print(" ".join(out))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
