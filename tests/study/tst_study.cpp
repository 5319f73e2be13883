/*
 * Exercises the two reading windows, lectures and tests, and the printing they share, as a Qt Test
 * program. Most tests come in pairs: a _data function fills a table of rows, and the function of
 * the same base name runs once per row through QFETCH. Printing goes through a TestPrinterDialog
 * that records its showings, gives a chosen answer and can write a PDF, so the text is checked
 * before, during and after the dialog. Expected texts are built from the embedded RTF resources
 * and the framed() helper rather than from the windows under test. PDF files land in one temporary
 * directory that lasts for the whole run.
 */
#include "contentstore.h"
#include "draghandle.h"
#include "graphicalbutton.h"
#include "lectureswindow.h"
#include "listinput.h"
#include "look.h"
#include "nextmodal.h"
#include "outlinerect.h"
#include "pdftext.h"
#include "printwithbanner.h"
#include "qtprinterdialog.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "settings.h"
#include "single.h"
#include "testprinterdialog.h"
#include "testswindow.h"
#include "titlelist.h"
#include "twips.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Needed to keep an Answer in a QVariant, which is how addColumn and QFETCH carry the values of a
// data table.
Q_DECLARE_METATYPE(TestPrinterDialog::Answer)

namespace {

// The printed rule above and below a document. Its length is pinned in initTestCase, because the
// tests compare output with this same constant and would not notice a slip in it.
const QString Separator = u"-----------------------------------------------"_s;
// Ends in \r\n because text() reports line ends that way; toPlainText() gives the same line with a
// bare \n.
const QString Placeholder = u"Нет в демо версии.\r\n"_s;
const QString PrintTitle = u"Морфеон. Печать"_s;
// Zero-based row in the lectures list, and at the same time the index of that lecture in the
// lecture store.
constexpr int LectureWithText = 9;
// Row in the tests list only. The document it shows sits at index 0 of the tests window's store,
// so the two numbers must not be interchanged.
constexpr int TicketsTitle = 5;

QString banner()
{
    return QString::fromUtf16(settings::ProductBanner);
}

// What a document must read while the printer dialog is open. The frame breaks its lines with \n\r
// while the kept text uses \r\n, so the order of the two characters matters in comparisons. An
// empty text leaves two breaks in a row between the separators.
QString framed(const QString& kept)
{
    return banner() + u"\n\r"_s + Separator + u"\n\r"_s + kept + u"\n\r"_s + Separator + u"\n\r"_s + banner();
}

// A resource that cannot be opened gives an empty array, the same as an empty file, so callers
// that depend on the content have to check for it.
QByteArray resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The RTF wins when both are given; the plain text counts only when rtf is empty. A row of a data
// table therefore fills one of the two and leaves the other blank.
RichTextDocument documentFrom(const QByteArray& rtf, const QString& plain)
{
    if (!rtf.isEmpty())
        return RichTextDocument(rtf);
    RichTextDocument document;
    document.setText(plain);
    return document;
}

// The lines of what pane shows that it cannot hold on one line: the documents
// are hard-wrapped for their panes, so such a line breaks again and leaves a
// stray short line behind.
QStringList linesTooWide(const RichTextBox* pane)
{
    const QTextDocument* document = pane->document();
    // The document margin lies on both sides of the text, so it is taken off twice to get the
    // width a line really has.
    const qreal width = pane->viewport()->width() - 2 * document->documentMargin();
    QStringList tooWide;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Each block is laid out again on its own, in the default font and without its character
        // formats.
        QTextLayout layout(block.text(), document->defaultFont());
        layout.setTextOption(document->defaultTextOption());
        layout.beginLayout();
        // Only one line is created. If it takes in the whole block, the block fits; with 80
        // characters of which 72 go on the line, 72 >= 80 fails and the block is reported. An
        // empty block passes as 0 >= 0.
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        const bool whole = line.textLength() >= block.text().size();
        layout.endLayout();
        if (!whole)
            tooWide.append(block.text());
    }
    return tooWide;
}

} // namespace

// The slots share no state but m_dir; each test builds its own window, document and dialog. Qt
// Test runs the private slots in the order they are declared here.
class TestStudy final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void framesTheDocument_data();
    void framesTheDocument();
    void outcomes_data();
    void outcomes();
    void printout_data();
    void printout();
    void qtDialogWithoutInstalledPrinter();
    void printerlessMachineIsReported_data();
    void printerlessMachineIsReported();

    void lecturesWindow();
    void lecturesLayout_data();
    void lecturesLayout();
    void lectureTitles_data();
    void lectureTitles();
    void lecturesPrintEnablement();
    void lecturesChoosingAgainReplacesThePane();
    void lecturesPrintTheChosenLecture();
    void lecturesOpenReferenceWindows_data();
    void lecturesOpenReferenceWindows();
    void lecturesOpenModallyAndFresh();

    void testsWindow();
    void testsLayout_data();
    void testsLayout();
    void testTitles_data();
    void testTitles();
    void testsStoreIsReloadedAtEveryOpening();

    void documentLinesFitTheirPanes();

