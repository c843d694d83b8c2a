"""The toolkit's own translations cut down to the texts the window shows: a
Qt .qm file keeps only the messages of the contexts the window's dialogs,
menus and keys use, so that the program carries no more of them than it
shows.

usage: toolkit_words.py IN.qm OUT.qm
"""

import struct
import sys

# The toolkit's texts the window shows: the save dialog with its prompts and
# the message boxes, the editing menu of the dialog's name field, and the
# names of keys.
CONTEXTS = {
    "QDialogButtonBox",
    "QFileDialog",
    "QFileInfoGatherer",
    "QFileSystemModel",
    "QLineEdit",
    "QMessageBox",
    "QPlatformTheme",
    "QShortcut",
    "QSidebar",
    "QWidgetTextControl",
}
MAGIC = bytes.fromhex("3CB86418CAEF9C95CD211CBF60A1BDDD")
BLOCK_HASHES, BLOCK_MESSAGES = 0x42, 0x69
TAG_END, TAG_TRANSLATION, TAG_OBSOLETE1 = 1, 3, 5
TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT = 6, 7, 8


def blocks(data):
    """The file's blocks, tag and bytes, in order."""
    if data[:16] != MAGIC:
        raise SystemExit("toolkit_words.py: not a translation file")
    pos = 16
    while pos < len(data):
        tag = data[pos]
        (length,) = struct.unpack(">I", data[pos + 1 : pos + 5])
        yield tag, data[pos + 5 : pos + 5 + length]
        pos += 5 + length


def messages(block):
    """Each message of a messages block: its offset, its bytes, and its
    context, source and translations."""
    pos = 0
    while pos < len(block):
        start = pos
        fields = {"context": "", "source": "", "translations": []}
        while True:
            tag = block[pos]
            pos += 1
            if tag == TAG_END:
                break
            if tag == TAG_OBSOLETE1:
                pos += 4
                continue
            if tag not in (TAG_TRANSLATION, TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT):
                raise SystemExit(f"toolkit_words.py: unknown tag {tag}")
            (length,) = struct.unpack(">I", block[pos : pos + 4])
            pos += 4
            if length == 0xFFFFFFFF:
                continue
            field = block[pos : pos + length]
            pos += length
            if tag == TAG_TRANSLATION:
                fields["translations"].append(field.decode("utf-16-be"))
            elif tag == TAG_SOURCE:
                fields["source"] = field.decode("utf-8", "replace")
            elif tag == TAG_CONTEXT:
                fields["context"] = field.decode("utf-8", "replace")
        yield start, block[start:pos], fields


def shown(path):
    """The messages of a .qm file the window shows: (context, source,
    translations)."""
    found = dict(blocks(open(path, "rb").read()))
    for _, _, fields in messages(found.get(BLOCK_MESSAGES, b"")):
        if fields["context"] in CONTEXTS:
            yield fields["context"], fields["source"], fields["translations"]


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = list(blocks(open(argv[1], "rb").read()))
    by_tag = dict(found)
    # Each hash names the offset of its message: the kept messages get new
    # offsets, their hashes stay, in the order they were (sorted by hash).
    moved = {}
    kept = b""
    for offset, raw, fields in messages(by_tag[BLOCK_MESSAGES]):
        if fields["context"] in CONTEXTS:
            moved[offset] = len(kept)
            kept += raw
    hashes = by_tag[BLOCK_HASHES]
    new_hashes = b""
    for i in range(0, len(hashes), 8):
        value, offset = struct.unpack(">II", hashes[i : i + 8])
        if offset in moved:
            new_hashes += struct.pack(">II", value, moved[offset])
    out = MAGIC
    for tag, block in found:
        if tag == BLOCK_HASHES:
            block = new_hashes
        elif tag == BLOCK_MESSAGES:
            block = kept
        out += bytes([tag]) + struct.pack(">I", len(block)) + block
    with open(argv[2], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
