#include "fakeprinter.h"
#include "printout.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool paintPages(QPagedPaintDevice* device, int pages)
{
    QPainter painter(device);
    if (!painter.isActive())
        return false;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device->newPage())
            return false;
        for (int line = 0; line < 50; ++line)
            painter.drawText(100, 100 + line * 200, u"Страница %1, строка %2 печати"_s.arg(page).arg(line));
    }
    return true;
}

} // namespace

// One print to a file: the chosen name gets a complete PDF or keeps what it had.
class TestPrintout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileTakesOnlyACompletePrintout_data();
    void fileTakesOnlyACompletePrintout();
    void otherDevicesArePaintedDirectly();

private:
    QTemporaryDir m_dir;
    int m_folders = 0;
};

void TestPrintout::fileTakesOnlyACompletePrintout_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("earlierFile");
    QTest::addColumn<QString>("reason"); // empty: the printout takes the name

    QTest::newRow("complete, new name") << u"complete"_s << false << QString();
    QTest::newRow("complete, over an earlier printout") << u"complete"_s << true << QString();
    // The painting stopped on its way, as when a page could not be started.
    QTest::newRow("painting stopped") << u"stopped"_s << true << u"печать прервана"_s;
    // Reported painted, but nothing came out: no PDF at all.
    QTest::newRow("nothing came out") << u"nothing"_s << true << u"файл вышел неполным"_s;
    QTest::newRow("no room on the disk") << u"no room"_s << true << qt_error_string(EFBIG);
}

void TestPrintout::fileTakesOnlyACompletePrintout()
{
    QFETCH(QString, ending);
    QFETCH(bool, earlierFile);
    QFETCH(QString, reason);

    QVERIFY(m_dir.isValid());
    const QString name = u"folder-%1"_s.arg(++m_folders);
    QVERIFY(QDir(m_dir.path()).mkdir(name));
    const QString folder = m_dir.filePath(name);
    const QString pdf = QDir(folder).filePath(u"Рак желудка.pdf"_s);
    if (earlierFile)
        QVERIFY(fakeprinter::writeEarlierPrintout(pdf));

    const std::unique_ptr<QPrinter> printer = fakeprinter::pdfPrinter(pdf);
    printer->setDocName(u"Рак желудка"_s);
    bool finished = false;
    QString error;
    {
        std::unique_ptr<fakeprinter::FullDisk> noRoom;
        if (ending == u"no room") {
            noRoom = std::make_unique<fakeprinter::FullDisk>(fakeprinter::FullDisk::Kind::FileSizeLimit, folder);
            if (!noRoom->isFull())
                QSKIP("no file size limit can be set here");
        }
        Printout printout(printer.get());
        QVERIFY(printout.device());
        // The printer itself is never painted on: the next print finds it as new.
        QVERIFY(printout.device() != printer.get());
        bool painted = true;
        if (ending != u"nothing")
            painted = paintPages(printout.device(), 3) && ending != u"stopped";
        finished = printout.finish(painted);
        error = printout.error();
        QVERIFY(!printout.device());
    }

    QCOMPARE(finished, reason.isEmpty());
    QCOMPARE(fakeprinter::filesIn(folder), earlierFile || finished ? QStringList{u"Рак желудка.pdf"_s} : QStringList());
    if (!finished) {
        QCOMPARE(error, reason + u"\nФайл: "_s + QDir::toNativeSeparators(pdf));
        QCOMPARE(fakeprinter::contents(pdf), earlierFile ? fakeprinter::EarlierPrintout : QByteArray());
        return;
    }
    QVERIFY(error.isEmpty());
    const QByteArray written = fakeprinter::contents(pdf);
    QVERIFY(written.startsWith("%PDF-"));
    QVERIFY(written.trimmed().endsWith("%%EOF"));
    // Every page painted is there.
    QCOMPARE(written.count("/Type /Page") - written.count("/Type /Pages"), 3);
}

// A printer queue, or any device that writes no file of its own choosing, is
// painted on as it is.
void TestPrintout::otherDevicesArePaintedDirectly()
{
    QFile file(m_dir.filePath(u"writer.pdf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QPdfWriter writer(&file);
    Printout printout(&writer);
    QCOMPARE(printout.device(), static_cast<QPagedPaintDevice*>(&writer));
    QVERIFY(!printout.finish(false));
    QCOMPARE(printout.error(), u"принтер не принял документ"_s);
}

QTEST_MAIN(TestPrintout)
#include "tst_printout.moc"
