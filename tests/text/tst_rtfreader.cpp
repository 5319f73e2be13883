/*
 * Feeds RTF byte strings to RtfReader::plainText and compares the whole result with the text a
 * reader of the document should see. Small hand-written documents pin down single rules. The code
 * page tests instead ask an independent decoder what each byte means, and the fixture tests
 * compare files from other programs with their Markdown source or their own text export. Damaged
 * and oversized input has its own table, which also bounds the length of the output. The tests
 * share no state: each row starts from its own bytes, and the helpers in the unnamed namespaces
 * only build input or reduce text to a comparable form.
 */
#include "rtfreader.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QTest>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// What an independent decoder makes of one byte of a Windows code page: Qt's
// own, or where this Qt has none (a build without ICU), Windows' itself. A
// byte the code page leaves undefined comes back as the replacement
// character; no value when there is nothing to compare with.
std::optional<QString> referenceDecoding(int codePage, int byte)
{
    const QByteArray raw(1, char(byte));
    // The DOS and Mac code pages go by names of their own.
    QString name = u"windows-%1"_s.arg(codePage);
    if (codePage == 437 || codePage == 850 || codePage == 866)
        name = u"IBM%1"_s.arg(codePage);
    else if (codePage == 10000)
        name = u"macintosh"_s;
    else if (codePage == 10007)
        name = u"x-mac-cyrillic"_s;
    // The decoder is looked up by name and is simply invalid when this Qt does not know the name,
    // so an unknown code page falls through to the Windows branch or to no value.
    QStringDecoder decoder(qPrintable(name));
    if (decoder.isValid())
        return decoder.decode(raw);
#ifdef Q_OS_WIN
    wchar_t decoded[4];
    // MB_ERR_INVALID_CHARS makes the call fail on a byte it cannot map instead of quietly putting
    // a default character there, so a result of zero can be read as undefined.
    const int length = MultiByteToWideChar(UINT(codePage), MB_ERR_INVALID_CHARS, raw.constData(), 1, decoded, 4);
    if (length <= 0)
        return QString(QChar::ReplacementCharacter);
    // The input length was given as 1, so Windows writes no terminating zero into decoded and the
    // length has to be passed on.
    const QString text = QString::fromWCharArray(decoded, length);
    // Windows hands an undefined byte on as the C1 control of its number.
    if (byte < 0xA0 && text == QString(QChar(byte)))
        return QString(QChar::ReplacementCharacter);
    return text;
#else
    // Callers test for this empty value before they dereference the result, and skip their
    // comparison.
    return std::nullopt;
#endif
}

} // namespace

// Qt Test finds the private slots through the meta-object, hence Q_OBJECT and the .moc include at
// the end. A slot with the suffix _data runs before the slot of the same name, which is then
// called once for each row.
class TestRtfReader final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainText_data();
    void plainText();
    void codePage1251();
    void codePagesAgreeWithQt_data();
    void codePagesAgreeWithQt();
    void otherWriters_data();
    void otherWriters();
    void writersCorpus_data();
    void writersCorpus();
    void brokenInput_data();
    void brokenInput();
};

namespace {

// The header every document of the program starts with, as the converter
// writes it: four fonts (one with a \* alternative name), black only.
const QByteArray kHeader = QByteArrayLiteral(
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"
    "{\\f1\\froman\\fcharset2 Symbol;}"
    "{\\f2\\fswiss\\fcharset204{\\*\\fname MS Sans Serif;}MS Shell Dlg;}"
    "{\\f3\\fswiss\\fcharset204{\\*\\fname MS Sans Serif;}MS Shell Dlg;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;}\r\n"
    "\\deflang1049\\pard\\plain\\f2\\fs16 ");

// Builds the runs that are too long to write out, such as 10,000 digits or a megabyte of braces.
QByteArray repeated(char c, int count)
{
    return QByteArray(count, c);
}

} // namespace

