#include "fakeprinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// A print ended from outside, as a shutdown or a kill ends the program, in a
// process of its own.
class TestPrintKill final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedPrintLeavesNoPartialFile();
};

namespace {

// Whether process has a file open in folder: the print is under way.
bool writesIn(const QProcess& process, const QString& folder)
{
    const QString fds = u"/proc/%1/fd"_s.arg(process.processId());
    const QStringList open = QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : open) {
        const QByteArray target = QFile::encodeName(QDir(fds).filePath(fd));
        char link[4096];
        const ssize_t size = ::readlink(target.constData(), link, sizeof link - 1);
        if (size > 0 && QFile::decodeName(QByteArray(link, size)).startsWith(folder + u'/'))
            return true;
    }
    return false;
}

} // namespace

void TestPrintKill::killedPrintLeavesNoPartialFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = u"Рак желудка.pdf"_s;
    const QString pdf = dir.filePath(name);
    QVERIFY(fakeprinter::writeEarlierPrintout(pdf));

    QProcess driver;
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Long enough that the print is still running when it is ended.
    driver.start(QStringLiteral(MORPHEON_PRINT_KILL_DRIVER), {pdf, u"100000"_s});
    QVERIFY(driver.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    bool printing = false;
    while (!printing && waited.elapsed() < 60000) {
        printing = writesIn(driver, dir.path());
        if (!printing && driver.waitForFinished(1))
            break;
    }
    QVERIFY2(printing, "the print ended before it could be interrupted");
    driver.terminate();
    QVERIFY(driver.waitForFinished(30000));
    QCOMPARE(driver.exitStatus(), QProcess::CrashExit);

    QCOMPARE(fakeprinter::contents(pdf), fakeprinter::EarlierPrintout);
    QCOMPARE(fakeprinter::filesIn(dir.path()), QStringList{name});
}

QTEST_MAIN(TestPrintKill)
#include "tst_printkill.moc"
