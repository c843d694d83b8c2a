"""Drawings nobody here wrote, drawn to the end and held against librsvg's
picture of them: the W3C's SVG 1.1 test files and the desktop's icons that
Debian's librsvg2-tests ships. Text is written by hand, not drawn from a
font, so the W3C files are compared with their <text> taken out, by both.

A file scores when at most 3 % of its pixels differ (a channel off by more
than 48 levels, both over white). Prints each set's score and the files
that miss; fails when a set scores below the share given, or when reading
any file crashes or hangs.

usage: drawing_scores.py PAINT_DRAWING FIXTURES W3C_SHARE ICONS_SHARE
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"


def without_text(path, out):
    """The file with its <text> elements taken out; the file itself where
    Python's reader cannot take it apart (an entity of the file's own)."""
    try:
        tree = ElementTree.parse(path)
    except ElementTree.ParseError:
        return path
    for parent in tree.iter():
        for child in list(parent):
            if child.tag == SVG + "text":
                parent.remove(child)
    tree.write(out)
    return out


def score(paint, path, work):
    name = os.path.basename(path)
    drawing = without_text(path, os.path.join(work, name))
    reference = os.path.join(work, name + ".png")
    made = subprocess.run(["rsvg-convert", "-b", "white", drawing, "-o", reference],
                          capture_output=True, timeout=60, check=False)
    if made.returncode != 0:
        return name, None  # librsvg draws nothing either: not counted
    ours = subprocess.run([paint, "--against", reference, drawing],
                          capture_output=True, text=True, timeout=60, check=False)
    if ours.returncode < 0:
        return name, "crashed (signal %d)" % -ours.returncode
    if ours.returncode != 0:
        return name, 1.0
    return name, float(ours.stdout)


def main():
    paint, fixtures = sys.argv[1], sys.argv[2]
    wanted = {"svg1.1": float(sys.argv[3]), "adwaita": float(sys.argv[4])}
    failed = False
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for kind, share in wanted.items():
            folder = os.path.join(fixtures, "reftests", kind)
            files = sorted(os.path.join(folder, f) for f in os.listdir(folder)
                           if f.endswith(".svg"))
            results = list(pool.map(lambda f: score(paint, f, work), files))
            counted = [(n, r) for n, r in results if r is not None]
            crashed = [(n, r) for n, r in counted if isinstance(r, str)]
            good = [n for n, r in counted if not isinstance(r, str) and r <= 0.03]
            got = len(good) / len(counted)
            print("%s: %d of %d within 3 %% (%.1f %%; at least %.1f %% wanted)"
                  % (kind, len(good), len(counted), 100 * got, 100 * share))
            for n, r in counted:
                if n not in good:
                    print("  %s: %s" % (n, r if isinstance(r, str) else "%.1f %%" % (100 * r)))
            if crashed or got < share:
                failed = True
    print("0 passed, 1 failed" if failed else "1 passed, 0 failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