// Each row is a document and its exact text, with CR LF as the line end. Backslashes are doubled
// for C++, and escapes are meant as code page 1251 unless the row selects another code page or
// font.
void TestRtfReader::plainText_data()
{
    // The column names and types have to match the QFETCH calls in plainText().
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty input") << QByteArray() << QString();
    QTest::newRow("empty document") << QByteArray("{\\rtf1\\ansi}") << QString();

    // The program's own form.
    QTest::newRow("placeholder")
        << QByteArray(kHeader + "\\'cd\\'e5\\'f2 \\'e2 \\'e4\\'e5\\'ec\\'ee \\'e2\\'e5\\'f0\\'f1\\'e8\\'e8\r\n\\par }\r\n")
        << u"Нет в демо версии\r\n"_s;
    // A paragraph mark ends its line rather than separating two, so the last mark still gives a CR
    // LF and two marks in a row give an empty line.
    QTest::newRow("paragraph marks, the last one too") << QByteArray("{\\rtf1 a\\par b\\par\\par }") << u"a\r\nb\r\n\r\n"_s;
    QTest::newRow("tab mark") << QByteArray("{\\rtf1 \\tab x\\tab}") << u"\tx\t"_s;
    // The first space after \endash only ends the control word; the second is text. So "\endash
    // b" gives "– b", while "\endash c" gives "–c".
    QTest::newRow("en dash, spaces around it") << QByteArray("{\\rtf1 a \\endash  b\\endash c}") << u"a – b–c"_s;
    QTest::newRow("escapes, either case of hex") << QByteArray("{\\rtf1 \\'cd\\'E5\\'f2}") << u"Нет"_s;
    // An escape is exactly two hex digits and takes no delimiter, so a space after it is kept,
    // unlike the one after a control word.
    QTest::newRow("space after an escape is text") << QByteArray("{\\rtf1 \\'b9 7\\'ab  \\'bb}") << u"№ 7«  »"_s;
    QTest::newRow("one space ends a control word") << QByteArray("{\\rtf1 \\tab  x\\par  y}") << u"\t x\r\n y"_s;
    // A hyphen belongs to a control word only as the sign of a number. In \tab-x no digit follows,
    // so the hyphen is text; in \fs16- the number has already ended.
    QTest::newRow("control word ends at a non-letter") << QByteArray("{\\rtf1 \\tab-x\\tab;\\fs16-\\b0.}") << u"\t-x\t;-."_s;
    QTest::newRow("source line ends are not text") << QByteArray("{\\rtf1 ab\r\ncd\ref\ngh\\par\r\n}\r\n") << u"abcdefgh\r\n"_s;
    // The LF of a CR LF after the backslash must not count as a second paragraph.
    QTest::newRow("backslash before a line end is a paragraph") << QByteArray("{\\rtf1 a\\\r\nb\\\nc}") << u"a\r\nb\r\nc"_s;
    QTest::newRow("formatting words") << QByteArray("{\\rtf1\\pard\\plain\\f2\\fs16\\b bold\\b0\\i1 it\\i0\\cf1 x}") << u"bolditx"_s;

    // Destinations.
    QTest::newRow("font and colour tables")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1{\\*\\panose 0}Times;}}{\\colortbl;\\red255\\green0\\blue0;}x}") << u"x"_s;
    QTest::newRow("stylesheet and info")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}x}") << u"x"_s;
    // The skipped group reaches to its matching brace, so neither the nested {y} nor the \par
    // inside leaves a trace.
    QTest::newRow("\\* destinations, known or not")
        << QByteArray("{\\rtf1 a{\\*\\generator W;}b{\\*\\unknown x{y}\\par z}c}") << u"abc"_s;
    QTest::newRow("field: code skipped, result kept")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}}}") << u"link"_s;
    QTest::newRow("picture with \\bin data")
        << QByteArray("{\\rtf1 a{\\pict\\bin6 }{\\'q\\}b}") << u"ab"_s;
    // Unknown control symbols such as \| and \: vanish as well, without taking the following
    // character along.
    QTest::newRow("unknown words ignored, their group's text kept")
        << QByteArray("{\\rtf1 {\\foo x}\\bar42 y\\|\\:z}") << u"xyz"_s;
    QTest::newRow("nested groups") << QByteArray("{\\rtf1 a{b{\\b c}d}{}e}") << u"abcde"_s;

    // Unicode, as other writers put it.
    QTest::newRow("\\u with the default \\uc1") << QByteArray("{\\rtf1 \\u1046?x}") << u"Жx"_s;
    QTest::newRow("\\u with \\uc1 and an escape stand-in") << QByteArray("{\\rtf1\\uc1\\u1046\\'c6 x}") << u"Ж x"_s;
    QTest::newRow("\\u with \\uc0") << QByteArray("{\\rtf1\\uc0\\u1046 ab}") << u"Жab"_s;
    QTest::newRow("\\u with \\uc2") << QByteArray("{\\rtf1\\uc2\\u1046\\'c6\\'c6c\\u1046 ab d}") << u"ЖcЖ d"_s;
    QTest::newRow("\\u stand-in may be a control word") << QByteArray("{\\rtf1 \\u8217\\rquote x}") << u"’x"_s;
    // The parameter is a signed 16-bit number: -10179 + 65536 is 0xD83D and -8704 + 65536 is
    // 0xDE00, which together make U+1F600.
    QTest::newRow("\\u negative, a surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << u"\U0001F600"_s;
    QTest::newRow("\\uc is scoped per group") << QByteArray("{\\rtf1\\uc2{\\uc0\\u1046 a}\\u1046 bcd}") << u"ЖaЖd"_s;
    QTest::newRow("stand-in ends at a brace") << QByteArray("{\\rtf1{\\uc3\\u1046 a}bc\\u1046{d}e}") << u"ЖbcЖde"_s;
    QTest::newRow("\\u unsigned, a surrogate pair") << QByteArray("{\\rtf1 \\u55357?\\u56832?}") << u"\U0001F600"_s;
    // The first half has to wait across group ends, a skipped destination and formatting words,
    // because none of these puts a character between the halves.
    QTest::newRow("surrogate pair split across groups")
        << QByteArray("{\\rtf1{\\u-10179?}{\\*\\x y}{\\b\\u-8704?}}") << u"\U0001F600"_s;
    QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << u"\uFFFDx"_s;
    QTest::newRow("lone low surrogate") << QByteArray("{\\rtf1 \\u-8704?x}") << u"\uFFFDx"_s;
    QTest::newRow("reversed surrogate pair") << QByteArray("{\\rtf1 \\u-8704?\\u-10179?}") << u"\uFFFD\uFFFD"_s;
    // A paragraph mark does put characters between the halves, so each is alone and becomes
    // U+FFFD.
    QTest::newRow("surrogate pair cut by \\par")
        << QByteArray("{\\rtf1 \\u-10179?\\par \\u-8704?}") << u"\uFFFD\r\n\uFFFD"_s;
    // A second high surrogate settles the fate of the first one but may itself still find its
    // partner.
    QTest::newRow("two high surrogates, then a low one")
        << QByteArray("{\\rtf1 \\u-10179?\\u-10179?\\u-8704?}") << u"\uFFFD\U0001F600"_s;
    // A waiting half has to be written out at the end of the input, even where no closing brace
    // triggers it.
    QTest::newRow("high surrogate at the end") << QByteArray("{\\rtf1 a\\u-10179?") << u"a\uFFFD"_s;

    // Symbols.
    QTest::newRow("dashes and quotes")
        << QByteArray("{\\rtf1\\emdash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}") << u"—‘’“”•"_s;
    // \~ becomes a no-break space and \_ a non-breaking hyphen, while the optional hyphen \-
    // leaves nothing.
    QTest::newRow("control symbols")
        << QByteArray("{\\rtf1 a\\~b\\-c\\_d\\\\e\\{f\\}}") << u"a\u00A0bc\u2011d\\e{f}"_s;
    QTest::newRow("line break is CR LF") << QByteArray("{\\rtf1 a\\line b}") << u"a\r\nb"_s;
    QTest::newRow("\\bin data is never read as RTF") << QByteArray("{\\rtf1 a\\bin3 }}}b\\bin0 c}") << u"abc"_s;
    QTest::newRow("\\bin skips its \\u stand-in's data too") << QByteArray("{\\rtf1 \\u1046\\bin2 xyz}") << u"Жz"_s;

    // Code pages: the font's charset, else the document's, else 1251.
    QTest::newRow("raw 8-bit bytes read as 1251") << QByteArray("{\\rtf1 \xc0\xff}") << u"Ая"_s;
    QTest::newRow("\\ansicpg1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \xe9}") << u"café é"_s;
    // Byte 0xC0 is А in 1251, which charset 204 selects, and À in 1252, which charset 0 selects;
    // \ansicpg has no say once the font names a charset.
    QTest::newRow("font charset over \\ansicpg")
        << QByteArray("{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f1\\'c0\\f0\\'c0}")
        << u"АÀ"_s;
    // Byte 0xE8 is и in 1251 and č in 1250. The last one reads as и again because the closing
    // brace restores the font.
    QTest::newRow("font is scoped per group")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}{\\f1\\fcharset238 B;}}\\f0\\'e8{\\f1\\'e8}\\'e8}")
        << u"и\u010Dи"_s;
    // \fcharset1 means the default charset, so it decides nothing and is treated like a missing
    // one. The entries here also stand directly in the table, parted by semicolons instead of
    // groups.
    QTest::newRow("font without charset uses \\ansicpg")
        << QByteArray("{\\rtf1\\ansicpg1253{\\fonttbl\\f0\\fswiss A;\\f1\\fcharset1 B;}\\f0\\'e1\\f1\\'e1}") << u"αα"_s;
    // Byte 0xE1 is α in 1253 and б in 1251, which shows the font in force at each point: the
    // default one, \f0, then the default one again.
    QTest::newRow("\\deff font until \\f, again after \\plain")
        << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0\\fcharset204 A;}{\\f1\\fcharset161 G;}}\\'e1\\f0\\'e1\\plain\\'e1}")
        << u"αбα"_s;
    QTest::newRow("font code page by \\cpg") << QByteArray("{\\rtf1{\\fonttbl{\\f3\\cpg1257 A;}}\\f3\\'e0}") << u"ą"_s;
    QTest::newRow("font names in the table are not text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset0{\\*\\panose 02}Times{\\*\\falt T};}}x}") << u"x"_s;
    QTest::newRow("code page without a table")
        << QByteArray("{\\rtf1\\ansicpg932 a\\'82\\'a0\\u12354?}") << u"a\uFFFD\uFFFD\u3042"_s;
    QTest::newRow("\\u is not touched by code pages") << QByteArray("{\\rtf1\\ansicpg1252\\u1046?}") << u"Ж"_s;

    // Tables: cells are tab-separated, rows are lines.
    QTest::newRow("table rows and cells")
        << QByteArray("{\\rtf1{\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row}"
                      "{\\trowd\\intbl{c\\par}\\cell{d\\par}\\cell\\row}e}")
        << u"a\tb\r\nc\td\r\ne"_s;
    // A cell mark gives a tab, but the last one before \row gives way to the line end. Three cells
    // therefore leave two tabs, x and CR LF.
    QTest::newRow("empty cells") << QByteArray("{\\rtf1\\intbl\\cell\\cell x\\cell\\row}") << u"\t\tx\r\n"_s;
    // \nestrow has to take effect although it sits inside a \* destination, while the
    // \nonesttables group, a second copy for readers without nested tables, must be skipped.
    QTest::newRow("nested table: a nested row is a line of the outer cell")
        << QByteArray("{\\rtf1\\intbl a\\cell\\intbl\\itap2 x\\nestcell y\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables x y\\par}b\\cell\\row}")
        << u"a\tx\ty\r\nb\r\n"_s;

    // What other writers write: field results, Symbol fonts, hidden text,
    // spaces, notes, list labels, capitals and DOS and Mac code pages.
    QTest::newRow("field results, marked with \\* or not")
        << QByteArray("{\\rtf1 Link: {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\*\\fldrslt atlas}} and "
                      "{\\field{\\*\\fldinst HYPERLINK \"y\"}{\\fldrslt mail}}.}")
        << u"Link: atlas and mail."_s;
    // Control words are compared whole. A match on the beginning alone would let this unknown
    // destination through as a field result.
    QTest::newRow("a \\* word that only begins as \\fldrslt") << QByteArray("{\\rtf1 a{\\*\\fldrsltx b}c}") << u"ac"_s;
    // Raw characters go through the Symbol table as escapes do: a becomes α and the hyphen a minus
    // sign. After the group, x is an ordinary letter again.
    QTest::newRow("Symbol font by charset")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}{\\f1\\fcharset2 S;}}\\f0\\'e0{\\f1\\'61\\'62\\'b7 a-}x}")
        << u"аαβ• α−x"_s;
    // No \fcharset marks \f1, so its name has to, and the whole name counts: text in Symbolic
    // stays Latin. The last group holds -3999 + 65536 = 0xF061, a private-use code whose low byte
    // 0x61 is the Symbol α.
    QTest::newRow("Symbol font by name, as old Word writes Greek")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\froman{\\*\\panose 0505}Symbol;}"
                      "{\\f2\\fcharset0 Symbolic;}}\\f0{\\f1 a}-\\'f4\\'e5\\'f2\\'ee{\\f2 a}{\\f1\\u-3999?}}")
        << u"α-фетоaα"_s;
    // Hiding ends with its group, with \v0 or with \plain, and a paragraph mark within hidden text
    // writes no line end.
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v b\\par c}d\\v e\\v0 f\\v g\\plain h}") << u"adfh"_s;
    // \row normally replaces the tab before it. The hidden \cell wrote none, so removing a
    // character here would cost the visible b or d.
    QTest::newRow("hidden marks take nothing back")
        << QByteArray("{\\rtf1 ab{\\v\\par\\cell}\\row cd{\\v\\cell}\\row}") << u"ab\r\ncd\r\n"_s;
    // The document ends with the brace that closes the \rtf group; text and marks behind it are
    // ignored.
    QTest::newRow("text after the document") << QByteArray("{\\rtf1 a\\par}\r\nb{\\*\\x}c\\par") << u"a\r\n"_s;
    QTest::newRow("em, en and quarter-em spaces")
        << QByteArray("{\\rtf1 a\\emspace b\\enspace c\\qmspace d}") << u"a\u2003b\u2002c\u2005d"_s;
    QTest::newRow("joiners and direction marks")
        << QByteArray("{\\rtf1 a\\zwj b\\zwnj c\\ltrmark d\\rtlmark e}") << u"a\u200Db\u200Cc\u200Ed\u200Fe"_s;
    // The reader numbers the marks itself, counting 1, 2 in the body. The \chftn that opens each
    // note's own text must not count, or the second mark would read 3.
    QTest::newRow("footnote marks stay, notes are left out")
        << QByteArray("{\\rtf1 Necrosis{\\super\\chftn}{\\*\\footnote\\pard\\plain{\\super\\chftn} Greek.}, "
                      "apoptosis{\\super\\chftn}{\\footnote\\ftnalt\\chftn 1972}{\\*\\atnid x}{\\*\\annotation note}.}")
        << u"Necrosis1, apoptosis2."_s;
    // A label is trimmed, its tab becomes one space, and it is indented by four spaces for level 0
    // and eight for level 1. A label with nothing but a tab leaves nothing. The level arrives
    // after the label but has to come before the text: in the last line \ilvl3 follows b and
    // changes nothing.
    QTest::newRow("list labels as LibreOffice exports them")
        << QByteArray("{\\rtf1{\\listtext\\pard\\plain \\tab}Title\\par"
                      "{\\listtext\\pard\\plain  1.\\tab}\\ilvl0\\ls2 one\\par"
                      "{\\listtext\\pard\\plain \\u9702\\'3f\\tab}\\ilvl1\\ls3 two\\par"
                      "{\\listtext a\\tab}b\\ilvl3 c\\par}")
        << u"Title\r\n    1. one\r\n        \u25E6 two\r\n    a bc\r\n"_s;
    // The older \pntext label is treated like \listtext, and \'b7 is read through its Symbol font;
    // the \pn group that describes the bullet is skipped.
    QTest::newRow("Word's list label in a Symbol font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}{\\f3\\fcharset2 Symbol;}}"
                      "{\\pntext\\f3\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}x\\par}")
        << u"    \u2022 x\r\n"_s;
    // Capitals apply to decoded characters, so \'e0 gives А. ß stays one character instead of
    // growing to SS. The effect ends with the group, with \caps0 or with \plain.
    QTest::newRow("capitals") << QByteArray("{\\rtf1{\\caps abc \\'e0\\u223?}d\\caps e\\caps0 f\\caps g\\plain h}")
                              << u"ABC АßdEfGh"_s;
    QTest::newRow("\\mac") << QByteArray("{\\rtf1\\mac caf\\'8e}") << u"café"_s;
    QTest::newRow("\\pc") << QByteArray("{\\rtf1\\pc caf\\'82}") << u"café"_s;
    // Byte 0xD5 tells the two DOS pages apart: it is ı in 850 but a box-drawing character in 437.
    QTest::newRow("\\pca") << QByteArray("{\\rtf1\\pca \\'d5}") << u"\u0131"_s;
    // The same bytes 0x8F 0xE0 read Пр in 866 and Па in 10007. Charset 255 selects DOS page 437
    // and charset 77 the Mac Roman page, both giving é here.
    QTest::newRow("\\ansicpg866 and 10007")
        << QByteArray("{\\rtf1\\ansicpg866{\\fonttbl{\\f1\\cpg10007 M;}{\\f2\\fcharset255 D;}{\\f3\\fcharset77 R;}}"
                      "\\'8f\\'e0{\\f1\\'8f\\'e0}{\\f2\\'82}{\\f3\\'8e}}")
        << u"ПрПаéé"_s;

    // A document as the converter writes it, with an empty paragraph, tabs,
    // an en dash between spaces, escaped braces and backslash.
    QTest::newRow("converted document")
        << QByteArray(
               "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}{\\f1\\froman\\fcharset2 Symbol;}"
               "{\\f2\\fswiss\\fcharset204{\\*\\fname MS Sans Serif;}MS Shell Dlg;}"
               "{\\f3\\fswiss\\fcharset204{\\*\\fname MS Sans Serif;}MS Shell Dlg;}}\r\n"
               "{\\colortbl\\red0\\green0\\blue0;}\r\n"
               "\\deflang1049\\pard\\plain\\f2\\fs16 \\'cf\\'f0\\'e5\\'ef\\'e0\\'f0\\'e0\\'f2 \\'b9 7 (12) (3). "
               "\\'d0\\'e0\\'ea \\'e6\\'e5\\'eb\\'f3\\'e4\\'ea\\'e0.\r\n"
               "\\par \\tab \\'ce\\'ea\\'f0\\'e0\\'f1\\'ea\\'e0: \\'e3\\'e5\\'ec\\'e0\\'f2\\'ee\\'ea\\'f1\\'e8\\'eb\\'e8\\'ed "
               "\\endash  \\'fd\\'ee\\'e7\\'e8\\'ed.\r\n"
               "\\par \r\n"
               "\\par \\tab \\'a8\\'e6, \\'b8\\'eb\\'ea\\'e0; \\{\\'f1\\'ea\\'ee\\'e1\\'ea\\'e8\\} \\'e8 \\\\ \\'f7\\'e5\\'f0\\'f2\\'e0.\r\n"
               "\\par \\'ca\\'ee\\'ed\\'e5\\'f6\r\n"
               "\\par }\r\n")
        << u"Препарат № 7 (12) (3). Рак желудка.\r\n"
           u"\tОкраска: гематоксилин – эозин.\r\n"
           u"\r\n"
           u"\tЁж, ёлка; {скобки} и \\ черта.\r\n"
           u"Конец\r\n"_s;
}