private:
    // Removed with its contents when the test object is destroyed. Files stay in it from one test
    // to the next, so a test that expects no file needs a name no earlier test has printed to.
    QTemporaryDir m_dir;
    QString pdfPath(const QString& name) const { return m_dir.filePath(name + u".pdf"_s); }
};

void TestStudy::initTestCase()
{
    // Comes before any window is built, because the layout and line-width tests depend on the
    // fonts.
    look::installFonts();
    QVERIFY(m_dir.isValid());
    QCOMPARE(Separator.size(), 47);
    // With an empty banner the frame comparisons would still agree, yet prove nothing about the
    // banner.
    QVERIFY(!banner().isEmpty());
}

// ---- PrintWithBanner ------------------------------------------------------

void TestStudy::framesTheDocument_data()
{
    // The rtf and plain columns are the two sources documentFrom chooses between.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("expected");

    // The first two rows spell the frame out by hand instead of calling framed(), so the helper
    // itself is not the only witness for the line breaks.
    const QString b = banner();
    QTest::newRow("empty document") << QByteArray() << QString() << 0
                                    << b + u"\n\r"_s + Separator + u"\n\r\n\r"_s + Separator + u"\n\r"_s + b;
    QTest::newRow("plain lines") << QByteArray() << u"Строка 1\r\nСтрока 2\r\n"_s << 0
                                 << b + u"\n\r"_s + Separator + u"\n\rСтрока 1\r\nСтрока 2\r\n\n\r"_s + Separator
                                        + u"\n\r"_s + b;
    const QByteArray lecture = resource(u":/lectures/09.rtf"_s);
    // An empty array would make documentFrom fall back to the plain text, and the lecture rows
    // would no longer test a lecture.
    QVERIFY(!lecture.isEmpty());
    const QString lectureText = RichTextDocument(lecture).text();
    QTest::newRow("full lecture") << lecture << QString() << 0 << framed(lectureText);
    // A selection made before printing does not survive the framing.
    QTest::newRow("full lecture with a selection") << lecture << QString() << 40 << framed(lectureText);
    const QByteArray tickets = resource(u":/tests/00.rtf"_s);
    QTest::newRow("examination tickets") << tickets << QString() << 0 << framed(RichTextDocument(tickets).text());
}

void TestStudy::framesTheDocument()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, plain);
    QFETCH(int, selectionLength);
    QFETCH(QString, expected);

    RichTextDocument document = documentFrom(rtf, plain);
    // Runs for the empty document too, where position 3 lies past the end; a length of 0 must
    // still read back as 0.
    document.setSelection(3, selectionLength);
    QCOMPARE(document.selLength(), selectionLength);
    // Taken before printing, since PrintWithBanner changes the document itself and puts the text
    // back afterwards.
    const QString kept = document.text();

    const QString pdf = pdfPath(QString::fromLatin1(QTest::currentDataTag()));
    TestPrinterDialog dialog(TestPrinterDialog::Answer::Cancel, pdf);
    // Whatever an earlier call left in the dialog is set afresh.
    dialog.setDialogTitle(u"Печать"_s);
    // These settings differ on purpose from what the showing must record: flags 1 against 264, and
    // false against true for the cancel error. A setting that was not overwritten would show up
    // below.
    dialog.setFlags(1);
    dialog.setCancelError(false);
    QString whileOpen;
    // The frame is in the document only while the dialog is up, so the text has to be picked up
    // from inside the dialog's callback.
    dialog.whileOpen = [&] { whileOpen = document.text(); };

    PrintWithBanner(document, dialog);

    QCOMPARE(whileOpen, expected);
    QCOMPARE(dialog.showings.size(), 1);
    QCOMPARE(dialog.showings[0].title, PrintTitle);
    QVERIFY(dialog.showings[0].cancelError);
    QCOMPARE(dialog.showings[0].flags, 264);
    // The dialog was given a path but answers Cancel, so a file here would mean that something was
    // printed anyway.
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(document.text(), kept);
    // The characters come back, the formatting does not.
    QVERIFY(!document.isRtf());
}

void TestStudy::outcomes_data()
{
    QTest::addColumn<TestPrinterDialog::Answer>("answer");
    QTest::addColumn<bool>("hasDevice");
    QTest::addColumn<bool>("printed");
    using A = TestPrinterDialog::Answer;
    // Only a cancelled dialog or a missing device keeps the page from being printed. The other
    // failures, reported or thrown, still print as long as there is a device.
    QTest::newRow("cancelled") << A::Cancel << true << false;
    QTest::newRow("printed") << A::Print << true << true;
    QTest::newRow("other dialog error") << A::Fail << true << true;
    QTest::newRow("other dialog error, no device") << A::Fail << false << false;
    QTest::newRow("dialog fails unreported") << A::Throw << true << true;
}

