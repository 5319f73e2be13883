/*
 * Feeds RTF byte strings to RtfReader::plainText and compares the text that comes back, with no
 * window or event loop involved. One table holds well-formed documents and the other damaged or
 * oversized ones, for which the length of the result is bounded as well. Both tables carry the
 * same two columns, the input bytes and the expected text, and each row is one run of its check.
 * The code page is tested apart from them, escape by escape, partly against a decoder of Qt's own.
 */
#include "rtfreader.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots as tests. A slot whose name ends in _data is no test itself: it
// runs first and fills the table for the slot of the same name without the ending.
class TestRtfReader final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainText_data();
    void plainText();
    void codePage1251();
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

QByteArray repeated(char c, int count)
{
    return QByteArray(count, c);
}

} // namespace

void TestRtfReader::plainText_data()
{
    // QFETCH looks the columns up by name and type, so a change here must be made in the check
    // too.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty input") << QByteArray() << QString();
    QTest::newRow("empty document") << QByteArray("{\\rtf1\\ansi}") << QString();

    // The program's own form.
    QTest::newRow("placeholder")
        << QByteArray(kHeader + "\\'cd\\'e5\\'f2 \\'e2 \\'e4\\'e5\\'ec\\'ee \\'e2\\'e5\\'f0\\'f1\\'e8\\'e8\r\n\\par }\r\n")
        << u"Нет в демо версии\r\n"_s;
    // Each \par closes a paragraph with CR LF, so two in a row leave an empty line and the last
    // one leaves a trailing break.
    QTest::newRow("paragraph marks, the last one too") << QByteArray("{\\rtf1 a\\par b\\par\\par }") << u"a\r\nb\r\n\r\n"_s;
    QTest::newRow("tab mark") << QByteArray("{\\rtf1 \\tab x\\tab}") << u"\tx\t"_s;
    // Two spaces follow the first \endash: one ends the control word, the other is text. Only one
    // follows the second, so "c" touches the dash.
    QTest::newRow("en dash, spaces around it") << QByteArray("{\\rtf1 a \\endash  b\\endash c}") << u"a – b–c"_s;
    QTest::newRow("escapes, either case of hex") << QByteArray("{\\rtf1 \\'cd\\'E5\\'f2}") << u"Нет"_s;
    // An escape is always two digits long and needs no space to end it, unlike a control word.
    QTest::newRow("space after an escape is text") << QByteArray("{\\rtf1 \\'b9 7\\'ab  \\'bb}") << u"№ 7«  »"_s;
    QTest::newRow("one space ends a control word") << QByteArray("{\\rtf1 \\tab  x\\par  y}") << u"\t x\r\n y"_s;
    // A minus belongs to the word only when a digit follows. In "\tab-x" it is text, and in
    // "\fs16-" the number has already ended.
    QTest::newRow("control word ends at a non-letter") << QByteArray("{\\rtf1 \\tab-x\\tab;\\fs16-\\b0.}") << u"\t-x\t;-."_s;
    // The \r in "cd\ref" is a bare CR of the C++ literal, not a control word, so CR LF, CR and LF
    // are all covered here.
    QTest::newRow("source line ends are not text") << QByteArray("{\\rtf1 ab\r\ncd\ref\ngh\\par\r\n}\r\n") << u"abcdefgh\r\n"_s;
    QTest::newRow("backslash before a line end is a paragraph") << QByteArray("{\\rtf1 a\\\r\nb\\\nc}") << u"a\r\nb\r\nc"_s;
    QTest::newRow("formatting words") << QByteArray("{\\rtf1\\pard\\plain\\f2\\fs16\\b bold\\b0\\i1 it\\i0\\cf1 x}") << u"bolditx"_s;

    // Destinations.
    QTest::newRow("font and colour tables")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1{\\*\\panose 0}Times;}}{\\colortbl;\\red255\\green0\\blue0;}x}") << u"x"_s;
    QTest::newRow("stylesheet and info")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}x}") << u"x"_s;
    QTest::newRow("\\* destinations, known or not")
        << QByteArray("{\\rtf1 a{\\*\\generator W;}b{\\*\\unknown x{y}\\par z}c}") << u"abc"_s;
    QTest::newRow("field: code skipped, result kept")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}}}") << u"link"_s;
    QTest::newRow("picture with \\bin data")
        << QByteArray("{\\rtf1 a{\\pict\\bin6 }{\\'q\\}b}") << u"ab"_s;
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
    // 0xDE00, the two halves of U+1F600.
    QTest::newRow("\\u negative, a surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << u"\U0001F600"_s;
    QTest::newRow("\\uc is scoped per group") << QByteArray("{\\rtf1\\uc2{\\uc0\\u1046 a}\\u1046 bcd}") << u"ЖaЖd"_s;
    QTest::newRow("stand-in ends at a brace") << QByteArray("{\\rtf1{\\uc3\\u1046 a}bc\\u1046{d}e}") << u"ЖbcЖde"_s;

    // Symbols.
    QTest::newRow("dashes and quotes")
        << QByteArray("{\\rtf1\\emdash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}") << u"—‘’“”•"_s;
    QTest::newRow("control symbols")
        << QByteArray("{\\rtf1 a\\~b\\-c\\_d\\\\e\\{f\\}}") << u"a\u00A0bc\u2011d\\e{f}"_s;
    QTest::newRow("line break is CR LF") << QByteArray("{\\rtf1 a\\line b}") << u"a\r\nb"_s;
    QTest::newRow("\\bin data is never read as RTF") << QByteArray("{\\rtf1 a\\bin3 }}}b\\bin0 c}") << u"abc"_s;
    QTest::newRow("\\bin skips its \\u stand-in's data too") << QByteArray("{\\rtf1 \\u1046\\bin2 xyz}") << u"Жz"_s;
    // The documents are all 1251, and other code pages read as 1251 too.
    QTest::newRow("\\ansicpg is not looked at") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'c0}") << u"А"_s;
    QTest::newRow("raw 8-bit bytes read as 1251") << QByteArray("{\\rtf1 \xc0\xff}") << u"Ая"_s;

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
// contiguous, and where Qt can decode 1251 itself, all 128 must agree.
void TestRtfReader::codePage1251()
{
    QByteArray alphabet = "{\\rtf1 ";
    QString expected;
    for (int b = 0xC0; b <= 0xFF; ++b) {
        alphabet += "\\'" + QByteArray::number(b, 16);
        // The letters run without a gap from 0xC0, U+0410, to 0xFF, U+044F. Ё and ё lie outside
        // that run and are checked below.
        expected += QChar(0x0410 + b - 0xC0);
    }
    QCOMPARE(RtfReader::plainText(alphabet + '}'), expected);
    QCOMPARE(RtfReader::plainText("\\'a8\\'b8\\'b9\\'96\\'97\\'85\\'ab\\'bb\\'a0"), u"Ёё№–—…«»\u00A0"_s);

    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        QSKIP("this Qt has no code page 1251 decoder to compare with");
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QByteArray raw(1, char(b));
        // decode() returns a lazy proxy; storing it as a QString is what makes the conversion
        // happen.
        const QString reference = decoder.decode(raw);
        if (reference == QString(QChar::ReplacementCharacter))
            continue; // 0x98, which 1251 leaves undefined
        QCOMPARE(RtfReader::plainText("\\'" + QByteArray::number(b, 16)), reference);
    }
}

