"""Every character the desktop window may show in the program's face: the
program's captions (given), its catalogue in both languages, the toolkit's
own Chinese texts of the dialogs, menus and key names the window shows, and
ASCII. The program's button face is cut down to them, so that no word it
shows is a row of boxes on a machine without a Chinese face.

usage: window_text.py CAPTIONS KEYS CATALOGUE.ts TOOLKIT.qm OUTPUT
  CAPTIONS  a file with the captions (handdraw-layout captions)
  KEYS      a file with the window's keys, one a line (handdraw-layout keys)
"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

# The toolkit's texts the window shows: the save dialog with its prompts and
# the message boxes, and the editing menu of the dialog's name field.
CONTEXTS = {
    "QDialogButtonBox",
    "QFileDialog",
    "QFileInfoGatherer",
    "QFileSystemModel",
    "QLineEdit",
    "QMessageBox",
    "QPlatformTheme",
    "QSidebar",
    "QWidgetTextControl",
}
QM_MAGIC = bytes.fromhex("3CB86418CAEF9C95CD211CBF60A1BDDD")
TAG_END, TAG_TRANSLATION, TAG_OBSOLETE1 = 1, 3, 5
TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT = 6, 7, 8
BLOCK_MESSAGES = 0x69


def toolkit_messages(path):
    """(context, source, translations) of every message of a .qm file."""
    data = open(path, "rb").read()
    if data[:16] != QM_MAGIC:
        raise SystemExit(f"window_text.py: {path} is no translation file")
    pos = 16
    messages = b""
    while pos < len(data):
        tag = data[pos]
        (length,) = struct.unpack(">I", data[pos + 1 : pos + 5])
        if tag == BLOCK_MESSAGES:
            messages = data[pos + 5 : pos + 5 + length]
        pos += 5 + length
    pos = 0
    current = {"context": "", "source": "", "translations": []}
    while pos < len(messages):
        tag = messages[pos]
        pos += 1
        if tag == TAG_END:
            yield current["context"], current["source"], current["translations"]
            current = {"context": "", "source": "", "translations": []}
        elif tag == TAG_OBSOLETE1:
            pos += 4
        elif tag in (TAG_TRANSLATION, TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT):
            (length,) = struct.unpack(">I", messages[pos : pos + 4])
            pos += 4
            if length == 0xFFFFFFFF:
                continue
            field = messages[pos : pos + length]
            pos += length
            if tag == TAG_TRANSLATION:
                current["translations"].append(field.decode("utf-16-be"))
            elif tag == TAG_SOURCE:
                current["source"] = field.decode("utf-8", "replace")
            elif tag == TAG_CONTEXT:
                current["context"] = field.decode("utf-8", "replace")
        else:
            raise SystemExit(f"window_text.py: unknown tag {tag} in {path}")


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
    for context, source, translations in toolkit_messages(toolkit):
        if context in CONTEXTS or (context == "QShortcut" and source in key_names):
            for translation in translations:
                text |= set(translation)
    text -= {"\n", "\r"}
    with open(output, "w", encoding="utf-8") as out:
        out.write("".join(sorted(text)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
