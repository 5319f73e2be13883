#!/usr/bin/env python3
"""Turn an authored UTF-8 text into the program's RTF document form.

Each line of the input is one paragraph; a leading tab stays a tab mark,
an en dash becomes \\endash, every other non-ASCII character becomes its
code page 1251 escape. The output has CR LF line ends and ends with
"\\par }" and CR LF, so its last paragraph is closed by a paragraph mark.

usage: txt2rtf.py --font f2|f3 [--size 16] INPUT.txt OUTPUT.rtf
"""
import argparse
import sys

HEADER = (
    "{\\rtf1\\ansi\\deff0\\deftab720"
    "{\\fonttbl{\\f0\\fnil MS Sans Serif;}"
    "{\\f1\\froman\\fcharset2 Symbol;}"
    "{\\f2\\fswiss\\fcharset204{\\*\\fname MS Sans Serif;}MS Shell Dlg;}"
    "{\\f3\\fswiss\\fcharset204{\\*\\fname MS Sans Serif;}MS Shell Dlg;}}"
)
COLOURS = "{\\colortbl\\red0\\green0\\blue0;}"


def escape(paragraph: str, where: str) -> str:
    out = []
    for ch in paragraph:
        if ch == "\t":
            out.append("\\tab ")
        elif ch == "\u2013":
            out.append("\\endash ")
        elif ch in "\\{}":
            out.append("\\" + ch)
        elif " " <= ch <= "~":
            out.append(ch)
        else:
            try:
                code = ch.encode("cp1251")
            except UnicodeEncodeError:
                sys.exit(f"{where}: {ch!r} has no code page 1251 form")
            out.append("\\'%02x" % code[0])
    return "".join(out)


def convert(text: str, font: str, size: int, name: str) -> bytes:
    if text.endswith("\n"):
        text = text[:-1]
    paragraphs = text.split("\n")
    lines = [HEADER, COLOURS]
    body = [escape(p.rstrip("\r"), f"{name}:{n + 1}") for n, p in enumerate(paragraphs)]
    lines.append(f"\\deflang1049\\pard\\plain\\{font}\\fs{size} " + body[0])
    lines.extend("\\par " + p for p in body[1:])
    lines.append("\\par }")
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", choices=["f2", "f3"], required=True)
    parser.add_argument("--size", type=int, default=16)
    parser.add_argument("input")
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.input, encoding="utf-8", newline="") as f:
        text = f.read()
    with open(args.output, "wb") as f:
        f.write(convert(text, args.font, args.size, args.input))


if __name__ == "__main__":
    main()
