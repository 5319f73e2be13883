#pragma once

#include <QByteArrayView>
#include <QString>

// Turns an RTF document into its plain text. The program's documents are
// read exactly: a paragraph mark is CR LF (the last one too), a tab mark is a
// tab, \endash is U+2013, \'hh is its code page 1251 character, the tables
// and other destinations, formatting words, the source's own line ends and
// the space that ends a control word give nothing.
//
// Well-formed RTF from other writers reads too:
// - \'hh in the code page of the font's \fcharset or \cpg, or the
//   document's \ansicpg, \pc (437), \pca (850) or \mac (10000); a font
//   with the symbol charset or named Symbol reads in the Symbol font's own
//   code page ("\'61\'62\'b7" is "αβ•"). Multi-byte code pages are not
//   supported: their bytes above 0x7F read as U+FFFD.
// - \uN with \ucN (a lone surrogate half is U+FFFD), \* destinations,
//   nested groups, \bin data; a field's result, \*\fldrslt too.
// - Tables: a cell (\cell, \nestcell) ends with a tab and a row (\row,
//   \nestrow) with CR LF in place of its last cell's tab, so a row is a
//   line of tab-separated cells; a nested table's rows are lines of their
//   own inside the outer cell.
// - Hidden text (\v) is not text. \caps gives capitals, one character for
//   one. \emspace, \enspace, \qmspace, \zwj, \zwnj, \ltrmark and \rtlmark
//   are their Unicode characters (U+2003, U+2002, U+2005, U+200D, U+200C,
//   U+200E, U+200F).
// - A note's mark (\chftn) is its number, counted from 1 in the body
//   (endnotes share the count, in Arabic digits); footnotes, endnotes and
//   annotations themselves are not body text and are left out.
// - A font of the symbol charset reads as Symbol even when it is another
//   (Wingdings): RTF does not say which symbol font's encoding it is.
// - A list item's label (\listtext, \pntext) reads as LibreOffice's own text
//   export gives it: four spaces for each list level, the label, one space;
//   an empty label (a numbered heading's) gives nothing.
// - The document ends with the group that \rtf opened; what follows its
//   closing brace is not read.
// Broken input never fails: the reader keeps whatever text it can find, in
// time linear in the input and memory bounded by it, and the text is never
// longer (in UTF-16 code units) than the input is in bytes.
class RtfReader final
{
public:
    RtfReader() = delete;

    static QString plainText(QByteArrayView rtf);
};