void TestStudy::outcomes()
{
    QFETCH(TestPrinterDialog::Answer, answer);
    QFETCH(bool, hasDevice);
    QFETCH(bool, printed);

    // Formatted text, so the test sees what comes back.
    RichTextDocument document(QByteArray(
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b \\'d0\\'e0\\'ea} \\'e6\\'e5\\'eb\\'f3"
        "\\'e4\\'ea\\'e0\\par \\tab \\'c8\\'f2\\'ee\\'e3\\par }\r\n"));
    const QString kept = document.text();
    // Confirms the starting point: in code page 1251 \'d0\'e0\'ea is "Рак", \par reads back as
    // \r\n and \tab as a tab character.
    QCOMPARE(kept, u"Рак желудка\r\n\tИтог\r\n"_s);

    const QString pdf = pdfPath(QString::fromLatin1(QTest::currentDataTag()));
    // An empty path is how the test dialog is told to offer no device. The file name in pdf is
    // still checked below and must not exist in that row.
    TestPrinterDialog dialog(answer, hasDevice ? pdf : QString());
    PrintWithBanner(document, dialog);

    QCOMPARE(dialog.showings.size(), 1);
    // The text has to come back on each of the paths, including the one where the dialog throws.
    QCOMPARE(document.text(), kept);
    QCOMPARE(QFile::exists(pdf), printed);
    if (!printed)
        return;
    // Reading the PDF depends on an external tool. The checks above have already run by then, so a
    // machine without it skips only the comparison of the printed lines.
    const std::optional<QString> text = pdftext::read(pdf);
    if (!text)
        QSKIP("pdftotext is not installed");
    // The bold word and the tab before "Итог" leave no trace in the extracted lines; only the
    // order of the six lines counts.
    QCOMPARE(pdftext::lines(*text),
             QStringList({banner(), Separator, u"Рак желудка"_s, u"Итог"_s, Separator, banner()}));
}

void TestStudy::printout_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("plain");
    // A lower bound rather than an exact count, so small differences in fonts or metrics do not
    // fail the row.
    QTest::addColumn<int>("minimumPages");

    QTest::newRow("lecture") << resource(u":/lectures/09.rtf"_s) << QString() << 2;
    QTest::newRow("examination tickets") << resource(u":/tests/00.rtf"_s) << QString() << 5;
    // Grows into "слово1 слово2 ... слово120", 971 characters once trimmed and with no break in
    // it, so it can only fit the page by wrapping. With the closing line the plain text has 980
    // characters.
    QString longLine;
    for (int i = 1; i <= 120; ++i)
        longLine += u"слово%1 "_s.arg(i);
    QTest::newRow("one long line") << QByteArray() << longLine.trimmed() + u"\r\nконец\r\n"_s << 1;
}

void TestStudy::printout()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, plain);
    QFETCH(int, minimumPages);

    RichTextDocument document = documentFrom(rtf, plain);
    const QString kept = document.text();
    // Guards against a resource that failed to load: the remaining checks would say little about a
    // nearly empty document.
    QVERIFY(kept.size() > 20);
    // The prefix keeps these files apart from those of framesTheDocument, which also has a row
    // called "examination tickets".
    const QString pdf = pdfPath(u"printout-"_s + QString::fromLatin1(QTest::currentDataTag()));
    TestPrinterDialog dialog(TestPrinterDialog::Answer::Print, pdf);
    PrintWithBanner(document, dialog);
    QCOMPARE(document.text(), kept);
    QVERIFY(QFile::exists(pdf));

    const std::optional<QString> text = pdftext::read(pdf);
    if (!text)
        QSKIP("pdftotext is not installed");
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    QVERIFY(text->count(u'\f') >= minimumPages);
    const QStringList lines = pdftext::lines(*text);
    QVERIFY(lines.size() > 5);
    QCOMPARE(lines.first(), banner());
    QCOMPARE(lines.at(1), Separator);
    // The frame is printed once around the whole document, not on each page: banner and separator
    // open the first page and, in reverse order, close the last.
    QCOMPARE(lines.at(lines.size() - 2), Separator);
    QCOMPARE(lines.last(), banner());

    // Every character in order, nothing added: no page numbers, no stray
    // glyphs for the breaks.
    QCOMPARE(lines.join(u' '), framed(kept).simplified());

    // Each line that fits the page is a line of its own on paper; a longer one
    // wraps within the page.
    qsizetype at = 2;
    // The search starts at index 2, past the banner and the first separator, and moves on behind
    // each hit. Two equal lines in the document therefore need two separate lines on paper, in the
    // same order.
    for (const QString& line : kept.split(u"\r\n"_s)) {
        const QString simple = line.simplified();
        // Blank lines have nothing to look for, and lines over 60 characters may wrap, so they
        // would not be found as one line.
        if (simple.isEmpty() || simple.size() > 60)
            continue;
        const qsizetype found = lines.indexOf(simple, at);
        QVERIFY2(found >= 0, qPrintable(simple));
        at = found + 1;
    }
    // True only for the row with the long line, whose plain text has 980 characters; the RTF rows
    // leave plain empty.
    if (plain.size() > 500) {
        const qsizetype end = lines.indexOf(u"конец"_s);
        QVERIFY(end >= 2 + 5);
    }
}

