"""Every character the desktop window may show in the program's face: the
program's captions (given), its catalogue in both languages, the toolkit's
own Chinese texts of the dialogs, menus and key names the window shows, and
ASCII. The program's button face is cut down to them, so that no word it
shows is a row of boxes on a machine without a Chinese face.

usage: window_text.py CAPTIONS KEYS CATALOGUE.ts TOOLKIT.qm OUTPUT
  CAPTIONS  a file with the captions (handdraw-layout captions)
  KEYS      a file with the window's keys, one a line (handdraw-layout keys)
"""

import sys
import xml.etree.ElementTree as ElementTree

from toolkit_words import shown

def main(argv):
    if len(argv) != 6:
        print(__doc__.strip().splitlines()[-3], file=sys.stderr)
        return 2
    captions, keys, catalogue, toolkit, output = argv[1:]
    text = set(open(captions, encoding="utf-8").read())
    text |= set(chr(c) for c in range(0x20, 0x7F))
    for message in ElementTree.parse(catalogue).getroot().iter("message"):
        text |= set(message.findtext("source") or "")
        text |= set(message.findtext("translation") or "")
    # The names of the keys the window lists (Ctrl of Ctrl+S, Esc, End, ...).
    key_names = set()
    for key in open(keys, encoding="utf-8").read().split():
        key_names |= {part for part in key.split("+") if part}
    for context, source, translations in shown(toolkit):
        if context != "QShortcut" or source in key_names:
            for translation in translations:
                text |= set(translation)
    text -= {"\n", "\r"}
    with open(output, "w", encoding="utf-8") as out:
        out.write("".join(sorted(text)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
