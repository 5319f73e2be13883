#include "contentstore.h"
#include "findbar.h"
#include "graphicalbutton.h"
#include "lectureswindow.h"
#include "listinput.h"
#include "look.h"
#include "nextmodal.h"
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
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int LectureWithText = 9;
constexpr int TicketsTitle = 5;

// What a poppler tool prints for a PDF file.
QString poppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfTitle(const QString& pdf)
{
    const QRegularExpression title(u"^Title:\\s*(.*)$"_s, QRegularExpression::MultilineOption);
    return title.match(poppler(u"pdfinfo"_s, {u"-enc"_s, u"UTF-8"_s, pdf})).captured(1).trimmed();
}

QString pdfText(const QString& pdf)
{
    return poppler(u"pdftotext"_s, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
}

} // namespace

// Printouts of the lectures and the tickets, read back with poppler's tools:
// named after the chosen title, and unchanged by finding in the pane.
class TestPrintouts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findingChangesNoText();
    void printToFileIsNamedAfterTheLecture();
    void ticketsPrintoutIsNamedAfterTheirTitle();

private:
    QTemporaryDir m_dir;
};

void TestPrintouts::initTestCase()
{
    look::installFonts();
    QVERIFY(m_dir.isValid());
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
    const QString stored = document->text();
    const QString shown = window->RichTextBox1->document()->toPlainText();
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    const QString printedBefore = pdfText(pdf);
    QVERIFY(printedBefore.contains(u"РАК ЖЕЛУДКА"_s));

    auto* bar = window->findChild<FindBar*>();
    bar->open();
    testinput::typeText(bar, u"ЕЛЕ"_s);
    QTest::keyClick(bar, Qt::Key_Return);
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
    const auto printToFile = [&](const QString& folder) {
        const NextModal next([&proposed, folder](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            auto* field = modal->findChild<QLineEdit*>(u"filename"_s);
            auto* printers = modal->findChild<QComboBox*>(u"printers"_s);
            if (!dialog || !field || !printers) {
                modal->close();
                return;
            }
            proposed = field->text();
            printers->setCurrentIndex(printers->count() - 1);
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

QTEST_MAIN(TestPrintouts)
#include "tst_printouts.moc"
