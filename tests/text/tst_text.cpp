/*
 * Checks how line breaks are turned into single LFs for display, and that a document hands back
 * the exact text it was given. The two belong together: display text may differ in length from the
 * source, so offsets lead back to it, while the document's own text must stay untouched.
 */
#include "linebreaks.h"
#include "richtextdocument.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineBreaks_data();
    void lineBreaks();
    void documentKeepsTextByteForByte();
};

void TestText::lineBreaks_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("display");
    // Entry i is the source position of display character i, and one more entry marks the end. For
    // a, CR, LF, b that is 0, 1, 3, 4: the break covers two source characters.
    QTest::addColumn<QList<qsizetype>>("offsets");
    QTest::newRow("CR LF") << u"a\r\nb"_s << u"a\nb"_s << QList<qsizetype>{0, 1, 3, 4};
    QTest::newRow("LF CR") << u"a\n\rb"_s << u"a\nb"_s << QList<qsizetype>{0, 1, 3, 4};
    QTest::newRow("lone CR, as in the notice") << u"a\rb\rc"_s << u"a\nb\nc"_s << QList<qsizetype>{0, 1, 2, 3, 4, 5};
    QTest::newRow("lone LF") << u"a\nb"_s << u"a\nb"_s << QList<qsizetype>{0, 1, 2, 3};
    QTest::newRow("CR LF then LF CR is two breaks") << u"a\r\n\n\rb"_s << u"a\n\nb"_s
                                                   << QList<qsizetype>{0, 1, 3, 5, 6};
    QTest::newRow("LF CR then CR LF is two breaks") << u"\n\r\r\n"_s << u"\n\n"_s << QList<qsizetype>{0, 2, 4};
    QTest::newRow("CR CR is two breaks") << u"\r\r"_s << u"\n\n"_s << QList<qsizetype>{0, 1, 2};
    QTest::newRow("empty") << QString() << QString() << QList<qsizetype>{0};
}

void TestText::lineBreaks()
{
    QFETCH(QString, source);
    QFETCH(QString, display);
    QFETCH(QList<qsizetype>, offsets);
    QList<qsizetype> seen;
    QCOMPARE(LineBreaks::toDisplay(source, &seen), display);
    QCOMPARE(seen, offsets);
}

void TestText::documentKeepsTextByteForByte()
{
    RichTextDocument doc(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 X;}}\\f0\\fs16 \\'cf\\'f0\\'e8\\par }\r\n"));
    QVERIFY(doc.isRtf());
    QCOMPARE(doc.text(), u"При\r\n"_s);

    // Breaks in both orders would betray a document that normalises what it stores.
    const QString framed = u"B\n\r-\n\r\r\n\n\r-\n\rB"_s;
    doc.setSelection(1, 2);
    QCOMPARE(doc.selLength(), 2);
    doc.setText(framed);
    QVERIFY(!doc.isRtf());
    QCOMPARE(doc.text(), framed);
    // Replacing the content drops the selection.
    QCOMPARE(doc.selLength(), 0);
    // The selection is cut at the end of the text: 14 characters less a start of 10 leave 4.
    doc.setSelection(10, 50);
    QCOMPARE(doc.selLength(), static_cast<int>(framed.size()) - 10);
}

QTEST_MAIN(TestText)
#include "tst_text.moc"
