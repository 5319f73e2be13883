#include "abbreviationswindow.h"
#include "aboutwindow.h"
#include "glossary.h"
#include "lectureswindow.h"
#include "rtfreader.h"
#include "testswindow.h"

#include <QDirIterator>
#include <QFile>
#include <QRawFont>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks over every text a student reads: the documents of the stores and the
// tests, the glossary, the abbreviations, the about paragraph and the title
// lists.
class TestAuthoredText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookAlikesAreCaught_data();
    void lookAlikesAreCaught();
    void scriptsStayApart_data();
    void scriptsStayApart();
    void documentsMatchTheirSources_data();
    void documentsMatchTheirSources();
    void embeddedFacesDrawEveryCharacter_data();
    void embeddedFacesDrawEveryCharacter();
};

namespace {

// Every embedded document, by its resource path.
QStringList documentPaths()
{
    QStringList paths;
    QDirIterator it(u":/"_s, {u"*.rtf"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(u":/qt-project.org"_s))
            paths.append(path);
    }
    paths.sort();
    return paths;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Script { Other, Latin, Cyrillic };

Script scriptOf(QChar c)
{
    if (!c.isLetter())
        return Script::Other;
    switch (c.script()) {
    case QChar::Script_Latin:
        return Script::Latin;
    case QChar::Script_Cyrillic:
        return Script::Cyrillic;
    default:
        return Script::Other;
    }
}

bool startsSentence(const QString& text, qsizetype at)
{
    qsizetype i = at;
    while (i > 0 && text.at(i - 1) == u' ')
        --i;
    if (i == 0)
        return true;
    const QChar before = text.at(i - 1);
    return before == u'\n' || before == u'\r' || before == u'\t'
        || (i < at && (before == u'.' || before == u'!' || before == u'?'));
}

// The words of text that mix the scripts: a Cyrillic look-alike inside a
// Latin word ("Е-кадгерин" is fine only with a Latin E, so the letter counts
// as its own word) or a Latin letter inside a Cyrillic one; and a capital
// Cyrillic letter standing alone where only a Latin one makes sense (a gene,
// a stain, a type, a group), which is any such letter but a Russian
// one-letter word at the start of a sentence.
QStringList mixedWords(const QString& text)
{
    static const QString RussianOneLetterWords = u"АВИКОСУЯ"_s;
    QStringList found;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool latin = false;
        bool cyrillic = false;
        for (; i < text.size() && text.at(i).isLetterOrNumber(); ++i) {
            latin |= scriptOf(text.at(i)) == Script::Latin;
            cyrillic |= scriptOf(text.at(i)) == Script::Cyrillic;
        }
        const QString word = text.mid(start, i - start);
        const bool loneCapital = word.size() == 1 && cyrillic && word.at(0).isUpper()
                              && !(RussianOneLetterWords.contains(word) && startsSentence(text, start));
        if ((latin && cyrillic) || loneCapital)
            found.append(u"«%1» in «%2»"_s.arg(word, text.mid(qMax<qsizetype>(0, start - 20), word.size() + 40).simplified()));
    }
    return found;
}

// A row of the current test's table for each text a student reads.
void addAuthoredTexts()
{
    for (const QString& path : documentPaths())
        QTest::newRow(qPrintable(path)) << RtfReader::plainText(readAll(path));
    QStringList glossary;
    for (int i = 0; i < glossary::Count; ++i)
        glossary << glossary::term(i) << glossary::definition(i);
    QTest::newRow("glossary") << glossary.join(u'\n');
    QTest::newRow("abbreviations") << AbbreviationsWindow::abbreviationText();
    QTest::newRow("about paragraph") << AboutWindow::authorsParagraph();
    QTest::newRow("lecture titles") << LecturesWindow::titles().join(u'\n');
    QTest::newRow("test titles") << TestsWindow::titles().join(u'\n');
}

} // namespace

void TestAuthoredText::lookAlikesAreCaught_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mixed");

    const QChar latinP(u'p');
    const QChar latinC(u'C');
    QTest::newRow("Latin gene, stain, types") << u"ген E-кадгерина (CDH1), тиофлавин T, тип A/B/C"_s << false;
    QTest::newRow("Russian one-letter words") << u"В центре – некроз.\r\nА также: и у, к и с."_s << false;
    QTest::newRow("Latin letters in Latin words") << u"от греч. aden - железа"_s << false;
    QTest::newRow("Cyrillic gene letter") << u"гена Е-кадгерина"_s << true;
    QTest::newRow("Cyrillic stain letter") << u"тиофлавином Т"_s << true;
    QTest::newRow("Cyrillic type letters") << u"тип А/В/С"_s << true;
    QTest::newRow("Cyrillic group letter") << u"стрептококк группы А"_s << true;
    QTest::newRow("Cyrillic letter in a Roman numeral") << u"сегмент Х"_s << true;
    QTest::newRow("Latin letter in a Russian word") << u"кадге"_s + latinP + u"ин"_s << true;
    QTest::newRow("Latin capital starting a Russian word") << latinC + u"трептококк"_s << true;
    QTest::newRow("Cyrillic letter in a Latin word") << u"abscess\u0443s"_s << true;
}

void TestAuthoredText::lookAlikesAreCaught()
{
    QFETCH(QString, text);
    QFETCH(bool, mixed);
    QCOMPARE(!mixedWords(text).isEmpty(), mixed);
}

void TestAuthoredText::scriptsStayApart_data()
{
    QTest::addColumn<QString>("text");
    addAuthoredTexts();
}

void TestAuthoredText::scriptsStayApart()
{
    QFETCH(QString, text);
    QVERIFY(!text.isEmpty());
    const QStringList mixed = mixedWords(text);
    QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join(u"; "_s)));
}

void TestAuthoredText::documentsMatchTheirSources_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& path : documentPaths())
        QTest::newRow(qPrintable(path)) << path;
}

void TestAuthoredText::documentsMatchTheirSources()
{
    // A document is written from its UTF-8 source, one line a paragraph; an
    // edit of the source that was never turned into RTF shows here.
    QFETCH(QString, path);
    QString source = QString::fromUtf8(readAll(QStringLiteral(MORPHEON_CONTENT_DATA) + path.mid(1).chopped(4)
                                               + u".txt"_s));
    QVERIFY2(!source.isEmpty(), qPrintable(path));
    source.replace(u"\n"_s, u"\r\n"_s);
    QCOMPARE(RtfReader::plainText(readAll(path)), source);
}

void TestAuthoredText::embeddedFacesDrawEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    addAuthoredTexts();
}

void TestAuthoredText::embeddedFacesDrawEveryCharacter()
{
    // The shipped faces are cut down to the scripts the texts are written
    // in; a text with a character they lack would be drawn in some other
    // font of the machine's, or not at all.
    QFETCH(QString, text);
    QDirIterator faces(u":/fonts"_s, {u"*.ttf"_s}, QDir::Files);
    int count = 0;
    while (faces.hasNext()) {
        const QString path = faces.next();
        const QRawFont face(readAll(path), 12);
        QVERIFY2(face.isValid(), qPrintable(path));
        ++count;
        for (const QChar c : text) {
            if (c.category() == QChar::Other_Control)
                continue;
            QVERIFY2(face.supportsCharacter(c), qPrintable(u"%1 has no U+%2 (%3)"_s.arg(path)
                                                             .arg(int(c.unicode()), 4, 16, QChar(u'0'))
                                                             .arg(c)));
        }
    }
    QCOMPARE(count, 5);
}

QTEST_MAIN(TestAuthoredText)
#include "tst_authoredtext.moc"
