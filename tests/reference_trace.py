#!/usr/bin/env python3
"""An independent second writing of the three figures, in Python.

Python floats are IEEE doubles and every operation rounds on its own, so this
plain transcription of the loops yields the exact operation stream the C++
figures must produce. The test runs trace-figure and compares every line.

usage: reference_trace.py TRACE_FIGURE_EXECUTABLE NAME
"""

import math
import struct
import subprocess
import sys

PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]


def colour(index):
    r, g, b = PALETTE[index]
    return "0x%08X" % (r | g << 8 | b << 16)


def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def g9(v):
    return "%.9g" % single(v)


def loop(start, end, step):
    v = float(start)
    while (v <= end) if step >= 0 else (v >= end):
        yield v
        v = v + step


def cycle(first, change, limit):
    c = first
    while True:
        yield c
        c += change
        if c == limit:
            return


def pset(x, y, c):
    return "PSet %s %s %s" % (g9(x), g9(y), colour(c))


def sketch():
    yield "DrawWidth 2"
    yield "Line 40 40 11950 8220 %s" % colour(14)
    yield "DrawWidth 3"
    for c in cycle(14, -1, 9):
        for x in loop(2500, 5200, 0.2):
            yield pset(x, 3700 - (x * math.sin(x / 310)) / 20, c)
    yield "DrawWidth 3"
    for c in cycle(9, 1, 14):
        for t in loop(3.14, 0, -3.14 / 9999):
            yield pset(math.cos(t) * 1700 + 5600, 4400 - math.sin(t) * 450, c)
    yield "DrawWidth 2"
    for c in cycle(14, -1, 9):
        for xc in range(4600, 6601, 400):
            for t in loop(3.14, 0, -3.14 / 5555):
                yield pset(xc + math.cos(t) * 200, 4400 - math.sin(t) * 280, c)


def sun_core_and_ring():
    yield "DrawWidth 33"
    yield "Circle 8000 1000 0 %s" % colour(12)
    yield "DrawWidth 2"
    for c in cycle(9, 1, 15):
        for a in loop(3.14, -3.14, -6.28 / 9999):
            yield pset(math.cos(a) * 260 + 8000, 1000 - math.sin(a) * 260, c)


def radiating():
    yield from sun_core_and_ring()
    yield "DrawWidth 1"
    for c in cycle(9, 1, 16):
        for r in loop(444, 1000, 0.4):
            for a in loop(0, 6.283192, 6.283192 / 32):
                yield pset(8000 + math.cos(a) * r, 1000 + math.sin(a) * r, c)


def scanning():
    yield from sun_core_and_ring()
    yield "DrawWidth 1"
    for c in cycle(9, 1, 16):
        for a in loop(3.14, -3.14, -6.28 / 16):
            for r in loop(444, 1000, 0.1):
                yield pset(8000 + math.cos(a) * r, 1000 - math.sin(a) * r, c)
        for r in loop(444, 666, 0.2):
            for a in loop(3.14, -3.14, -6.28 / 64):
                yield pset(8000 + math.cos(a) * r, 1000 - math.sin(a) * r, c)


FIGURES = {"sketch": sketch, "radiating": radiating, "scanning": scanning}


def main():
    executable, name = sys.argv[1], sys.argv[2]
    proc = subprocess.Popen([executable, name], stdout=subprocess.PIPE, text=True)
    count = 0
    for count, expected in enumerate(FIGURES[name](), start=1):
        actual = proc.stdout.readline().rstrip("\n")
        if actual != expected:
            proc.kill()
            print("operation %d differs:\n  expected %s\n  got      %s" % (count, expected, actual))
            return 1
    rest = proc.stdout.read()
    if proc.wait() != 0 or rest:
        print("trace-figure went on after %d operations or failed" % count)
        return 1
    print("%s: all %d operations match" % (name, count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
