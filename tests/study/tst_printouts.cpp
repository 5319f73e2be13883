/*
 * Presses the print button of the lecture and ticket windows, then checks the PDF file, the
 * message box and the files left in the folder. The usual path is to pick a row, install a printer
 * dialog that answers by itself, click, and read the result back; one test drives the real Qt
 * dialog instead. Tests that expect a failure go through printFrom, which catches the warning and
 * records the state behind it. All tests share one temporary folder, and those that need an exact
 * file listing make a numbered subfolder in it. Windows obtained through Single are closed and
 * waited for, so that the next test starts with a new one.
 */
#include "contentstore.h"
#include "fakeprinter.h"
#include "findbar.h"
#include "graphicalbutton.h"
#include "lectureswindow.h"
#include "listinput.h"
#include "look.h"
#include "nextmodal.h"
#include "pdftext.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "settings.h"
#include "single.h"
#include "testprinterdialog.h"
#include "testswindow.h"
#include "titlelist.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// Lets the enum travel through a QVariant, as a column of a Qt Test data table does. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(fakeprinter::FullDisk::Kind)

namespace {

// Serves both as the row in List1 and as the index into ContentStore::lectures(), so the two must
// keep the same order.
constexpr int LectureWithText = 9;
constexpr int TicketsTitle = 5;

// What a poppler tool prints for a PDF file.
QString poppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // A missing tool, like one that fails to start, yields an empty string, so callers must
    // compare with text that is not empty.
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfTitle(const QString& pdf)
{
    // With MultilineOption the anchors match at each line of the tool's output, not just at its
    // ends: "Title:   Рак желудка" gives "Рак желудка".
    const QRegularExpression title(u"^Title:\\s*(.*)$"_s, QRegularExpression::MultilineOption);
    return title.match(poppler(u"pdfinfo"_s, {u"-enc"_s, u"UTF-8"_s, pdf})).captured(1).trimmed();
}

QString pdfText(const QString& pdf)
{
    // An unreadable file reads the same as one without text.
    return pdftext::read(pdf).value_or(QString());
}

// Drains a named pipe for as long as the object lives and counts what came
// through. Opened without waiting for a writer, and reading all the time, so
// that a print that wrongly writes into the pipe neither blocks nor hangs.
class PipeReader final
{
public:
    explicit PipeReader(const QString& path)
    {
#ifdef Q_OS_UNIX
        // O_NONBLOCK makes open return at once although no writer has the pipe yet. A path that
        // does not exist leaves the descriptor negative, and then no thread is started.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        if (m_fd >= 0)
            m_thread = std::thread([this] { drain(); });
#endif
    }
    ~PipeReader()
    {
        // The order matters: stop the loop, wait for the thread, then close. Closing first would
        // leave drain polling a descriptor number that may already belong to another file.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    // The thread holds this object's address and the descriptor must be closed once, so a copy
    // would break both.
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Read from the test's thread while drain is still adding to it, hence the atomic counter.
    qint64 received() const { return m_received; }

private:
    void drain()
    {
#ifdef Q_OS_UNIX
        char buffer[4096];
        while (!m_stop) {
            pollfd ready{m_fd, POLLIN, 0};
            // The 20 ms timeout bounds how long the destructor waits for the loop to see m_stop. A
            // timeout and an interrupted call both just go round again.
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0)
                m_received += got;
            else
                ::usleep(5000); // no writer for now
        }
#endif
    }

    // Stays -1 where there is no POSIX open, so isOpen() is false there.
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_received{0};
    std::thread m_thread;
};

// What the student is told when a print could not be written, while the
// window is told it, and what the document and the pane held then.
struct Told
{
    QString text;
    QString documentText;
    QString shown;
};

// Presses Печать in window, answering a message box if one comes.
template <typename Window>
std::optional<Told> printFrom(Window& window, const RichTextDocument& document)
{
    // Stays empty when no message box appeared, which is how callers recognise a print that
    // reported nothing.
    std::optional<Told> told;
    const NextModal next([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A failed check in here leaves just the lambda, not printFrom; told then stays empty.
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), u"Морфеон. Печать"_s);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->parentWidget(), &window);
        // Copied while the box is still open, so a caller can tell whether the text was restored
        // before the student was told, not merely afterwards.
        told = Told{box->text(), document.text(), window.RichTextBox1->document()->toPlainText()};
    });
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    return told;
}