void TestStudy::qtDialogWithoutInstalledPrinter()
{
    // A printer that writes a PDF file, as QPrinter falls back to where no
    // printer is installed.
    QtPrinterDialog dialog;
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(pdfPath(u"no-printer"_s));
    // Lets a dismissed dialog show in the result: the rejection below must come back as
    // CancelError.
    dialog.setCancelError(true);

    bool opened = false;
    // Has to be in place before showPrinter(), which does not return while a modal dialog is open.
    // Rejecting the dialog from the callback is what lets the call finish.
    const NextModal next([&](QWidget* modal) {
        opened = qobject_cast<QPrintDialog*>(modal) != nullptr;
        if (auto* printDialog = qobject_cast<QDialog*>(modal))
            printDialog->reject();
    });
    // The outcome depends on the platform, so opened is judged separately in each branch: no
    // dialog may appear where the system offers installed printers only.
    const int result = dialog.showPrinter();
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The system's own dialog offers installed printers only.
    QCOMPARE(result, PrinterDialog::NoDefaultPrinter);
    QVERIFY(!opened);
    QVERIFY(!dialog.device());
#else
    // Qt's own dialog offers the PDF file.
    QCOMPARE(result, PrinterDialog::CancelError);
    QVERIFY(opened);
    QVERIFY(dialog.device());
#endif
}

void TestStudy::printerlessMachineIsReported_data()
{
    QTest::addColumn<bool>("lectures");
    QTest::addColumn<TestPrinterDialog::Answer>("answer");
    QTest::addColumn<bool>("told");

    // Only NoPrinter leads to a message. Cancel and Fail must end quietly, one in each window.
    QTest::newRow("lectures, no printer") << true << TestPrinterDialog::Answer::NoPrinter << true;
    QTest::newRow("tests, no printer") << false << TestPrinterDialog::Answer::NoPrinter << true;
    QTest::newRow("lectures, cancelled") << true << TestPrinterDialog::Answer::Cancel << false;
    QTest::newRow("tests, another error") << false << TestPrinterDialog::Answer::Fail << false;
}

void TestStudy::printerlessMachineIsReported()
{
    QFETCH(bool, lectures);
    QFETCH(TestPrinterDialog::Answer, answer);
    QFETCH(bool, told);

    // A generic lambda serves both windows, since it uses only members that carry the same names
    // in each. A failed check inside leaves the lambda, not the test function around it.
    const auto printFrom = [&](auto& window, int title) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window takes over the dialog, replacing the one it was built with, so this has to
        // come before the click on the print button.
        window.setPrinterDialog(std::make_unique<TestPrinterDialog>(answer));
        testinput::clickRow(window.List1, title);
        const QString shown = window.RichTextBox1->text();

        // Stays empty when no box opens, so contains() is false and matches the rows where told is
        // false.
        QString message;
        const NextModal next([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), PrintTitle);
            QCOMPARE(box->icon(), QMessageBox::Warning);
            // The box must belong to the window that printed, not stand alone on the desktop.
            QCOMPARE(box->parentWidget(), &window);
            message = box->text();
        });
        QTest::mouseClick(window.Command1, Qt::LeftButton);
        QCOMPARE(message.contains(u"не установлен ни один принтер"_s), told);
        // The pane keeps the chosen document whether printing was reported as impossible or simply
        // given up.
        QCOMPARE(window.RichTextBox1->text(), shown);
    };
    if (lectures) {
        LecturesWindow window;
        printFrom(window, LectureWithText);
    } else {
        TestsWindow window;
        printFrom(window, TicketsTitle);
    }
}

// ---- Lectures window ------------------------------------------------------

void TestStudy::lecturesWindow()
{
    LecturesWindow window;
    QCOMPARE(window.objectName(), u"Lekcii"_s);
    QCOMPARE(window.windowTitle(), u"Лекции"_s);
    QCOMPARE(window.size(), QSize(twips(10212), twips(7692)));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
    // The real printer dialog is the default. Tests that print put a TestPrinterDialog in its
    // place through setPrinterDialog.
    QVERIFY(dynamic_cast<QtPrinterDialog*>(window.cmd1()));

    QCOMPARE(window.List1->count(), 14);
    // Row -1 means nothing is chosen yet, which goes with an empty pane and a disabled print
    // button.
    QCOMPARE(window.List1->currentRow(), -1);
    QVERIFY(window.RichTextBox1->text().isEmpty());
    QVERIFY(!window.Command1->isEnabled());
    QCOMPARE(window.List1->palette().color(QPalette::Base), look::highlightText());
    QCOMPARE(window.RichTextBox1->palette().color(QPalette::Base), look::highlightText());

    // Tab order, the disabled Print button included; the list has the focus.
    QCOMPARE(window.focusWidget(), window.List1);
    QList<QWidget*> chain;
    const QList<QWidget*> controls = {window.List1, window.RichTextBox1, window.Command1, window.Command2,
                                      window.Command3};
    // The focus chain is a ring that also passes through inner widgets such as viewports, so the
    // walk keeps only the known controls and stops on returning to List1. List1 is the starting
    // point and never collected, hence mid(1) in the comparison.
    for (QWidget* w = window.List1->nextInFocusChain(); w != window.List1; w = w->nextInFocusChain())
        if (controls.contains(w))
            chain.append(w);
    QCOMPARE(chain, controls.mid(1));

    // No cancel button: Escape leaves the window open.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(window.List1, Qt::Key_Escape);
    QVERIFY(window.isVisible());
}