void TestRtfReader::plainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(RtfReader::plainText(rtf), expected);
}

// Every escape from 0x80 on against an independent table: the alphabet is
// contiguous, and where Qt or Windows can decode 1251 itself, all 128 must
// agree.
void TestRtfReader::codePage1251()
{
    QByteArray alphabet = "{\\rtf1 ";
    QString expected;
    // The letters А to я lie at 0xC0 to 0xFF in the same order as U+0410 to U+044F; 0xE0, for
    // instance, gives 0x0410 + 0x20 = U+0430, а.
    for (int b = 0xC0; b <= 0xFF; ++b) {
        alphabet += "\\'" + QByteArray::number(b, 16);
        expected += QChar(0x0410 + b - 0xC0);
    }
    QCOMPARE(RtfReader::plainText(alphabet + '}'), expected);
    // These escapes lie outside the contiguous range and are listed one by one. They come without
    // any header, so the row also relies on 1251 being the default.
    QCOMPARE(RtfReader::plainText("\\'a8\\'b8\\'b9\\'96\\'97\\'85\\'ab\\'bb\\'a0"), u"Ёё№–—…«»\u00A0"_s);

    // The fixed comparisons above come first so that they run even where the rest is skipped. One
    // probe is enough, as a missing decoder depends on the code page and not on the byte.
    if (!referenceDecoding(1251, 0x80))
        QSKIP("this Qt has no code page 1251 decoder to compare with");
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QString reference = *referenceDecoding(1251, b);
        if (reference == QString(QChar::ReplacementCharacter))
            continue; // 0x98, which 1251 leaves undefined
        QCOMPARE(RtfReader::plainText("\\'" + QByteArray::number(b, 16)), reference);
    }
}

