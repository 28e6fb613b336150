#!/usr/bin/env python3
"""Prints a trip record (train.dat) as a table: header, records, trailer.

The layout is a copy of the one in files/triprecord.h, where the programs take
it from: a 66-byte header, 42-byte samples, a 24-byte trailer whose first four
bytes (in the place of a sample's coordinate) are zero; after the trailer of a
trip that met faults, their part (files/tripfaults.h). Change both together.
"""
import struct
import sys


HEADER, SAMPLE, TRAILER = 66, 42, 24
FAULT, KINDS = 68, ["leak", "rupture", "stuck", "cutout", "traction", "catenary", "signal", "slippery"]
REACTIONS = ["none", "valve", "handle", "lowered", "stop", "sanding", "already", "passed", "noslip"]


def faults(data):
    """The faults' part at the end of the bytes: its size and its lines, or (0, [])."""
    if len(data) < 12 or data[-4:] != b"FLT1":
        return 0, []
    (size,) = struct.unpack("<I", data[-8:-4])
    part = data[len(data) - size:] if size <= len(data) else b""
    if len(part) < 18 or part[:4] != b"FLT1":
        return 0, []
    (n,) = struct.unpack("<H", part[4:6])
    if size != 18 + FAULT * n:
        return 0, []
    lines = []
    for i in range(n):
        f = part[6 + FAULT * i:6 + FAULT * (i + 1)]
        kind, start, end, reaction, target, detail, fig, sat, eat, taken, began, bx, ended, ex, noticed, reacted, rx = \
            struct.unpack("<BBBBhhdddiififiif", f[:64])
        lines.append(f"fault {KINDS[kind] if kind < len(KINDS) else kind} {target} figure {fig:g} "
                     f"taken {taken} started {began} at {bx:.1f} m ended {ended} at {ex:.1f} m "
                     f"noticed {noticed} reaction {REACTIONS[reaction] if reaction < len(REACTIONS) else reaction}"
                     f"({detail}) at step {reacted}, {rx:.1f} m")
    return size, lines


def main(path):
    data = open(path, "rb").read()
    part, lines = faults(data)
    data = data[:len(data) - part]
    if len(data) < HEADER:
        print("short header:", len(data), "bytes")
        return 1
    name = data[0:30].split(b"\0")[0].decode("cp866").rstrip()
    task, const, tlen, km0, km1, year, day, mon, mi, hh, hu, ss, btest, vmax, ften, fcomp = struct.unpack(
        "<hfhiihBBBBBBifhh", data[30:HEADER])
    print(f"name '{name}' task {task} length {tlen} km {km0}..{km1} date {year}-{mon:02}-{day:02} "
          f"{hh:02}:{mi:02}:{ss:02}.{hu:02} brake test {btest} vmax {vmax} tension {ften} compression {fcomp}")
    pos = HEADER
    print("   x(m)     t(s)   v(km/h) sig heat  er(atm) ctl fld eb  I(A) slip car  force(tf)  U(kV)")
    while pos + 4 <= len(data):
        (x,) = struct.unpack("<f", data[pos:pos + 4])
        if data[pos:pos + 4] == b"\0\0\0\0" and pos + TRAILER == len(data):
            mi, hh, hu, ss = data[pos + 4:pos + 8]
            used, regen = struct.unpack("<dd", data[pos + 8:pos + TRAILER])
            print(f"trailer: end {hh:02}:{mi:02}:{ss:02}.{hu:02} energy {used:.3f} kWh, regenerated {regen}")
            for line in lines:
                print(line)
            return 0
        if pos + SAMPLE > len(data):
            break
        rec = struct.unpack("<fdfhhhhhhhhhif", data[pos:pos + SAMPLE])
        x, t, v, sig, heat, er, ctl, fld, eb, cur, slip, car, force, u = rec
        print(f"{x:8.1f} {t:8.1f} {v*3.6:8.2f} {sig:3} {heat:4} {er/3000:7.3f} {ctl:3} {fld:3} {eb:2} {cur:5} {slip:4} "
              f"{car:3} {force/2.5e6:9.2f} {u:7.2f}")
        pos += SAMPLE
    print("no trailer;", len(data) - pos, "bytes left over")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "train.dat"))