// An empty caption marks a control that is not a button; its font column is then only a filler and
// is not compared.
void TestStudy::lecturesLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QFont>("font");

    using look::Face;
    QTest::newRow("List1") << u"List1"_s << twipsRect(120, 480, 3852, 6960) << QString() << QFont();
    QTest::newRow("RichTextBox1") << u"RichTextBox1"_s << twipsRect(4080, 480, 6012, 6972) << QString() << QFont();
    QTest::newRow("Command1") << u"Command1"_s << twipsRect(4080, 120, 1455, 255) << u"Печать"_s
                              << look::font(Face::Arial, 7.8);
    QTest::newRow("Command3") << u"Command3"_s << twipsRect(7080, 120, 1455, 255) << u"Словарь"_s
                              << look::font(Face::Arial, 7.8);
    QTest::newRow("Command2") << u"Command2"_s << twipsRect(8640, 120, 1455, 255) << u"Сокращения"_s
                              << look::font(Face::ArialBlack, 8.4);
    QTest::newRow("Shape1") << u"Shape1"_s << twipsRect(0, 0, 10215, 7695) << QString() << QFont();
    // The picture is the exception to the twips: its size is 32 by 32 pixels and only its offset
    // is converted.
    QTest::newRow("pic1") << u"pic1"_s << QRect(0, twips(-60), 32, 32) << QString() << QFont();
}

void TestStudy::lecturesLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QFont, font);

    LecturesWindow window;
    // Looks the control up by object name, so a row also fails when a control is renamed.
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    if (caption.isEmpty())
        return;
    auto* button = qobject_cast<GraphicalButton*>(control);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), caption);
    QCOMPARE(button->faceColour(), QColor(look::Periwinkle));
    // Family, size and weight are compared one by one instead of the whole QFont, whose other
    // attributes are of no interest here.
    QCOMPARE(button->font().family(), font.family());
    QCOMPARE(button->font().pointSizeF(), font.pointSizeF());
    QCOMPARE(button->font().weight(), font.weight());
}

void TestStudy::lectureTitles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("fullLecture");
    QTest::addColumn<bool>("printable");

    // The order is the row order of the list, since the index of each title is the row that gets
    // clicked.
    const char16_t* titles[] = {
        u"Алкогольная болезнь печени",
        u"Гепатиты",
        u"Классификация амилоидоза",
        u"Классификация анемий",
        u"Классификация аутоиммунных заболеваний",
        u"Классификация острых лейкозов (FAB)",
        u"Классификация туберкулеза",
        u"Классификация туберкулеза (клиническая)",
        u"Опухолевый рост",
        u"Рак желудка",
        u"Рак легкого",
        u"Рак матки",
        u"Рак молочной железы",
        u"Заболевания кишечника (аппендицит)",
    };
    // Row 9 alone has a full text, and rows 0 to 12 can be printed. Row 13 shows the placeholder
    // like most others but leaves the button disabled, so the pane's text does not tell whether a
    // title is printable.
    for (int i = 0; i < 14; ++i) {
        const QString title = QString::fromUtf16(titles[i]);
        // The last title has no document in the lecture store.
        QTest::newRow(qPrintable(title)) << i << title << (i == LectureWithText) << (i < 13);
    }
}

void TestStudy::lectureTitles()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(bool, fullLecture);
    QFETCH(bool, printable);

    LecturesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.List1->item(index)->text(), title);

    testinput::clickRow(window.List1, index);
    QCOMPARE(window.List1->currentRow(), index);
    const QString shown = window.RichTextBox1->text();
    if (fullLecture) {
        // The plain text of the lecture's RTF, read here without the store.
        const QString lecture = RichTextDocument(resource(u":/lectures/09.rtf"_s)).text();
        QCOMPARE(shown, lecture);
        QVERIFY(shown.startsWith(u"\r\nРАК ЖЕЛУДКА\r\n"_s));
        // A comparison of two texts that were both cut short would pass, so the length is checked
        // as well.
        QVERIFY(shown.size() > 5000);
    } else {
        QCOMPARE(shown, Placeholder);
    }
    QCOMPARE(window.Command1->isEnabled(), printable);
}