// The other single-byte code pages against Qt's own decoders, where this Qt
// has them, or Windows' own; a byte either side leaves undefined is not
// compared.
void TestRtfReader::codePagesAgreeWithQt_data()
{
    QTest::addColumn<int>("codePage");
    // 1251 is absent because codePage1251() covers it more strictly, comparing every byte the
    // reference defines.
    for (int codePage : {874, 1250, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 437, 850, 866, 10000, 10007})
        QTest::addRow("%d", codePage) << codePage;
}

void TestRtfReader::codePagesAgreeWithQt()
{
    QFETCH(int, codePage);
    if (!referenceDecoding(codePage, 0x80))
        QSKIP("this Qt has no decoder for this code page to compare with");
    // The space ends the parameter of \ansicpg and is not part of the text.
    const QByteArray header = "{\\rtf1\\ansicpg" + QByteArray::number(codePage) + ' ';
    int compared = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QString reference = *referenceDecoding(codePage, b);
        const QString text = RtfReader::plainText(header + "\\'" + QByteArray::number(b, 16) + '}');
        // The reader may report an undefined byte either as U+FFFD or as the C1 control of the
        // same number. The limit 0xA0 keeps that second case to the control range, so a no-break
        // space at 0xA0 is still compared.
        if (reference == QString(QChar::ReplacementCharacter) || (b < 0xA0 && text == QString(QChar(b)))
            || text == QString(QChar::ReplacementCharacter))
            continue;
        QCOMPARE(text, reference);
        ++compared;
    }
    // The skips above would let a reader pass that decodes nothing. Of the 128 bytes at least 97
    // have to be compared, so no more than 31 may drop out.
    QVERIFY2(compared > 96, "too few bytes of the code page were compared");
}

