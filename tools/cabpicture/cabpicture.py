#!/usr/bin/env python3
"""Labels a screenshot of the cab for README: cabpicture.py SHOT.png OUT.png

SHOT.png is a 640x350 headless screenshot of the simulator (see make.sh). The
picture is enlarged twice and every control and instrument gets a numbered tag
with a line to it; README's table tells what each number is.
"""
import struct
import sys
import zlib

# Number, the point it marks, where its tag stands (screen pixels).
TAGS = [
    (1, (320, 60), (330, 20)),      # track display
    (2, (100, 200), (150, 165)),    # forces along the train
    (3, (100, 300), (150, 275)),    # brake cylinder pressures along the train
    (4, (223, 166), (236, 153)),    # АЛСН
    (5, (215, 216), (205, 212)),    # lamp 0
    (6, (215, 237), (205, 233)),    # lamp ГВ
    (7, (215, 259), (205, 255)),    # lamp ХП
    (8, (215, 280), (205, 276)),    # lamp РБ
    (9, (269, 192), (250, 168)),    # ЭДС
    (10, (332, 192), (313, 168)),   # ТОК ВОЗБ.
    (11, (394, 192), (375, 168)),   # ТОК ТЭД
    (12, (455, 192), (436, 168)),   # ПОЗИЦИЯ
    (13, (515, 192), (496, 168)),   # УСТАВКА
    (14, (269, 257), (245, 238)),   # НАПРЯЖЕНИЕ
    (15, (331, 257), (312, 238)),   # ТЦ
    (16, (392, 257), (373, 238)),   # ТМ
    (17, (452, 257), (433, 238)),   # УР
    (18, (594, 185), (625, 176)),   # speedometer
    (19, (595, 160), (628, 153)),   # clock
    (20, (514, 236), (540, 228)),   # УСИЛИЕ
    (21, (500, 259), (480, 252)),   # КМ, М
    (22, (512, 284), (482, 280)),   # СКОРОСТЬ
    (23, (260, 310), (236, 300)),   # brake handle
    (24, (260, 340), (236, 345)),   # brake force setter
    (25, (398, 310), (470, 300)),   # main handle
    (26, (396, 340), (470, 345)),   # reverser
    (27, (532, 312), (549, 303)),   # ГВ button
    (28, (532, 334), (549, 342)),   # ПЕСОК
    (29, (600, 240), (632, 210)),   # ВСПОМ. ТОРМОЗ
    (30, (600, 305), (632, 280)),   # КРАН МАШИНИСТА
]

# Digits 3 wide and 5 high, rows from the top, bit 2 the left column.
DIGITS = [[7, 5, 5, 5, 7], [2, 6, 2, 2, 7], [7, 1, 7, 4, 7], [7, 1, 7, 1, 7], [5, 5, 7, 1, 1],
          [7, 4, 7, 1, 7], [7, 4, 7, 5, 7], [7, 1, 1, 2, 2], [7, 5, 7, 5, 7], [7, 5, 7, 1, 7]]
YELLOW, BLACK = (255, 255, 85), (0, 0, 0)


def readpng(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype != 2:
                raise SystemExit("cabpicture.py: an 8-bit RGB PNG is wanted")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * 3
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b, c = prev[x], prev[x - 3] if x >= 3 else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, [[tuple(r[3 * x:3 * x + 3]) for x in range(w)] for r in rows]


def writepng(path, w, h, px):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(shot, out):
    w, h, src = readpng(shot)
    Z = 2
    W, H = w * Z, h * Z
    px = [[src[y // Z][x // Z] for x in range(W)] for y in range(H)]

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            px[y][x] = c

    def line(x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    for number, (tx, ty), (lx, ly) in TAGS:
        text = str(number)
        tw, th = 8 * len(text) + 4, 14       # digits twice their size, a border
        cx, cy = lx * Z, ly * Z
        line(cx, cy, tx * Z, ty * Z, YELLOW)
        put(tx * Z, ty * Z, YELLOW)
        x0, y0 = cx - tw // 2, cy - th // 2
        for y in range(y0, y0 + th):
            for x in range(x0, x0 + tw):
                edge = y in (y0, y0 + th - 1) or x in (x0, x0 + tw - 1)
                put(x, y, BLACK if edge else YELLOW)
        for k, ch in enumerate(text):
            glyph = DIGITS[int(ch)]
            for r in range(5):
                for col in range(3):
                    if glyph[r] & (4 >> col):
                        for dy in range(2):
                            for dx in range(2):
                                put(x0 + 3 + 8 * k + 2 * col + dx, y0 + 2 + 2 * r + dy, BLACK)
    writepng(out, W, H, px)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