void TestStudy::lecturesPrintEnablement()
{
    LecturesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.Command1->isEnabled());

    testinput::clickRow(window.List1, LectureWithText);
    QVERIFY(window.Command1->isEnabled());
    // Going from a printable title to row 13 shows that the button is switched off again, not
    // merely left in its first state.
    testinput::clickRow(window.List1, 13);
    QVERIFY(!window.Command1->isEnabled());
    QCOMPARE(window.RichTextBox1->text(), Placeholder);
    testinput::clickRow(window.List1, 0);
    QVERIFY(window.Command1->isEnabled());

    // Ctrl+click does not take the choice back: the title stays printable.
    testinput::clickRow(window.List1, 0, Qt::ControlModifier);
    QCOMPARE(window.List1->selectedIndex(), 0);
    QVERIFY(window.Command1->isEnabled());
    QCOMPARE(window.RichTextBox1->text(), Placeholder);

    // The keyboard chooses as the mouse does, from the first title on.
    LecturesWindow fresh;
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.List1->setFocus();
    QCOMPARE(fresh.List1->currentRow(), -1);
    QVERIFY(fresh.RichTextBox1->text().isEmpty());
    // With no current row, Down must land on row 0 rather than row 1.
    QTest::keyClick(fresh.List1, Qt::Key_Down);
    QCOMPARE(fresh.List1->currentRow(), 0);
    QCOMPARE(fresh.RichTextBox1->text(), Placeholder);
    QVERIFY(fresh.Command1->isEnabled());
    // End jumps to row 13, the title without a document, so the button has to follow the keyboard
    // in both directions.
    QTest::keyClick(fresh.List1, Qt::Key_End);
    QCOMPARE(fresh.List1->currentRow(), 13);
    QVERIFY(!fresh.Command1->isEnabled());
}

void TestStudy::lecturesChoosingAgainReplacesThePane()
{
    LecturesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    testinput::clickRow(window.List1, LectureWithText);
    const QString lecture = window.RichTextBox1->text();
    // The selection is a marker: a click on the title already shown must load the pane again and
    // so drop it, although the current row does not change.
    window.RichTextBox1->setSelection(100, 50);
    QCOMPARE(window.RichTextBox1->selLength(), 50);

    testinput::clickRow(window.List1, LectureWithText);
    QCOMPARE(window.RichTextBox1->text(), lecture);
    QCOMPARE(window.RichTextBox1->selLength(), 0);

    testinput::clickRow(window.List1, 1);
    QCOMPARE(window.RichTextBox1->text(), Placeholder);
    QCOMPARE(window.RichTextBox1->toPlainText(), u"Нет в демо версии.\n"_s);
}

void TestStudy::lecturesPrintTheChosenLecture()
{
    LecturesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto owned = std::make_unique<TestPrinterDialog>(TestPrinterDialog::Answer::Cancel);
    // The window owns the dialog after the move; this pointer is only for looking at it and is
    // good as long as the window keeps that dialog.
    TestPrinterDialog* dialog = owned.get();
    window.setPrinterDialog(std::move(owned));

    // A disabled button does nothing.
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    QVERIFY(dialog->showings.isEmpty());

    // Row 9 has a full lecture and row 12 is the last title with a document, one that holds just
    // the placeholder.
    for (int index : {LectureWithText, 12}) {
        // This is the store's own document, not a copy. Seeing the frame in it while the dialog is
        // open shows that the window prints from the store and not from its pane.
        RichTextDocument* document = ContentStore::lectures().document(index);
        QVERIFY(document);
        const QString kept = document->text();
        QString whileOpen;
        // Captures the locals of this pass by reference, so it must be set anew in each pass
        // before the click.
        dialog->whileOpen = [&] { whileOpen = document->text(); };
        testinput::clickRow(window.List1, index);
        // The same dialog serves both passes and its list of showings keeps growing, so the count
        // is compared with the one before the click.
        const qsizetype before = dialog->showings.size();
        QTest::mouseClick(window.Command1, Qt::LeftButton);
        QCOMPARE(dialog->showings.size(), before + 1);
        QCOMPARE(dialog->showings.last().title, PrintTitle);
        QCOMPARE(whileOpen, framed(kept));
        QCOMPARE(document->text(), kept);
        QCOMPARE(window.RichTextBox1->text(), kept);
    }
}

// Both columns hold object names: the button to press and the window that must open.
void TestStudy::lecturesOpenReferenceWindows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("Словарь") << u"Command3"_s << u"Dictionary"_s;
    QTest::newRow("Сокращения") << u"Command2"_s << u"Sokrash"_s;
}