namespace {

// The words of a text: its runs of letters, without the punctuation, list
// marks, table rules and line ends that differ between a source and its RTF.
QStringList words(const QString& text)
{
    // Digits are no letters, so list numbers and footnote marks disappear. A name such as Zenker’s
    // falls into two words on both sides, whichever apostrophe was written.
    static const QRegularExpression letters(u"\\p{L}+"_s);
    QStringList list;
    for (const QRegularExpressionMatch& m : letters.globalMatch(text))
        list += m.captured();
    return list;
}

QByteArray fixture(const QString& name)
{
    // The file is opened without the Text flag, so its line ends reach the reader unchanged.
    QFile file(QStringLiteral(MORPHEON_TEST_DATA "/") + name);
    // The helper returns bytes and cannot fail a single test, so a missing fixture stops the whole
    // program.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(file.fileName()));
    return file.readAll();
}

} // namespace

// Documents another writer made from a small Markdown text: their plain text
// holds every word of the source in order (less the link targets and the
// footnote, which RTF keeps in destinations), and the lines a student sees.
void TestRtfReader::otherWriters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("lists, quotes, a table, a footnote")
        << u"inflammation"_s
        << QStringList {
               // The footnote's mark stays, its text is left out.
               u"Воспаление — «защитно-приспособительная» реакция организма на действие повреждающего агента.1"_s,
               u"1.\tальтерация;"_s,
               u"•\tприпухлость (tumor);"_s,
               u"Экссудат\tКлетки"_s,
               u"гнойный\tнейтрофилы"_s,
           };
    QTest::newRow("nested list, link, code, Latin letters")
        << u"necrosis"_s
        << QStringList {
               u"Некроз (от греч. nekros — мёртвый) — гибель клеток и тканей в живом организме…"_s,
               u"–\tказеозный — «творожистый»;"_s,
               u"Клинико-морфологические формы — см. атлас, раздел «Инфаркт»."_s,
               u"Стадии: паранекроз → некробиоз → смерть клетки → аутолиз"_s,
               u"Latin names stay Latin: necrosis, café au lait spots, Zenker’s degeneration, naïve façade."_s,
           };
}

