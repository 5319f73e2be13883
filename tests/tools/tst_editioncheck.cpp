/*
 * Runs the edition checker as a separate program on a temporary folder and judges it by its output
 * and exit code. Every row starts from a complete, sound edition built from the shipped files,
 * applies one change to it and expects exactly the line that names this change. The changes are
 * stored as functions and run only after the folder has been filled. A second test covers calls
 * without a usable folder.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

class TestEditionCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsEachFault_data();
    void reportsEachFault();
    void refusesWhatIsNoFolder();
};

namespace {

using Change = std::function<void(const QDir&)>;

// A file that cannot be read gives an empty array rather than a failure here.
QByteArray shipped(const QString& name)
{
    QFile file(QStringLiteral(MORPHEON_CONTENT_DATA) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE leave only this helper when they fail; the failure is recorded, but the
// caller carries on.
void write(const QDir& root, const QString& name, const QByteArray& bytes)
{
    QFile file(root.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Pads the number to two digits, so 5 becomes 05, the form the file names use.
QString entry(int i)
{
    return u"%1"_s.arg(i, 2, 10, QChar(u'0'));
}

// A whole edition made of the shipped files: every specimen's photograph
// and document (micro-specimen 10 holds none), every lecture, the tickets.
void writeWholeEdition(const QDir& root)
{
    // All entries of a store are copies of its entry 00, so the folder is complete in names and
    // formats while its content repeats.
    for (const auto& [store, count] : {std::pair{u"micro"_s, 25}, std::pair{u"macro"_s, 33}}) {
        root.mkpath(store);
        for (int i = 0; i < count; ++i) {
            write(root, store + u'/' + entry(i) + u".jpg"_s, shipped(store + u"/00.jpg"_s));
            if (store != u"micro"_s || i != 10)
                write(root, store + u'/' + entry(i) + u".rtf"_s, shipped(store + u"/00.rtf"_s));
        }
    }
    root.mkpath(u"lectures"_s);
    for (int i = 0; i < 13; ++i)
        write(root, u"lectures/"_s + entry(i) + u".rtf"_s,
              shipped(i == 9 ? u"lectures/09.rtf"_s : u"lectures/placeholder.rtf"_s));
    root.mkpath(u"tests"_s);
    write(root, u"tests/00.rtf"_s, shipped(u"tests/00.rtf"_s));
}

// Encodes in memory, so a row can choose between a baseline and a progressive file made from the
// same picture.
QByteArray jpeg(const QImage& image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

} // namespace

void TestEditionCheck::reportsEachFault_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("exitCode");
    // The one line the checker prints for the file, but for its end.
    QTest::addColumn<QString>("finding");

    // Decoded once and captured by value, because the changes run after this function has
    // returned.
    const QImage photograph = QImage::fromData(shipped(u"micro/00.jpg"_s), "JPG");
    QTest::newRow("whole") << Change([](const QDir&) {}) << 0 << QString();
    QTest::newRow("missing") << Change([](const QDir& root) { QVERIFY(QFile::remove(root.filePath(u"macro/05.jpg"_s))); }) << 1
                             << u"macro/05.jpg: нет файла / the file is missing"_s;
    QTest::newRow("progressive JPEG") << Change([photograph](const QDir& root) {
        write(root, u"micro/03.jpg"_s, jpeg(photograph, true));
    }) << 1 << u"micro/03.jpg: не базовый (baseline) JPEG"_s;
    QTest::newRow("grey JPEG") << Change([photograph](const QDir& root) {
        write(root, u"micro/04.jpg"_s, jpeg(photograph.convertToFormat(QImage::Format_Grayscale8), false));
    }) << 1 << u"micro/04.jpg: цветовых компонент: 1, а нужно 3 / 1 colour components instead of 3"_s;
    // Two thirds of the file keep the header readable, so the checker has to notice the missing
    // end of the picture data itself.
    QTest::newRow("cut-off JPEG") << Change([](const QDir& root) {
        const QByteArray whole = shipped(u"macro/00.jpg"_s);
        write(root, u"macro/06.jpg"_s, whole.left(whole.size() * 2 / 3));
    }) << 1 << u"macro/06.jpg: файл обрывается раньше конца снимка / the file ends before the picture does"_s;
    QTest::newRow("no JPEG") << Change([](const QDir& root) { write(root, u"macro/07.jpg"_s, shipped(u"macro/00.rtf"_s)); })
                             << 1 << u"macro/07.jpg: не JPEG или испорчен его заголовок"_s;
    // The first half still begins as RTF but loses the closing brace of the outer group, which is
    // the one brace the message counts.
    QTest::newRow("broken RTF") << Change([](const QDir& root) {
        const QByteArray whole = shipped(u"macro/00.rtf"_s);
        write(root, u"macro/08.rtf"_s, whole.left(whole.size() / 2));
    }) << 1 << u"macro/08.rtf: RTF не закрыт: не хватает «}» (1) / unclosed RTF: 1 closing braces missing"_s;
    QTest::newRow("not RTF") << Change([](const QDir& root) { write(root, u"lectures/02.rtf"_s, "Lecture two\r\n"); })
                             << 1 << u"lectures/02.rtf: не RTF"_s;
    QTest::newRow("over-long line") << Change([](const QDir& root) {
        QByteArray rtf = shipped(u"lectures/placeholder.rtf"_s);
        rtf.insert(rtf.lastIndexOf("\\par }"), "\\par " + QByteArray("a line far too long for the pane ").repeated(8));
        write(root, u"lectures/03.rtf"_s, rtf);
    }) << 1 << u"lectures/03.rtf: строка 2 не помещается в панель: «a line far too long for the pane a line…» / line 2 does not fit its pane"_s;
    // The shipped tickets fit; a short line of them made long does not.
    QTest::newRow("over-long ticket") << Change([](const QDir& root) {
        QByteArray rtf = shipped(u"tests/00.rtf"_s);
        rtf.insert(rtf.indexOf("\\par ") + 5, QByteArray("wide ").repeated(60));
        write(root, u"tests/00.rtf"_s, rtf);
    }) << 1 << u"tests/00.rtf: строка 2 не помещается в панель: «wide wide"_s;
    // A file the program never reads is named, but the edition is sound.
    QTest::newRow("misnamed") << Change([](const QDir& root) { write(root, u"micro/5.jpg"_s, shipped(u"micro/00.jpg"_s)); })
                              << 0 << u"micro/5.jpg: программа не прочтет этот файл из издания (замечание)"_s;
}

void TestEditionCheck::reportsEachFault()
{
    QFETCH(Change, change);
    QFETCH(int, exitCode);
    QFETCH(QString, finding);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    writeWholeEdition(root);
    change(root);

    QProcess checker;
    // The folder is the only argument; the path of the program is compiled in.
    checker.start(QStringLiteral(MORPHEON_CHECK_EDITION), {dir.path()});
    QVERIFY(checker.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(checker.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
    QCOMPARE(checker.exitCode(), exitCode);

    // The finding, on one line, and nothing else but the last line.
    QCOMPARE(lines.size(), finding.isEmpty() ? 1 : 2);
    if (!finding.isEmpty())
        QVERIFY2(lines.first().startsWith(finding), qPrintable(lines.first()));
    // The last line follows the exit code and not the finding, since a misnamed file is reported
    // although the edition counts as sound.
    QCOMPARE(lines.last(), exitCode == 0 ? u"Издание в порядке. / The edition is sound."_s
                                         : u"Ошибок: 1. / Faults: 1."_s);
}

void TestEditionCheck::refusesWhatIsNoFolder()
{
    QTemporaryDir dir;
    // Covers a call with no argument and one with a folder that does not exist.
    for (const QStringList& arguments : {QStringList(), QStringList{dir.filePath(u"none"_s)}}) {
        QProcess checker;
        checker.start(QStringLiteral(MORPHEON_CHECK_EDITION), arguments);
        QVERIFY(checker.waitForFinished(60000));
        // Code 2 stands for a wrong call and so differs from 1, which reports faults in an
        // edition.
        QCOMPARE(checker.exitCode(), 2);
        QVERIFY(checker.readAllStandardError().contains("Usage: morpheon-check-edition FOLDER"));
    }
}

// Creates an application object without a GUI, which is enough for running processes and handling
// images.
QTEST_GUILESS_MAIN(TestEditionCheck)
#include "tst_editioncheck.moc"