void TestStudy::lecturesOpenReferenceWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, window);

    LecturesWindow lectures;
    lectures.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lectures));
    testinput::clickRow(lectures.List1, LectureWithText);
    // A known selection, so that the checks at the end can tell an untouched pane from one loaded
    // again.
    lectures.RichTextBox1->setSelection(10, 20);
    const QString shown = lectures.RichTextBox1->text();

    QString opened;
    // Reads the name while the window is open; the click has to have run its course before opened
    // is compared.
    const NextModal next([&](QWidget* modal) { opened = modal->objectName(); });
    QTest::mouseClick(lectures.findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(opened, window);

    QCOMPARE(lectures.List1->currentRow(), LectureWithText);
    QCOMPARE(lectures.RichTextBox1->text(), shown);
    QCOMPARE(lectures.RichTextBox1->selStart(), 10);
    QCOMPARE(lectures.RichTextBox1->selLength(), 20);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestStudy::lecturesOpenModallyAndFresh()
{
    // Two passes are the point of the test: the second one finds out whether the choice made in
    // the first has survived.
    for (int opening = 0; opening < 2; ++opening) {
        // A failed QVERIFY or QCOMPARE in the callback only leaves the callback. The flag stays
        // false then, and also when no window opened, so the check after exec() catches both.
        bool checked = false;
        const NextModal next([&](QWidget* modal) {
            auto* lectures = qobject_cast<LecturesWindow*>(modal);
            QVERIFY(lectures);
            QVERIFY(lectures->isModal());
            QCOMPARE(lectures->List1->currentRow(), -1);
            QVERIFY(lectures->List1->selectedItems().isEmpty());
            QVERIFY(lectures->RichTextBox1->text().isEmpty());
            QVERIFY(!lectures->Command1->isEnabled());
            QCOMPARE(lectures->focusWidget(), lectures->List1);
            // Centred on the screen.
            const QRect screen = lectures->screen()->availableGeometry();
            // Only the horizontal centre is compared, and 2 pixels are allowed for rounding.
            QVERIFY(qAbs(lectures->frameGeometry().center().x() - screen.center().x()) <= 2);
            // Leave something behind for the next opening to drop.
            testinput::clickRow(lectures->List1, LectureWithText);
            QVERIFY(lectures->Command1->isEnabled());
            checked = true;
        });
        // exec() blocks until the window is closed, so the callback must be registered first.
        Single<LecturesWindow>::get()->exec();
        QVERIFY(checked);
        // The window may go only once events are processed, so the test waits. The next pass needs
        // get() to build a new one.
        QTRY_VERIFY(!Single<LecturesWindow>::exists());
    }
}

// ---- Tests window ---------------------------------------------------------

void TestStudy::testsWindow()
{
    TestsWindow window;
    QCOMPARE(window.objectName(), u"Tests"_s);
    QCOMPARE(window.windowTitle(), u"Тесты"_s);
    QCOMPARE(window.size(), QSize(twips(10212), twips(7692)));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(dynamic_cast<QtPrinterDialog*>(window.cmd1()));

    QCOMPARE(window.List1->count(), 6);
    QCOMPARE(window.List1->currentRow(), -1);
    QVERIFY(window.RichTextBox1->text().isEmpty());
    QVERIFY(!window.Command1->isEnabled());
    // Unlike the lectures window, this one starts with the focus in the text pane, not in the
    // list.
    QCOMPARE(window.focusWidget(), window.RichTextBox1);

    // Front to back: List1, Command1, RichTextBox1, Shape1, pic1.
    QList<QWidget*> backToFront;
    // For sibling widgets children() follows the stacking order, backmost first, so the result
    // reads as the reverse of the front-to-back list above. Widgets that are windows of their own
    // do not take part in it.
    for (QObject* child : window.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            backToFront.append(w);
    QCOMPARE(backToFront, (QList<QWidget*>{window.pic1, window.Shape1, window.RichTextBox1, window.Command1,
                                           window.List1}));

    QList<QWidget*> chain;
    const QList<QWidget*> controls = {window.Command1, window.RichTextBox1, window.List1};
    // The walk starts behind Command1 and must meet RichTextBox1 and then List1 before it is back
    // at Command1.
    for (QWidget* w = window.Command1->nextInFocusChain(); w != window.Command1; w = w->nextInFocusChain())
        if (controls.contains(w))
            chain.append(w);
    QCOMPARE(chain, controls.mid(1));

    // The test store: the examination tickets as stored, and nothing else.
    RichTextDocument* tickets = window.rtb1(0);
    QVERIFY(tickets);
    QVERIFY(tickets->isRtf());
    QCOMPARE(tickets->rtf(), resource(u":/tests/00.rtf"_s));
    QVERIFY(tickets->text().startsWith(u"БИЛЕТ 1\r\n1.Что называется гипертрофией?\r\n"_s));
    // An index without a document, whether past the end or negative, gives a null pointer, so
    // callers have to test the result.
    QVERIFY(!window.rtb1(1));
    QVERIFY(!window.rtb1(-1));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(window.RichTextBox1, Qt::Key_Escape);
    QVERIFY(window.isVisible());
}

void TestStudy::testsLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("List1") << u"List1"_s << twipsRect(120, 480, 3372, 6960);
    QTest::newRow("Command1") << u"Command1"_s << twipsRect(3600, 180, 1455, 255);
    QTest::newRow("RichTextBox1") << u"RichTextBox1"_s << twipsRect(3600, 480, 6492, 6972);
    QTest::newRow("Shape1") << u"Shape1"_s << twipsRect(0, 0, 10215, 7695);
    QTest::newRow("pic1") << u"pic1"_s << QRect(0, twips(-60), 32, 32);
}

void TestStudy::testsLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TestsWindow window;
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // Applies to the Command1 row alone; for the other controls the geometry is the whole check.
    if (auto* button = qobject_cast<GraphicalButton*>(control)) {
        QCOMPARE(button->text(), u"Печать"_s);
        QCOMPARE(button->toolTip(), u"Печать"_s);
        QCOMPARE(button->faceColour(), QColor(look::Periwinkle));
        const QFont arial = look::font(look::Face::Arial, 7.8);
        QCOMPARE(button->font().family(), arial.family());
        QCOMPARE(button->font().pointSizeF(), arial.pointSizeF());
    }
}