void TestRtfReader::otherWriters()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);

    QString source = QString::fromUtf8(fixture(name + u".md"_s));
    // Only the part from the closing bracket on is removed: [a](b) becomes [a, whose word is still
    // compared.
    source.remove(QRegularExpression(u"\\]\\([^)]*\\)"_s));              // link targets
    // MultilineOption lets ^ match at every line, so whole lines that begin with [^ go, while a
    // mark within a sentence stays.
    source.remove(QRegularExpression(u"^\\[\\^[^\\n]*"_s, QRegularExpression::MultilineOption)); // footnotes
    const QString text = RtfReader::plainText(fixture(name + u".rtf"_s));

    // Comparing the lists whole catches lost, added and reordered words, not just missing ones.
    QCOMPARE(words(text), words(source));
    // The lines are looked up as whole elements, so tabs and list marks have to agree exactly, and
    // a line ended by anything but CR LF would not be found.
    const QStringList textLines = text.split(u"\r\n"_s);
    for (const QString& line : lines)
        QVERIFY2(textLines.contains(line), qPrintable(line));
}

namespace {

// How close the reader comes to a writer's own text export, from best to
// worst: the same text (line ends aside), the same text with only its white
// space laid out differently, the same words, or less.
enum class Match { None, Words, Layout, Exact };

// Tries the strictest comparison first and returns the best level reached. expected is taken by
// value because its line ends are rewritten.
Match matchOf(const QString& text, QString expected, const QStringList& notes)
{
    if (expected.startsWith(QChar::ByteOrderMark))
        expected.remove(0, 1);
    // Everything is brought to LF first. Going straight to CR LF would turn an existing CR LF into
    // CR CR LF.
    expected.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    if (text == expected)
        return Match::Exact;
    // simplified() trims the text and makes one space of each run of white space, so "a\tb\r\n"
    // and "a b" count as the same layout-free text.
    const auto collapsed = [](const QString& s) { return s.simplified(); };
    if (collapsed(text) == collapsed(expected))
        return Match::Layout;
    // Some writers export the bodies of notes with the text; the reader
    // leaves them out, so their words are not looked for.
    QStringList expectedWords = words(expected);
    for (const QString& note : notes) {
        const QStringList noteWords = words(note);
        // A note without words is passed over, since an empty list would match at once. Otherwise
        // the first run equal to the note is cut out: b c taken from a b c d leaves a d. A note
        // the export does not hold removes nothing.
        for (qsizetype i = 0; !noteWords.isEmpty() && i + noteWords.size() <= expectedWords.size(); ++i) {
            if (expectedWords.mid(i, noteWords.size()) == noteWords) {
                expectedWords.remove(i, noteWords.size());
                break;
            }
        }
    }
    return words(text) == expectedWords ? Match::Words : Match::None;
}

// An unknown name gives None, which writersCorpus_data() rejects, so a misspelt level fails
// instead of demanding nothing.
Match matchNamed(const QString& name)
{
    if (name == u"exact")
        return Match::Exact;
    if (name == u"layout")
        return Match::Layout;
    if (name == u"words")
        return Match::Words;
    return Match::None;
}

} // namespace