QString lostMessage(const QString& reason, const QString& file)
{
    // The message has two lines: the reason, then the file with the platform's own separators.
    return u"Не удалось напечатать: "_s + reason + u"\nФайл: "_s + QDir::toNativeSeparators(file);
}

} // namespace

// Printouts of the lectures and the tickets, read back with poppler's tools:
// named after the chosen title, and unchanged by finding in the pane.
class TestPrintouts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot first, and a slot ending in _data before the test of the same name,
    // to fill its table.
    void initTestCase();
    void findingChangesNoText();
    void printToFileIsNamedAfterTheLecture();
    void ticketsPrintoutIsNamedAfterTheirTitle();
    void lostPrintoutIsReported_data();
    void lostPrintoutIsReported();
    void destinationIsRefused_data();
    void destinationIsRefused();

private:
    QTemporaryDir m_dir;
    // A new empty folder of the test's.
    QString folder();
    // Counts the folders handed out; it also keeps the "after" file names of the data rows apart.
    int m_folders = 0;
};

QString TestPrintouts::folder()
{
    const QString name = u"folder-%1"_s.arg(++m_folders);
    // The first call gives folder-1. A folder that cannot be made gives an empty string, which
    // callers check for.
    return QDir(m_dir.path()).mkdir(name) ? m_dir.filePath(name) : QString();
}

void TestPrintouts::initTestCase()
{
    look::installFonts();
    QVERIFY(m_dir.isValid());
    // Without pdfinfo each title would read as empty; failing here stops the run before the tests
    // do.
    QVERIFY(!QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty());
}

void TestPrintouts::findingChangesNoText()
{
    LecturesWindow* window = Single<LecturesWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QString pdf = m_dir.filePath(u"found.pdf"_s);
    window->setPrinterDialog(std::make_unique<TestPrinterDialog>(TestPrinterDialog::Answer::Print, pdf));
    RichTextDocument* document = ContentStore::lectures().document(LectureWithText);
    testinput::clickRow(window->List1, LectureWithText);
    // The stored text and the plain text of the pane are kept apart because finding could alter
    // either one.
    const QString stored = document->text();
    const QString shown = window->RichTextBox1->document()->toPlainText();
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    const QString printedBefore = pdfText(pdf);
    // Two empty readings would be equal, so the first printout must be shown to hold text before
    // the comparison below means anything.
    QVERIFY(printedBefore.contains(u"РАК ЖЕЛУДКА"_s));

    auto* bar = window->findChild<FindBar*>();
    bar->open();
    testinput::typeText(bar, u"ЕЛЕ"_s);
    QTest::keyClick(bar, Qt::Key_Return);
    // The second print has to happen with matches present, or the test would prove nothing about
    // finding.
    QVERIFY(!bar->matches().isEmpty());
    QCOMPARE(window->RichTextBox1->text(), stored);
    QCOMPARE(window->RichTextBox1->document()->toPlainText(), shown);
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    QCOMPARE(pdfText(pdf), printedBefore);
    QCOMPARE(document->text(), stored);

    window->close();
    QTRY_VERIFY(!Single<LecturesWindow>::exists());
}

