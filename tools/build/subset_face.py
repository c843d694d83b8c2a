"""Cuts a font down to the characters of a text and gives it a family name of
its own, so that the program's copy never yields to a face of the same name
installed on the machine.

usage: subset_face.py FONT TEXT_FILE FAMILY OUTPUT [woff|woff2]
"""

import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main(argv):
    if len(argv) not in (5, 6):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    font_path, text_path, family, output = argv[1:5]
    with open(text_path, encoding="utf-8") as f:
        text = f.read()
    options = subset.Options()
    # Outlines only: no hinting instructions and no bitmap strikes, so that
    # every size and scale is drawn from the same outlines.
    options.hinting = False
    options.drop_tables += ["EBDT", "EBLC", "EBSC"]
    options.name_IDs = ["*"]
    font = TTFont(font_path, fontNumber=0, lazy=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(ch for ch in text if ch not in "\r\n"))
    subsetter.subset(font)
    names = font["name"]
    # Family, full name, PostScript name and typographic family.
    for name_id, value in ((1, family), (4, family), (6, family.replace(" ", "")), (16, family)):
        names.removeNames(nameID=name_id)
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)
    names.removeNames(nameID=17)
    names.setName("Regular", 2, 3, 1, 0x409)
    names.setName("Regular", 2, 1, 0, 0)
    # The web's compressed forms (WOFF2 needs Brotli); without, a plain
    # TrueType file.
    if len(argv) == 6:
        font.flavor = argv[5]
    font.save(output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