// RTF that LibreOffice, AbiWord and pandoc wrote from the same small sources,
// against each writer's own plain-text export of the document (see
// writers/generate.sh). levels.txt says how close each must come; a document
// that reads worse than that is a regression.
void TestRtfReader::writersCorpus_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("level");

    QFile levels(QStringLiteral(MORPHEON_WRITERS_DATA "/levels.txt"));
    QVERIFY(levels.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!levels.atEnd()) {
        const QString line = QString::fromUtf8(levels.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A line is a document path and a level parted by spaces, so the path itself cannot
        // contain one.
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(fields.size() == 2 && matchNamed(fields[1]) != Match::None, qPrintable(line));
        QTest::newRow(qPrintable(fields[0])) << fields[0] << fields[1];
    }
}

void TestRtfReader::writersCorpus()
{
    QFETCH(QString, document);
    QFETCH(QString, level);

    const auto read = [](const QString& path) {
        QFile file(QStringLiteral(MORPHEON_WRITERS_DATA "/") + path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot open %s", qPrintable(file.fileName()));
        return file.readAll();
    };
    const QByteArray rtf = read(document + u".rtf"_s);
    const QString expected = QString::fromUtf8(read(document + u".txt"_s));
    // The notes of a Markdown source are its lines "[^n]: text".
    QStringList notes;
    // The first directory of the document's path is dropped: "a/b" looks for sources/b.md, so
    // several directories can share one source.
    const QString source = document.section(u'/', 1);
    QFile markdown(QStringLiteral(MORPHEON_WRITERS_DATA "/sources/") + source + u".md"_s);
    // A source that cannot be opened leaves the notes empty, whereas a missing .rtf or .txt ends
    // the program.
    if (markdown.open(QIODevice::ReadOnly)) {
        static const QRegularExpression note(u"^\\[\\^[^\\]]*\\]:(.*)$"_s, QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& m : note.globalMatch(QString::fromUtf8(markdown.readAll())))
            notes += m.captured(1);
    }

    const QString text = RtfReader::plainText(rtf);
    const Match match = matchOf(text, expected, notes);
    // Indexed by the value of Match, so the order has to follow its enumerators.
    static const char* const names[] = {"none", "words", "layout", "exact"};
    // The enumerators rise from None to Exact, so a document that reads better than its listed
    // level passes too.
    QVERIFY2(match >= matchNamed(level),
             qPrintable(u"reads as %1, not as %2"_s.arg(QLatin1StringView(names[int(match)]), level)));
}

void TestRtfReader::brokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("not RTF at all") << QByteArray("plain text") << u"plain text"_s;
    QTest::newRow("no header, words still read") << QByteArray("a\\par b\\'c0") << u"a\r\nbА"_s;
    // The stray brace in front is ignored, and everything after the close of the \rtf group is
    // dropped, including the \tab.
    QTest::newRow("extra closing braces") << QByteArray("}{\\rtf1 a}}b}\\tab c") << u"a"_s;
    // Without an \rtf group there is no closing brace that ends the document, so reading goes on
    // to the end of the input.
    QTest::newRow("no \\rtf group: extra braces are ignored") << QByteArray("{a}}b}\\tab c") << u"ab\tc"_s;
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b a{b") << u"ab"_s;
    // If the leading braces pushed the group depth below zero, the end of the skipped font table
    // would be misjudged.
    QTest::newRow("extra brace does not end a destination early")
        << QByteArray("}}{\\rtf1{\\fonttbl{\\f0 Arial;}}x}") << u"x"_s;
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << u"a"_s;
    QTest::newRow("escape cut after the apostrophe") << QByteArray("{\\rtf1 a\\'") << u"a"_s;
    QTest::newRow("escape cut after one digit") << QByteArray("{\\rtf1 a\\'c") << u"a"_s;
    // The first character that is no hex digit goes back to the text, while a digit already read
    // is lost: \'zz leaves zz and \'4z leaves z.
    QTest::newRow("escape with non-hex digits") << QByteArray("{\\rtf1 a\\'zz\\'4z}") << u"azzz"_s;
    QTest::newRow("escape of NUL") << QByteArray("{\\rtf1 a\\'00b}") << u"ab"_s;
    static const char withNuls[] = "{\\rtf1 a\0b\\\0c\\par\0}";
    // The length is given explicitly because the conversion from a plain string would stop at the
    // first NUL; the subtracted 1 is the literal's own terminator. A backslash before a NUL
    // disappears with it.
    QTest::newRow("NUL bytes") << QByteArray(withNuls, sizeof withNuls - 1) << u"abc\r\n"_s;
    QTest::newRow("control word cut at the end") << QByteArray("{\\rtf1 a\\par") << u"a\r\n"_s;
    QTest::newRow("minus without digits") << QByteArray("{\\rtf1 \\u-?x}") << u"-?x"_s;
    QTest::newRow("\\bin longer than the input") << QByteArray("{\\rtf1 a\\bin999 xyz") << u"a"_s;
    QTest::newRow("\\bin negative or without a number") << QByteArray("{\\rtf1 \\bin-5 a\\bin b}") << u"ab"_s;
    QTest::newRow("\\u range bounds") << QByteArray("{\\rtf1 \\u70000?\\u-40000?\\u-32768?x}") << u"\u8000x"_s;
    // A negative count acts as zero, so a and b are both kept.
    QTest::newRow("\\uc negative") << QByteArray("{\\rtf1\\uc-3\\u1046 ab}") << u"Жab"_s;

    // Numbers far beyond any integer type have to be limited while their digits are read, or they
    // would overflow.
    const QByteArray nines = repeated('9', 10000);
    QTest::newRow("10,000-letter control word") << QByteArray("{\\rtf1 a\\" + repeated('x', 10000) + " b}") << u"ab"_s;
    QTest::newRow("10,000-digit parameter") << QByteArray("{\\rtf1\\tab" + nines + " b}") << u"\tb"_s;
    QTest::newRow("10,000-digit \\u") << QByteArray("{\\rtf1 \\u" + nines + "?b\\u-" + nines + "?c}") << u"bc"_s;
    // The huge count eats the rest of the group but stops at its brace, so d survives.
    QTest::newRow("10,000-digit \\uc") << QByteArray("{\\rtf1{\\uc" + nines + " \\u1046 abc}d}") << u"Жd"_s;
    QTest::newRow("\\bin with 10,000 digits") << QByteArray("{\\rtf1 a\\bin" + nines + " b}") << u"a"_s;

    // One level of recursion per brace would exhaust the stack at 1,048,576 open groups.
    QTest::newRow("1 MB of '{'") << QByteArray(repeated('{', 1 << 20) + "deep") << u"deep"_s;
    // The table is skipped from the innermost group, and y is text again only if every one of the
    // braces was counted.
    QTest::newRow("1 MB of '{' then as many '}'")
        << QByteArray(repeated('{', 1 << 20) + "\\fonttbl x" + repeated('}', 1 << 20) + "y") << u"y"_s;
    QTest::newRow("deep \\* destinations") << QByteArray("a" + QByteArray("{\\*").repeated(100000) + "x") << u"a"_s;
    QTest::newRow("deep groups, each changing the state")
        << QByteArray(QByteArray("{\\uc2 {\\uc1 ").repeated(100000) + "\\u1046 ab" + repeated('}', 200000) + "c\\u1046 de")
        << u"ЖbcЖe"_s;
    // The marks in the skipped table must neither write anything nor be remembered, or \row would
    // take the b for a mark to replace.
    QTest::newRow("a cell mark in the font table does not touch the text")
        << QByteArray("{\\rtf1 ab{\\fonttbl\\cell\\par}\\row}") << u"ab\r\n"_s;
    // \cell takes back the line end of the \par before it. The \cell after \row must not do the
    // same to the row's line end, so the second row stays as an empty line.
    QTest::newRow("row and cell marks after a taken-back mark")
        << QByteArray("{\\rtf1 a\\par\\cell b\\cell\\row\\cell\\row}") << u"a\tb\r\n\r\n"_s;
    // A label's indent costs more characters than its level's bytes; the
    // label's group pays for it, never more than the input holds.
    QTest::newRow("a list label's indent is bounded by the input")
        << QByteArray("{\\listtext a}\\ilvl8") << QString(17, u' ') + u"a "_s;
    // The end of the input has to release the collected label, here without an indent.
    QTest::newRow("a list label never closed") << QByteArray("{\\rtf1{\\listtext 1.\\tab") << u"1. "_s;
    QTest::newRow("deep list labels") << QByteArray(QByteArray("{\\listtext ").repeated(100000) + "x") << u"x"_s;
    // A hidden mark does not advance the count, so the visible one is still 1.
    QTest::newRow("footnote mark in hidden text") << QByteArray("{\\rtf1 a{\\v\\chftn}\\chftn}") << u"a1"_s;
    // Entries with unusable numbers are dropped along with their charsets, and a charset without a
    // font applies to none. Both bytes then fall back to 1251, where 0xE8 is и.
    QTest::newRow("font numbers out of range")
        << QByteArray("{\\rtf1{\\fonttbl\\f99999\\fcharset0;\\f-1\\fcharset0;\\fcharset238;}\\f99999\\'e8\\f-1\\'e8}")
        << u"ии"_s;
}

void TestRtfReader::brokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const QString text = RtfReader::plainText(rtf);
    QCOMPARE(text, expected);
    // The text may never have more characters than the input has bytes. The tightest marks just
    // meet this: a backslash and a LF are two bytes for a CR LF.
    QVERIFY(text.size() <= rtf.size());
}

// No application object is created; the tests run no event loop and need none.
QTEST_APPLESS_MAIN(TestRtfReader)

#include "tst_rtfreader.moc"