void TestPrintouts::printToFileIsNamedAfterTheLecture()
{
    LecturesWindow* window = Single<LecturesWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    RichTextDocument* document = ContentStore::lectures().document(LectureWithText);
    const QString stored = document->text();

    // The student picks printing to a file in the real dialog and keeps the
    // name it proposes, in a folder of the test's.
    QString proposed;
    // The handler must be in place before the click, because the dialog opens and is answered
    // while the click is being handled.
    const auto printToFile = [&](const QString& folder) {
        const NextModal next([&proposed, folder](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            auto* field = modal->findChild<QLineEdit*>(u"filename"_s);
            auto* printers = modal->findChild<QComboBox*>(u"printers"_s);
            // Closing an unexpected dialog lets the click return instead of waiting for an answer;
            // the name checks below then fail.
            if (!dialog || !field || !printers) {
                modal->close();
                return;
            }
            // Read before anything in the dialog is changed, so it is the program's own proposal.
            proposed = field->text();
            // Printing to a file is the last entry of the list.
            printers->setCurrentIndex(printers->count() - 1);
            // Replaces the folder and keeps the proposed file name. An empty folder accepts the
            // proposal whole, as the second print needs.
            if (!folder.isEmpty())
                field->setText(QDir(folder).filePath(QFileInfo(proposed).fileName()));
            dialog->accept();
        });
        QTest::mouseClick(window->Command1, Qt::LeftButton);
    };

    testinput::clickRow(window->List1, LectureWithText);
    printToFile(m_dir.path());
    QCOMPARE(QFileInfo(proposed).fileName(), u"Рак желудка.pdf"_s);
    const QString pdf = m_dir.filePath(u"Рак желудка.pdf"_s);
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(pdfTitle(pdf), u"Рак желудка"_s);
    // The printout is the framed lecture, as ever.
    QVERIFY(pdfText(pdf).startsWith(QString::fromUtf16(settings::ProductBanner)));
    QCOMPARE(document->text(), stored);

    // Another title: its own name, in the folder printed to last.
    testinput::clickRow(window->List1, 0);
    // Depends on the print above, which made the test's folder the last one used.
    printToFile(QString());
    QCOMPARE(proposed, m_dir.filePath(u"Алкогольная болезнь печени.pdf"_s));
    QCOMPARE(pdfTitle(proposed), u"Алкогольная болезнь печени"_s);

    window->close();
    QTRY_VERIFY(!Single<LecturesWindow>::exists());
}

void TestPrintouts::ticketsPrintoutIsNamedAfterTheirTitle()
{
    TestsWindow* window = Single<TestsWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QString pdf = m_dir.filePath(u"tickets.pdf"_s);
    auto owned = std::make_unique<TestPrinterDialog>(TestPrinterDialog::Answer::Print, pdf);
    // The window takes ownership, so this pointer is for use before the window is closed.
    TestPrinterDialog* dialog = owned.get();
    window->setPrinterDialog(std::move(owned));

    testinput::clickRow(window->List1, TicketsTitle);
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    QCOMPARE(dialog->documentName(), u"Экзаменационные тесты (с ответами)"_s);
    QCOMPARE(pdfTitle(pdf), u"Экзаменационные тесты (с ответами)"_s);
    QVERIFY(pdfText(pdf).contains(u"БИЛЕТ 1"_s));

    window->close();
    QTRY_VERIFY(!Single<TestsWindow>::exists());
}

void TestPrintouts::lostPrintoutIsReported_data()
{
    using Kind = fakeprinter::FullDisk::Kind;
    // Column names and types must match the QFETCH calls in the test.
    QTest::addColumn<Kind>("disk");
    QTest::addColumn<bool>("overwrite");

    QTest::newRow("full file system, new file") << Kind::FileSystem << false;
    QTest::newRow("full file system, over an earlier printout") << Kind::FileSystem << true;
    QTest::newRow("file size limit, new file") << Kind::FileSizeLimit << false;
    QTest::newRow("file size limit, over an earlier printout") << Kind::FileSizeLimit << true;
}

// A print the disk has no room for is lost: the student is told why, nothing
// broken takes the chosen name, an earlier printout of that name stays whole,
// and the next print from the same window comes out whole.
void TestPrintouts::lostPrintoutIsReported()
{
    QFETCH(fakeprinter::FullDisk::Kind, disk);
    QFETCH(bool, overwrite);

    // A folder for this row alone, so the listing below shows just what this print left.
    const QString full = folder();
    QVERIFY(!full.isEmpty());
    const QString name = u"Рак желудка.pdf"_s;
    const QString pdf = QDir(full).filePath(name);
    LecturesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto owned = std::make_unique<TestPrinterDialog>(TestPrinterDialog::Answer::Print, pdf);
    TestPrinterDialog* dialog = owned.get();
    window.setPrinterDialog(std::move(owned));
    testinput::clickRow(window.List1, LectureWithText);
    const RichTextDocument* document = ContentStore::lectures().document(LectureWithText);
    const QString stored = document->text();
    const QString shown = window.RichTextBox1->document()->toPlainText();

    {
        // The disk counts as full for as long as this object lives; the closing brace ends that
        // before the second print.
        const fakeprinter::FullDisk noRoom(disk, full);
        if (!noRoom.isFull())
            QSKIP("this kind of full disk cannot be had here");
        if (overwrite)
            QVERIFY(fakeprinter::writeEarlierPrintout(pdf));
        const std::optional<Told> told = printFrom(window, *document);
        QVERIFY(told);
        QCOMPARE(told->text, lostMessage(noRoom.reason(), pdf));
        // Told once the text is back, as after any print.
        QCOMPARE(told->documentText, stored);
        QCOMPARE(told->shown, shown);
        QCOMPARE(document->text(), stored);
        QCOMPARE(fakeprinter::contents(pdf), overwrite ? fakeprinter::EarlierPrintout : QByteArray());
        // The listing also catches a partial file left under some other name, which reading the
        // chosen path would miss.
        QCOMPARE(fakeprinter::filesIn(full), overwrite ? QStringList{name} : QStringList());
    }

    // The disk has room again.
    const QString after = m_dir.filePath(u"after %1.pdf"_s.arg(m_folders));
    // Same window and same dialog, new path: for the first row the file is "after 1.pdf", outside
    // the folder that was full.
    dialog->setPdfPath(after);
    QVERIFY(!printFrom(window, *document));
    QVERIFY(pdfText(after).startsWith(QString::fromUtf16(settings::ProductBanner)));
    QCOMPARE(pdfTitle(after), u"Рак желудка"_s);
    QCOMPARE(document->text(), stored);
}

