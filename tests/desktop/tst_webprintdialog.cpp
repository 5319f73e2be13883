#include "look.h"
#include "nextmodal.h"
#include "webprinterdialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QTest>

#if QT_CONFIG(process)
#include <QProcess>
#include <QStandardPaths>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString PrintTitle = u"Морфеон. Печать"_s;

struct Saved
{
    QByteArray pdf;
    QString fileName;
};

} // namespace

// The printer dialog of the browser edition: the same outcomes as a printer
// dialog's, and the printout handed over as a PDF named after the document.
class TestWebPrintDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void outcomes_data();
    void outcomes();
    void printoutIsHandedOverOnceAfterPainting();
};

void TestWebPrintDialog::initTestCase()
{
    look::installFonts();
}

void TestWebPrintDialog::outcomes_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<int>("result");

    QTest::newRow("saved") << true << true << 0;
    QTest::newRow("cancelled") << false << true << int(PrinterDialog::CancelError);
    QTest::newRow("cancel is no error") << false << false << 0;
}

void TestWebPrintDialog::outcomes()
{
    QFETCH(bool, confirm);
    QFETCH(bool, cancelError);
    QFETCH(int, result);

    QList<Saved> saved;
    WebPrinterDialog dialog(nullptr, [&](const QByteArray& pdf, const QString& name) { saved.append({pdf, name}); });
    dialog.setDialogTitle(PrintTitle);
    dialog.setCancelError(cancelError);
    dialog.setDocumentName(u"Опухоли: общие сведения"_s);

    bool seen = false;
    const NextModal next([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        seen = true;
        QCOMPARE(box->windowTitle(), PrintTitle);
        // The student learns where the printout goes: a file named after the document.
        QVERIFY2(box->text().contains(u"«Опухоли_ общие сведения.pdf»"_s), qPrintable(box->text()));
        const QString caption = confirm ? u"Сохранить PDF"_s : u"Отмена"_s;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == caption)
                return button->click();
        QFAIL("no such button");
    });
    QCOMPARE(dialog.showPrinter(), result);
    QVERIFY(seen);
    // Showing hands nothing over by itself: only a printout painted is saved.
    QCoreApplication::processEvents();
    QVERIFY(saved.isEmpty());
}

void TestWebPrintDialog::printoutIsHandedOverOnceAfterPainting()
{
    QList<Saved> saved;
    WebPrinterDialog dialog(nullptr, [&](const QByteArray& pdf, const QString& name) { saved.append({pdf, name}); });

    // Asked for but never painted on: nothing to download.
    dialog.setDocumentName(u"пусто"_s);
    QVERIFY(dialog.device());
    QTest::qWait(20);
    QVERIFY(saved.isEmpty());

    const QStringList lines = {u"Первая распечатка"_s, u"Вторая распечатка"_s};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        dialog.setDocumentName(line);
        QPagedPaintDevice* device = dialog.device();
        QVERIFY(device);
        // The print routine may ask for the device more than once while it paints.
        QCOMPARE(dialog.device(), device);
        {
            QPainter painter(device);
            QVERIFY(painter.isActive());
            painter.setFont(QFont(u"Liberation Sans"_s, 12));
            painter.drawText(QPointF(200, 400), line);
        }
        // Not while the routine is still at work: only once the event loop runs.
        QCOMPARE(saved.size(), i);
        QTRY_COMPARE(saved.size(), i + 1);
        const Saved& printout = saved.last();
        QCOMPARE(printout.fileName, line + u".pdf"_s);
        QVERIFY(printout.pdf.startsWith("%PDF-"));
        QVERIFY(printout.pdf.trimmed().endsWith("%%EOF"));
#if QT_CONFIG(process)
        // Each printout is a document of its own, holding its own text only.
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            continue;
        QProcess reader;
        reader.start(pdftotext, {u"-enc"_s, u"UTF-8"_s, u"-"_s, u"-"_s});
        reader.write(printout.pdf);
        reader.closeWriteChannel();
        QVERIFY(reader.waitForFinished());
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), line);
#endif
    }
}

QTEST_MAIN(TestWebPrintDialog)
#include "tst_webprintdialog.moc"
