#!/usr/bin/env python3
"""Cut Roboto's faces down to the characters a Russian study text can use.

Roboto carries Vietnamese, polytonic Greek and many signs this program never
draws; the faces are read in place from the program's own bytes, so every
glyph kept is memory the program holds while it runs. Kept: Latin with its
extensions A and B and the combining accents, Greek, Cyrillic with its
supplement, punctuation, currency, letterlike signs (the numero sign), arrows,
mathematical operators, geometric shapes and the Latin ligatures. Every glyph
of a kept character stays as it was, with its hinting, its kerning and its
layout features, so text measures and looks exactly as with the whole face.

Liberation Sans is shipped whole: its licence reserves its name for the
unmodified fonts.

Needs fontTools (Debian: python3-fonttools).

usage: subsetfonts.py UPSTREAM_DIR OUTPUT_DIR
  UPSTREAM_DIR holds Roboto-Regular.ttf, Roboto-Bold.ttf and Roboto-Black.ttf
  as released (version 2.138); OUTPUT_DIR is content/data/fonts.
"""
import argparse
import pathlib

from fontTools import subset

FACES = ("Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Black.ttf")

KEPT = (
    (0x0000, 0x024F),  # Basic Latin, Latin-1, Latin Extended-A and -B
    (0x0300, 0x036F),  # combining diacritical marks
    (0x0370, 0x03FF),  # Greek
    (0x0400, 0x052F),  # Cyrillic and its supplement
    (0x2000, 0x206F),  # general punctuation
    (0x20A0, 0x20CF),  # currency signs
    (0x2100, 0x214F),  # letterlike symbols
    (0x2190, 0x21FF),  # arrows
    (0x2200, 0x22FF),  # mathematical operators
    (0x25A0, 0x25FF),  # geometric shapes
    (0xFB00, 0xFB06),  # Latin ligatures
    (0xFEFF, 0xFEFF),  # zero-width no-break space
    (0xFFFD, 0xFFFD),  # replacement character
)


def options() -> subset.Options:
    o = subset.Options()
    o.layout_features = ["*"]
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.name_legacy = True
    o.notdef_outline = True
    o.glyph_names = True
    o.legacy_kern = True
    o.hinting = True
    return o


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("upstream", type=pathlib.Path)
    parser.add_argument("output", type=pathlib.Path)
    args = parser.parse_args()
    unicodes = [c for first, last in KEPT for c in range(first, last + 1)]
    opts = options()
    for face in FACES:
        font = subset.load_font(str(args.upstream / face), opts)
        subsetter = subset.Subsetter(opts)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        subset.save_font(font, str(args.output / face), opts)


if __name__ == "__main__":
    main()
