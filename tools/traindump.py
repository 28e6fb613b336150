#!/usr/bin/env python3
"""Prints a trip record (train.dat) as a table: header, records, trailer.

The layout is a copy of the one in files/triprecord.h, where the programs take
it from: a 66-byte header, 42-byte samples, a 24-byte trailer whose first four
bytes (in the place of a sample's coordinate) are zero. Change both together.
"""
import struct
import sys


HEADER, SAMPLE, TRAILER = 66, 42, 24


def main(path):
    data = open(path, "rb").read()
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
