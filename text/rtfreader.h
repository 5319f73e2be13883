#pragma once

#include <QByteArrayView>
#include <QString>

// Turns an RTF document into its plain text. The program's documents are
// read exactly: a paragraph mark is CR LF (the last one too), a tab mark is a
// tab, \endash is U+2013, \'hh is its code page 1251 character, the tables
// and other destinations, formatting words, the source's own line ends and
// the space that ends a control word give nothing. Well-formed RTF from other
// writers reads too: \'hh in the code page of the font's \fcharset or the
// document's \ansicpg, \uN with \ucN (a lone surrogate half is U+FFFD),
// \* destinations, nested groups, \bin data, table cells as tabs and rows
// as lines. Broken input never fails: the reader keeps whatever text it can
// find, in time linear in the input and memory bounded by it.
class RtfReader final
{
public:
    RtfReader() = delete;

    static QString plainText(QByteArrayView rtf);
};
