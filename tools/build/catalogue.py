"""Turns the program's catalogue (a Qt Linguist .ts file: the Chinese source
texts and their English translations) into the core's word table, C++.

usage: catalogue.py CATALOGUE.ts OUTPUT.cpp
"""

import sys
import xml.etree.ElementTree as ElementTree


def literal(text):
    """A C++ string literal of UTF-8 text, every byte outside ASCII's
    printable range escaped, so that the source compiles under any
    charset setting."""
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = ElementTree.parse(argv[1]).getroot()
    pairs = []
    seen = set()
    messages = [
        (context.findtext("name"), message)
        for context in root.iter("context")
        for message in context.iter("message")
    ]
    for context, message in messages:
        source = message.findtext("source")
        translation = message.find("translation")
        if source in seen:
            print(f"catalogue.py: {source!r} stands twice", file=sys.stderr)
            return 1
        if translation is None or translation.get("type") == "unfinished" or not translation.text:
            print(f"catalogue.py: {source!r} has no translation", file=sys.stderr)
            return 1
        seen.add(source)
        pairs.append((context, message.get("id", ""), source, translation.text))
    lines = [
        "// Made by tools/build/catalogue.py from i18n/handdraw_en.ts: edit that.",
        '#include "core/words.hpp"',
        "",
        "namespace handdraw {",
        "namespace {",
        "",
        "constexpr Words::Entry kEntries[] = {",
    ]
    for context, ident, source, english in pairs:
        lines.append(
            "    {%s, %s, %s, %s},"
            % (literal(context), literal(ident), literal(source), literal(english))
        )
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const Words::Entry> Words::catalogue() { return kEntries; }",
        "",
        "}  // namespace handdraw",
        "",
    ]
    with open(argv[2], "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