void TestRtfReader::brokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("not RTF at all") << QByteArray("plain text") << u"plain text"_s;
    QTest::newRow("no header, words still read") << QByteArray("a\\par b\\'c0") << u"a\r\nbА"_s;
    QTest::newRow("extra closing braces") << QByteArray("}{\\rtf1 a}}b}\\tab c") << u"ab\tc"_s;
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b a{b") << u"ab"_s;
    QTest::newRow("extra brace does not end a destination early")
        << QByteArray("}}{\\rtf1{\\fonttbl{\\f0 Arial;}}x}") << u"x"_s;
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << u"a"_s;
    QTest::newRow("escape cut after the apostrophe") << QByteArray("{\\rtf1 a\\'") << u"a"_s;
    QTest::newRow("escape cut after one digit") << QByteArray("{\\rtf1 a\\'c") << u"a"_s;
    // A character that is no hex digit stays as text, but a valid digit before it is used up: \'zz
    // leaves "zz", \'4z leaves "z".
    QTest::newRow("escape with non-hex digits") << QByteArray("{\\rtf1 a\\'zz\\'4z}") << u"azzz"_s;
    QTest::newRow("escape of NUL") << QByteArray("{\\rtf1 a\\'00b}") << u"ab"_s;
    static const char withNuls[] = "{\\rtf1 a\0b\\\0c\\par\0}";
    // The size is given because the array holds NULs, at which a plain C string would end. The 1
    // taken off is the literal's own terminator.
    QTest::newRow("NUL bytes") << QByteArray(withNuls, sizeof withNuls - 1) << u"abc\r\n"_s;
    QTest::newRow("control word cut at the end") << QByteArray("{\\rtf1 a\\par") << u"a\r\n"_s;
    QTest::newRow("minus without digits") << QByteArray("{\\rtf1 \\u-?x}") << u"-?x"_s;
    QTest::newRow("\\bin longer than the input") << QByteArray("{\\rtf1 a\\bin999 xyz") << u"a"_s;
    QTest::newRow("\\bin negative or without a number") << QByteArray("{\\rtf1 \\bin-5 a\\bin b}") << u"ab"_s;
    QTest::newRow("\\u range bounds") << QByteArray("{\\rtf1 \\u70000?\\u-40000?\\u-32768?x}") << u"\u8000x"_s;
    QTest::newRow("\\uc negative") << QByteArray("{\\rtf1\\uc-3\\u1046 ab}") << u"Жab"_s;

    const QByteArray nines = repeated('9', 10000);
    QTest::newRow("10,000-letter control word") << QByteArray("{\\rtf1 a\\" + repeated('x', 10000) + " b}") << u"ab"_s;
    QTest::newRow("10,000-digit parameter") << QByteArray("{\\rtf1\\tab" + nines + " b}") << u"\tb"_s;
    QTest::newRow("10,000-digit \\u") << QByteArray("{\\rtf1 \\u" + nines + "?b\\u-" + nines + "?c}") << u"bc"_s;
    // The huge count swallows the rest of the inner group, but the closing brace still ends it and
    // "d" survives.
    QTest::newRow("10,000-digit \\uc") << QByteArray("{\\rtf1{\\uc" + nines + " \\u1046 abc}d}") << u"Жd"_s;
    QTest::newRow("\\bin with 10,000 digits") << QByteArray("{\\rtf1 a\\bin" + nines + " b}") << u"a"_s;

    // 1,048,576 open groups: a reader that called itself for each brace would run out of stack.
    QTest::newRow("1 MB of '{'") << QByteArray(repeated('{', 1 << 20) + "deep") << u"deep"_s;
    QTest::newRow("1 MB of '{' then as many '}'")
        << QByteArray(repeated('{', 1 << 20) + "\\fonttbl x" + repeated('}', 1 << 20) + "y") << u"y"_s;
    QTest::newRow("deep \\* destinations") << QByteArray("a" + QByteArray("{\\*").repeated(100000) + "x") << u"a"_s;
}

void TestRtfReader::brokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const QString text = RtfReader::plainText(rtf);
    QCOMPARE(text, expected);
    // Holds for every row, and leaves no slack: a backslash and LF, two bytes, become CR LF, two
    // UTF-16 units.
    QVERIFY(text.size() <= rtf.size());
}

// Creates no application object. The .moc file included below holds the meta-object code, needed
// here because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestRtfReader)

#include "tst_rtfreader.moc"
