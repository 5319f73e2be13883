#include "contentstore.h"
#include "graphicalbutton.h"
#include "lectureswindow.h"
#include "look.h"
#include "qtprinterdialog.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "settings.h"
#include "single.h"
#include "testprinterdialog.h"
#include "testswindow.h"
#include "titlelist.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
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

void clickTitle(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Runs answer on the next modal window once it is up, polling briefly so a
// window that never opens fails the test instead of leaving it waiting.
void answerNextModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 300)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal)
            answer(modal);
    });
    timer->start();
}

} // namespace

// Reading the lectures and the tickets beyond the layout's controls: finding
// in the reading pane, and printouts named after the chosen title.
class TestReading final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void proposedFileName_data();
    void proposedFileName();
    void printToFileIsNamedAfterTheLecture();
    void ticketsPrintoutIsNamedAfterTheirTitle();

private:
    QTemporaryDir m_dir;
};

void TestReading::initTestCase()
{
    look::installFonts();
    QVERIFY(m_dir.isValid());
    QVERIFY(!QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty());
}

void TestReading::proposedFileName_data()
{
    QTest::addColumn<QString>("documentName");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("lecture") << u"Рак желудка"_s << u"Рак желудка.pdf"_s;
    QTest::newRow("tickets") << u"Экзаменационные тесты (с ответами)"_s
                             << u"Экзаменационные тесты (с ответами).pdf"_s;
    QTest::newRow("a dot is no extension") << u"Классификация (ред. 2.1)"_s << u"Классификация (ред. 2.1).pdf"_s;
    QTest::newRow("a slash is no folder") << u"Флегмона П/Ж клетчатки"_s << u"Флегмона П_Ж клетчатки.pdf"_s;
    QTest::newRow("no way up") << u"../..\\выше"_s << u"_.._выше.pdf"_s;
    QTest::newRow("characters file systems refuse") << u"a:b*c?\"d\"<e>|f\tg"_s << u"a_b_c__d__e__f_g.pdf"_s;
    QTest::newRow("hidden file") << u" .profile "_s << u"profile.pdf"_s;
    QTest::newRow("nothing left") << u"..."_s << u"print.pdf"_s;
}

void TestReading::proposedFileName()
{
    QFETCH(QString, documentName);
    QFETCH(QString, fileName);
    QCOMPARE(QtPrinterDialog::proposedFileName(documentName), fileName);
}

void TestReading::printToFileIsNamedAfterTheLecture()
{
    LecturesWindow* window = Single<LecturesWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    RichTextDocument* document = ContentStore::lectures().document(LectureWithText);
    const QString stored = document->text();

    // The student picks printing to a file in the real dialog and keeps the
    // name it proposes, in a folder of the test's.
    QString proposed;
    const auto printToFile = [&](const QString& folder) {
        answerNextModal([&proposed, folder](QWidget* modal) {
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

    clickTitle(window->List1, LectureWithText);
    printToFile(m_dir.path());
    QCOMPARE(QFileInfo(proposed).fileName(), u"Рак желудка.pdf"_s);
    const QString pdf = m_dir.filePath(u"Рак желудка.pdf"_s);
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(pdfTitle(pdf), u"Рак желудка"_s);
    // The printout is the framed lecture, as ever.
    QVERIFY(pdfText(pdf).startsWith(QString::fromUtf16(settings::ProductBanner)));
    QCOMPARE(document->text(), stored);

    // Another title: its own name, in the folder printed to last.
    clickTitle(window->List1, 0);
    printToFile(QString());
    QCOMPARE(proposed, m_dir.filePath(u"Алкогольная болезнь печени.pdf"_s));
    QCOMPARE(pdfTitle(proposed), u"Алкогольная болезнь печени"_s);

    window->close();
    QTRY_VERIFY(!Single<LecturesWindow>::exists());
}

void TestReading::ticketsPrintoutIsNamedAfterTheirTitle()
{
    TestsWindow* window = Single<TestsWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString pdf = m_dir.filePath(u"tickets.pdf"_s);
    auto owned = std::make_unique<TestPrinterDialog>(TestPrinterDialog::Answer::Print, pdf);
    TestPrinterDialog* dialog = owned.get();
    window->setPrinterDialog(std::move(owned));

    clickTitle(window->List1, TicketsTitle);
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    QCOMPARE(dialog->documentName(), u"Экзаменационные тесты (с ответами)"_s);
    QCOMPARE(pdfTitle(pdf), u"Экзаменационные тесты (с ответами)"_s);
    QVERIFY(pdfText(pdf).contains(u"БИЛЕТ 1"_s));

    window->close();
    QTRY_VERIFY(!Single<TestsWindow>::exists());
}

QTEST_MAIN(TestReading)
#include "tst_reading.moc"
