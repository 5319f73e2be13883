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

private:
    QTemporaryDir m_dir;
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
    QVERIFY(seen);
    QCOMPARE(dialog.device(), static_cast<QPagedPaintDevice*>(dialog.printer()));
}

QTEST_MAIN(TestQtPrintDialog)
#include "tst_qtprintdialog.moc"
