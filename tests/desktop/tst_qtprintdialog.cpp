/*
 * Drives Qt's widget print dialog through QtPrinterDialog and checks what the user would see and
 * what the caller gets back. A handler handed to NextModal beforehand inspects the modal dialog
 * and ends it, because showPrinter() gives its result only once the dialog is done. One test runs
 * through flag combinations; the other shows the dialog twice and compares the printers. Output
 * names point into a temporary folder that has to exist before either test starts.
 */
#include "look.h"
#include "nextmodal.h"
#include "qtprinterdialog.h"

#include <QPrintDialog>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString PrintTitle = u"Морфеон. Печать"_s;

} // namespace

// Qt's own widget print dialog, as it is shown where the platform has no
// print dialog of its own.
class TestQtPrintDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void qtDialogFollowsTheFlags_data();
    void qtDialogFollowsTheFlags();
    void everyShowingHasAFreshPrinter();

private:
    QTemporaryDir m_dir;
    // The folder's validity is checked in initTestCase(); when that check fails, Qt Test runs none
    // of the tests that use this path.
    QString pdfPath(const QString& name) const { return m_dir.filePath(name + u".pdf"_s); }
};

void TestQtPrintDialog::initTestCase()
{
    look::installFonts();
    QVERIFY(m_dir.isValid());
}

void TestQtPrintDialog::qtDialogFollowsTheFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("pageRange");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<int>("result");

    // 264 is 256 + 8. By these rows, adding 1 (265) turns the selection on, and leaving out the 8
    // (256) allows a page range. 32755 is expected only for a rejected dialog with cancelError
    // set; the same rejection without it gives 0, just as confirming does.
    QTest::newRow("whole document, cancelled") << 264 << true << false << false << false << 32755;
    QTest::newRow("selection, cancelled") << 265 << true << false << false << true << 32755;
    QTest::newRow("cancel is no error") << 264 << false << false << false << false << 0;
    QTest::newRow("page numbers allowed") << 256 << true << false << true << false << 32755;
    QTest::newRow("confirmed") << 264 << true << true << false << false << 0;
}

void TestQtPrintDialog::qtDialogFollowsTheFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, cancelError);
    QFETCH(bool, accept);
    QFETCH(bool, pageRange);
    QFETCH(bool, selection);
    QFETCH(int, result);

    QtPrinterDialog dialog;
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(pdfPath(u"dialog"_s));
    dialog.setDialogTitle(PrintTitle);
    dialog.setCancelError(cancelError);
    dialog.setFlags(flags);

    bool seen = false;
    // A failed check in here returns from the handler alone, before the accept or reject below,
    // and the test function itself goes on.
    const NextModal next([&](QWidget* modal) {
        auto* printDialog = qobject_cast<QPrintDialog*>(modal);
        QVERIFY(printDialog);
        seen = true;
        QCOMPARE(printDialog->windowTitle(), PrintTitle);
        QCOMPARE(printDialog->testOption(QAbstractPrintDialog::PrintPageRange), pageRange);
        QCOMPARE(printDialog->testOption(QAbstractPrintDialog::PrintSelection), selection);
        QVERIFY(!printDialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        // What the user sees: the range the flags choose is the one marked.
        // (Qt's own names for its radio buttons; left alone where they differ.)
        if (auto* option = printDialog->findChild<QRadioButton*>(u"printSelection"_s)) {
            QCOMPARE(option->isEnabled() && !option->isHidden(), selection);
            QCOMPARE(option->isChecked(), selection);
        }
        if (auto* option = printDialog->findChild<QRadioButton*>(u"printAll"_s))
            QCOMPARE(option->isChecked(), !selection);
        if (auto* option = printDialog->findChild<QRadioButton*>(u"printRange"_s))
            QCOMPARE(option->isEnabled() && !option->isHidden(), pageRange);
        if (accept)
            printDialog->accept();
        else
            printDialog->reject();
    });
    QCOMPARE(dialog.showPrinter(), result);
    // The result cannot prove that a dialog came up, since 0 is a valid outcome too, so the
    // handler leaves this mark.
    QVERIFY(seen);
    QCOMPARE(dialog.device(), static_cast<QPagedPaintDevice*>(dialog.printer()));
}

// A printer Qt has printed on keeps its engine's state, a failed write's
// too, so no print uses the printer of the one before; what the student chose
// comes along.
void TestQtPrintDialog::everyShowingHasAFreshPrinter()
{
    QtPrinterDialog dialog;
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    // The name goes in as fresh.pdf; after the showings the folder must be the same but the file
    // must carry the document name set below.
    dialog.printer()->setOutputFileName(pdfPath(u"fresh"_s));
    dialog.printer()->setPageOrientation(QPageLayout::Landscape);
    dialog.printer()->setPageSize(QPageSize(QPageSize::A5));
    dialog.printer()->setCopyCount(2);
    dialog.setCancelError(true);
    dialog.setDocumentName(u"Рак желудка"_s);

    const auto show = [&dialog] {
        // Local to the lambda, so each call of show() sets up a handler of its own for its one
        // dialog.
        const NextModal next([](QWidget* modal) {
            if (auto* printDialog = qobject_cast<QPrintDialog*>(modal))
                printDialog->accept();
        });
        QCOMPARE(dialog.showPrinter(), 0);
    };
    show();
    // Kept only to compare addresses; nothing is read through it after the second showing.
    QPagedPaintDevice* first = dialog.device();
    QVERIFY(first);
    show();
    QVERIFY(dialog.device());
    QVERIFY(dialog.device() != first);

    // Asked for again after the second showing, since settings read from an earlier pointer would
    // say nothing about the new printer.
    QPrinter* printer = dialog.printer();
    QCOMPARE(static_cast<QPagedPaintDevice*>(printer), dialog.device());
    QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
    // The folder printed to last, the document's own name.
    QCOMPARE(printer->outputFileName(), pdfPath(u"Рак желудка"_s));
    QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A5);
    QCOMPARE(printer->copyCount(), 2);
}

QTEST_MAIN(TestQtPrintDialog)
#include "tst_qtprintdialog.moc"