void TestPrintouts::destinationIsRefused_data()
{
    // The kind tells the test what to set up at the destination; the reason is the text expected
    // in the warning.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // A pipe nobody reads would block the program for ever.
    QTest::newRow("named pipe") << u"pipe"_s << u"это не обычный файл"_s;
    QTest::newRow("folder") << u"folder"_s << u"это не обычный файл"_s;
    QTest::newRow("link to a named pipe") << u"link to pipe"_s << u"это не обычный файл"_s;
    QTest::newRow("link to nowhere") << u"dangling link"_s << u"это не обычный файл"_s;
    QTest::newRow("missing folder") << u"missing folder"_s << u"такой папки нет"_s;
}

// A destination that is neither a regular file nor a new name in a folder is
// refused before anything is written there.
void TestPrintouts::destinationIsRefused()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes and links are made with POSIX calls");
#else
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const QString base = folder();
    QVERIFY(!base.isEmpty());
    const QString pipe = QDir(base).filePath(u"канал"_s);
    QString target = QDir(base).filePath(u"Рак желудка.pdf"_s);
    if (kind == u"pipe" || kind == u"link to pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A plain pipe is itself the destination. The other kinds keep a PDF name, with a link or a
    // folder put there, or with a parent folder that is never made.
    if (kind == u"pipe")
        target = pipe;
    else if (kind == u"link to pipe")
        QVERIFY(QFile::link(pipe, target));
    else if (kind == u"dangling link")
        QVERIFY(QFile::link(QDir(base).filePath(u"нет такого.pdf"_s), target));
    else if (kind == u"folder")
        QVERIFY(QDir(base).mkdir(QFileInfo(target).fileName()));
    else
        target = QDir(base).filePath(u"нет такой папки/Рак желудка.pdf"_s);
    // Taken after the setup, so the pipe, link or folder made above is not mistaken for something
    // the print left.
    const QStringList before = fakeprinter::filesIn(base);

    LecturesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setPrinterDialog(std::make_unique<TestPrinterDialog>(TestPrinterDialog::Answer::Print, target));
    testinput::clickRow(window.List1, LectureWithText);
    const RichTextDocument* document = ContentStore::lectures().document(LectureWithText);
    const QString stored = document->text();

    std::optional<Told> told;
    qint64 throughPipe = 0;
    {
        // Reading starts before the print, so a print that did open the pipe would find a reader
        // and not hang the test.
        const PipeReader reader(pipe);
        // The reader must be open exactly when this kind has a pipe; otherwise a count of zero
        // would say nothing about it.
        QCOMPARE(reader.isOpen(), QFileInfo::exists(pipe));
        told = printFrom(window, *document);
        // Copied out because the reader is gone after this block.
        throughPipe = reader.received();
    }
    QVERIFY(told);
    QCOMPARE(told->text, lostMessage(reason, target));
    QCOMPARE(told->documentText, stored);
    QCOMPARE(throughPipe, 0);
    QCOMPARE(fakeprinter::filesIn(base), before);
    QCOMPARE(document->text(), stored);
#endif
}

QTEST_MAIN(TestPrintouts)
#include "tst_printouts.moc"
