#!/usr/bin/env python3
"""Cut the program's faces down to the characters a Russian study text can use.

Roboto and Liberation Sans carry Vietnamese, polytonic Greek, Hebrew and many
signs this program never draws; the faces are read in place from the
program's own bytes, so every glyph kept is memory the program holds while it
runs. Kept: Latin with its extensions A and B and the combining accents,
Greek, Cyrillic with its supplement, punctuation, currency, letterlike signs
(the numero sign), arrows, mathematical operators, geometric shapes and the
Latin ligatures. Every glyph of a kept character stays as it was, with its
hinting, its kerning and its layout features, so text measures and looks
exactly as with the whole face.

Liberation Sans's licence reserves the name "Liberation" for the unmodified
fonts, so its cut is named Morpheon Sans; its copyright and licence notices
stay, and the trademark notice for the name it no longer bears goes.

Needs fontTools (Debian: python3-fonttools).

usage: subsetfonts.py UPSTREAM_DIR OUTPUT_DIR
  UPSTREAM_DIR holds Roboto-Regular.ttf, Roboto-Bold.ttf and Roboto-Black.ttf
  as released (version 2.138) and LiberationSans-Regular.ttf and
  LiberationSans-Bold.ttf (version 2.1.5); OUTPUT_DIR is content/data/fonts.
"""
import argparse
import pathlib

from fontTools import subset

# The upstream file, the file written, and the family it is renamed to, if any.
FACES = (
    ("Roboto-Regular.ttf", "Roboto-Regular.ttf", None),
    ("Roboto-Bold.ttf", "Roboto-Bold.ttf", None),
    ("Roboto-Black.ttf", "Roboto-Black.ttf", None),
    ("LiberationSans-Regular.ttf", "MorpheonSans-Regular.ttf", "Morpheon Sans"),
    ("LiberationSans-Bold.ttf", "MorpheonSans-Bold.ttf", "Morpheon Sans"),
)

TRADEMARK = 7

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
    o.drop_tables += ["FFTM"]  # FontForge's build timestamps
    return o


def rename(font, family: str) -> None:
    """Gives the face a family name of its own, in every name record."""
    table = font["name"]
    style = table.getDebugName(2)
    version = table.getDebugName(5).removeprefix("Version ")
    full = family if style == "Regular" else f"{family} {style}"
    postscript = family.replace(" ", "") + ("" if style == "Regular" else f"-{style}")
    names = {1: family, 3: f"{full} {version}", 4: full, 6: postscript}
    table.names = [r for r in table.names if r.nameID != TRADEMARK]
    for record in table.names:
        if record.nameID in names:
            record.string = names[record.nameID]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("upstream", type=pathlib.Path)
    parser.add_argument("output", type=pathlib.Path)
    args = parser.parse_args()
    unicodes = [c for first, last in KEPT for c in range(first, last + 1)]
    opts = options()
    for upstream, written, family in FACES:
        font = subset.load_font(str(args.upstream / upstream), opts)
        subsetter = subset.Subsetter(opts)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        if family:
            rename(font, family)
        subset.save_font(font, str(args.output / written), opts)


if __name__ == "__main__":
    main()