void TestStudy::testTitles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("tickets");

    // In the row order of the list. Only the last title, row 5, shows the tickets and can be
    // printed.
    const char16_t* titles[] = {
        u"Итоговые тесты по общей патологии (2 коллоквиум)",
        u"Итоговые тесты по частной патологии (3 коллоквиум)",
        u"Итоговые тесты по частной патологии (4 коллоквиум)",
        u"Тесты по частной патологии (1)",
        u"Тесты по частной патологии (2)",
        u"Экзаменационные тесты (с ответами)",
    };
    for (int i = 0; i < 6; ++i) {
        const QString title = QString::fromUtf16(titles[i]);
        QTest::newRow(qPrintable(title)) << i << title << (i == TicketsTitle);
    }
}

void TestStudy::testTitles()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(bool, tickets);

    TestsWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.List1->item(index)->text(), title);
    // Start from the other kind of title, so the choice has to change both.
    testinput::clickRow(window.List1, tickets ? 0 : TicketsTitle);
    // For row 5 the first click was on row 0 and for the others on row 5, so both the text and the
    // button state have to change here.
    testinput::clickRow(window.List1, index);
    if (tickets) {
        QCOMPARE(window.RichTextBox1->text(), RichTextDocument(resource(u":/tests/00.rtf"_s)).text());
        QVERIFY(window.RichTextBox1->text().startsWith(u"БИЛЕТ 1\r\n"_s));
    } else {
        QCOMPARE(window.RichTextBox1->text(), Placeholder);
    }
    QCOMPARE(window.Command1->isEnabled(), tickets);
    // Showing leaves the store as it was.
    QVERIFY(window.rtb1(0)->isRtf());
}

void TestStudy::testsStoreIsReloadedAtEveryOpening()
{
    // Read straight from the resource, so that the reopened store is compared with the source and
    // not with what the first window held.
    const QByteArray stored = resource(u":/tests/00.rtf"_s);
    const QString storedText = RichTextDocument(stored).text();

    // Taken from Single rather than built on the stack, because the test is about what the next
    // opening gets.
    TestsWindow* window = Single<TestsWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString pdf = pdfPath(u"tests-window"_s);
    auto owned = std::make_unique<TestPrinterDialog>(TestPrinterDialog::Answer::Print, pdf);
    TestPrinterDialog* dialog = owned.get();
    QString whileOpen;
    // Reads the document through the window at the moment the dialog is open; the dialog belongs
    // to that window and goes with it.
    dialog->whileOpen = [&] { whileOpen = window->rtb1(0)->text(); };
    window->setPrinterDialog(std::move(owned));

    testinput::clickRow(window->List1, TicketsTitle);
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    QCOMPARE(dialog->showings.size(), 1);
    QCOMPARE(dialog->showings[0].title, PrintTitle);
    QCOMPARE(dialog->showings[0].flags, 264);
    QCOMPARE(whileOpen, framed(storedText));
    QVERIFY(QFile::exists(pdf));
    // The characters are back; the formatting is gone until the next opening.
    QCOMPARE(window->rtb1(0)->text(), storedText);
    QVERIFY(!window->rtb1(0)->isRtf());

    window->close();
    // Until the old window is gone, get() cannot be relied on to make a new one. The old pointer
    // and dialog must not be used after this.
    QTRY_VERIFY(!Single<TestsWindow>::exists());

    window = Single<TestsWindow>::get();
    QVERIFY(window->rtb1(0)->isRtf());
    // The stored bytes are back in full, so the formatting lost by printing was lost only for the
    // lifetime of the first window.
    QCOMPARE(window->rtb1(0)->rtf(), stored);
    QCOMPARE(window->List1->currentRow(), -1);
    QVERIFY(window->RichTextBox1->text().isEmpty());
    QVERIFY(!window->Command1->isEnabled());
    // Closes the second window as well, so that no shared instance is left behind for the tests
    // that follow.
    window->close();
    QTRY_VERIFY(!Single<TestsWindow>::exists());
}

void TestStudy::documentLinesFitTheirPanes()
{
    LecturesWindow lectures;
    // The window has to be shown first: the measurement uses the width of the pane's viewport,
    // which is settled by the layout.
    lectures.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lectures));
    testinput::clickRow(lectures.List1, 9);
    // The placeholder would fit without effort, so the length proves that the real lecture is in
    // the pane.
    QVERIFY(lectures.RichTextBox1->text().size() > 5000);
    QStringList tooWide = linesTooWide(lectures.RichTextBox1);
    // The failure message lists the offending lines themselves, one per row.
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(u'\n')));

    TestsWindow tests;
    tests.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tests));
    testinput::clickRow(tests.List1, 5);
    // The tickets are checked against their own pane, which differs in width from the one for the
    // lectures.
    QVERIFY(tests.RichTextBox1->text().size() > 10000);
    tooWide = linesTooWide(tests.RichTextBox1);
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(u'\n')));
}

// Creates main() with a QApplication, which the windows need, and runs the slots. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStudy)
#include "tst_study.moc"
