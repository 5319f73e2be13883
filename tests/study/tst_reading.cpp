/*
 * Drives the find field of the lectures and tests windows with key presses and clicks, and checks
 * the file names proposed for printouts. The find tests fill a window's pane from a fixture or a
 * chosen title, open the field, type a needle, then compare matches, status, caret and marks.
 * Where the window comes from Single, the test closes it and waits for the instance to go, so that
 * a later test gets a fresh one. The file name test needs no window and calls a static function
 * once a row.
 */
#include "contentstore.h"
#include "findbar.h"
#include "lectureswindow.h"
#include "listinput.h"
#include "look.h"
#include "qtprinterdialog.h"
#include "readingwindow.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "single.h"
#include "testswindow.h"
#include "titlelist.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QKeyEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Rows of the two windows' lists, as clickRow takes them: a lecture that holds "рак" more than
// three times, and the examination tickets.
constexpr int LectureWithText = 9;
constexpr int TicketsTitle = 5;

// Line breaks as the documents write them; "ёлк" in four spellings.
const QString Fixture = u"Ёлка и ель.\r\nЕЛКА, елка; Ёж.\r\n\tконец ЁЛКИ, ёлки"_s;

} // namespace

// Reading the lectures and the tickets beyond the layout's controls: finding
// in the reading pane, and the file name a printout proposes.
class TestReading final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findFoldsCaseAndYo_data();
    void findFoldsCaseAndYo();
    void findSteppingAndWrap();
    void escapeAndNewTitleClose();
    void escapeClosesFromAnywhereInTheWindow_data();
    void escapeClosesFromAnywhereInTheWindow();
    void findInTheTickets();
    void proposedFileName_data();
    void proposedFileName();
};

void TestReading::initTestCase()
{
    look::installFonts();
}

// Each row gives a needle and the start of each expected match, in order. The fixture's first line
// takes positions 0 to 10 and its break 11, so "ЕЛКА" starts at 12; the tab of the third line is
// 28, which puts "ЁЛКИ" at 35 and "ёлки" at 41.
void TestReading::findFoldsCaseAndYo_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("starts");
    // Positions in the shown text, where each line break is one character.
    QTest::newRow("е finds ё and Ё") << u"елк"_s << QList<int>{0, 12, 18, 35, 41};
    QTest::newRow("ё finds е") << u"ЁЛКА"_s << QList<int>{0, 12, 18};
    QTest::newRow("across the words") << u"а и е"_s << QList<int>{3};
    QTest::newRow("punctuation") << u", ё"_s << QList<int>{16, 39};
    QTest::newRow("end of the text") << u"ЕЛКИ"_s << QList<int>{35, 41};
    // "ель." ends at 10 and "Е" stands at 12; the break at 11 lies between them and must not be
    // skipped.
    QTest::newRow("no line break inside a match") << u"ель.е"_s << QList<int>{};
    QTest::newRow("not found") << u"ёжик"_s << QList<int>{};
}

// Each row builds its own window, so no needle or mark is left over from the row before. A row
// without matches returns early, because the checks after it read the first mark.
void TestReading::findFoldsCaseAndYo()
{
    QFETCH(QString, needle);
    QFETCH(QList<int>, starts);
    LecturesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.RichTextBox1->setText(Fixture);
    auto* bar = window.findChild<FindBar*>();
    QVERIFY(bar);
    bar->open();
    testinput::typeText(bar, needle);
    QCOMPARE(bar->matches(), starts);
    QCOMPARE(window.RichTextBox1->extraSelections().size(), starts.size());
    if (starts.isEmpty()) {
        QCOMPARE(bar->status(), u"Не найдено"_s);
        QCOMPARE(bar->currentMatch(), -1);
        return;
    }
    // Each mark covers the match as shown, whatever its case.
    const QTextEdit::ExtraSelection first = window.RichTextBox1->extraSelections().first();
    QCOMPARE(FindBar::folded(first.cursor.selectedText()), FindBar::folded(needle));
    // currentMatch counts from 0, with -1 for no match, while the status counts from 1.
    QCOMPARE(bar->currentMatch(), 0);
    QCOMPARE(bar->status(), u"1 из %1"_s.arg(starts.size()));
}

// Walks the five matches of "елк", at 0, 12, 18, 35 and 41, forwards past the end and backwards
// past the start. Status and caret have to name the same match.
void TestReading::findSteppingAndWrap()
{
    LecturesWindow* window = Single<LecturesWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    RichTextBox* pane = window->RichTextBox1;
    pane->setText(Fixture);
    // The caret after the first line: the first match from there is the third.
    QTextCursor caret = pane->textCursor();
    caret.setPosition(12);
    pane->setTextCursor(caret);
    window->List1->setFocus();

    // The key goes to the list, so the field has to open and take the focus from another control,
    // not just from the pane.
    QTest::keyClick(window->List1, Qt::Key_F, Qt::ControlModifier);
    auto* bar = window->findChild<FindBar*>();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->hasFocus());
    QCOMPARE(bar->placeholderText(), u"Найти в тексте"_s);
    // Along the pane's bottom edge, over it, with the text kept clear above.
    QCOMPARE(bar->parentWidget(), pane);
    QCOMPARE(bar->geometry().bottom(), pane->rect().bottom() - pane->frameWidth());
    QVERIFY(pane->viewport()->geometry().bottom() < bar->geometry().top());

    // "ел" is also found in "ель" at 7, which makes the match at 12 the third of six. With "к"
    // added that one drops out, and the same place is the second of five. The caret stays at 12
    // because typing searches from where it stands and does not step on.
    testinput::typeText(bar, u"ел"_s);
    QCOMPARE(bar->status(), u"3 из 6"_s);
    QCOMPARE(pane->textCursor().position(), 12);
    testinput::typeText(bar, u"к"_s);
    QCOMPARE(bar->status(), u"2 из 5"_s);
    QCOMPARE(pane->textCursor().position(), 12);

    const auto press = [bar](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(bar, key, modifiers);
    };
    press(Qt::Key_Return);
    QCOMPARE(bar->status(), u"3 из 5"_s);
    press(Qt::Key_F3);
    press(Qt::Key_Enter);
    QCOMPARE(bar->status(), u"5 из 5"_s);
    QCOMPARE(pane->textCursor().position(), 41);
    press(Qt::Key_F3);
    QCOMPARE(bar->status(), u"С начала · 1 из 5"_s);
    QCOMPARE(pane->textCursor().position(), 0);
    // The words about wrapping are a passing note in the status. Ending it leaves the bare count,
    // so the next wrap is seen to write its own note.
    bar->endNote();
    QCOMPARE(bar->status(), u"1 из 5"_s);
    press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(bar->status(), u"С конца · 5 из 5"_s);
    press(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(bar->status(), u"4 из 5"_s);
    // The one the caret is at stands out from the others.
    const QList<QTextEdit::ExtraSelection> marks = pane->extraSelections();
    QCOMPARE(marks.size(), 5);
    QVERIFY(marks[3].format.background() != marks[0].format.background());
    QCOMPARE(marks[0].format.background(), marks[4].format.background());

    // F3 from anywhere in the window, the list included.
    window->List1->setFocus();
    QTest::keyClick(window->List1, Qt::Key_F3);
    QCOMPARE(bar->status(), u"5 из 5"_s);
    // Enter found, and pressed no button of the window.
    QVERIFY(window->isVisible());

    window->close();
    QTRY_VERIFY(!Single<LecturesWindow>::exists());
}

void TestReading::escapeAndNewTitleClose()
{
    LecturesWindow* window = Single<LecturesWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    RichTextBox* pane = window->RichTextBox1;
    testinput::clickRow(window->List1, LectureWithText);
    QVERIFY(window->List1->hasFocus());
    auto* bar = window->findChild<FindBar*>();
    // The pane's height while the field is closed. After Escape it has to be exactly this again,
    // or the strip kept clear for the field would stay empty.
    const int stripless = pane->viewport()->height();

    // F3 opens it while it is closed.
    QTest::keyClick(window->List1, Qt::Key_F3);
    QVERIFY(bar->isVisible());
    // Typed in capitals, so the check after reopening shows that the field keeps the word as typed
    // and not in its folded form.
    testinput::typeText(bar, u"РАК"_s);
    QVERIFY(bar->matches().size() > 3);
    QTest::keyClick(bar, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(pane->extraSelections().isEmpty());
    QCOMPARE(pane->viewport()->height(), stripless);
    QVERIFY(window->isVisible());
    QTRY_VERIFY(window->List1->hasFocus());

    // Opened again it holds the last word, all of it selected to retype.
    QTest::keyClick(window->List1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->selectedText(), u"РАК"_s);
    QVERIFY(!pane->extraSelections().isEmpty());
    // Another title brings another text, in which the old match positions mean nothing; the field
    // and its marks have to go.
    testinput::clickRow(window->List1, 0);
    QVERIFY(!bar->isVisible());
    QVERIFY(pane->extraSelections().isEmpty());

    window->close();
    QTRY_VERIFY(!Single<LecturesWindow>::exists());
}

// Two windows and three places for the focus make six rows. The focus column holds object names,
// by which the test looks the widget up.
void TestReading::escapeClosesFromAnywhereInTheWindow_data()
{
    QTest::addColumn<bool>("lectures");
    QTest::addColumn<QString>("focus");
    for (const bool lectures : {true, false}) {
        const char* window = lectures ? "lectures" : "tests";
        // The field itself, the pane it searches, and a control beside them.
        for (const char* focus : {"findBar", "RichTextBox1", "List1"})
            QTest::addRow("%s, %s", window, focus) << lectures << QString::fromLatin1(focus);
    }
}

void TestReading::escapeClosesFromAnywhereInTheWindow()
{
    QFETCH(bool, lectures);
    QFETCH(QString, focus);
    // A window of the row's own, so a failed row leaves none open behind it.
    std::unique_ptr<ReadingWindow> owned;
    if (lectures)
        owned = std::make_unique<LecturesWindow>();
    else
        owned = std::make_unique<TestsWindow>();
    ReadingWindow* window = owned.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    testinput::clickRow(window->List1, lectures ? LectureWithText : TicketsTitle);
    QTest::keyClick(window->List1, Qt::Key_F, Qt::ControlModifier);
    auto* bar = window->findChild<FindBar*>();
    QVERIFY(bar && bar->isVisible());
    testinput::typeText(bar, lectures ? u"рак"_s : u"билет"_s);
    // There must be marks for Escape to clear, or the check for none further down would prove
    // nothing.
    QVERIFY(!bar->matches().isEmpty());

    auto* target = window->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(window->RichTextBox1->extraSelections().isEmpty());
    QVERIFY(window->isVisible());

    // Closed, the field leaves Esc to the window, which does nothing with it.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && focused != bar);
    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QVERIFY(!bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), focused);
}

void TestReading::findInTheTickets()
{
    TestsWindow* window = Single<TestsWindow>::get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    testinput::clickRow(window->List1, TicketsTitle);
    QTest::keyClick(window->List1, Qt::Key_F, Qt::ControlModifier);
    auto* bar = window->findChild<FindBar*>();
    QVERIFY(bar && bar->isVisible());
    testinput::typeText(bar, u"билет"_s);
    // Ten tickets, each opened by its heading.
    QCOMPARE(bar->status(), u"1 из 10"_s);
    // One step back from the first of ten wraps to the last, so the caret has to stand in the
    // heading of ticket 10.
    QTest::keyClick(bar, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(bar->status(), u"С конца · 10 из 10"_s);
    QVERIFY(window->RichTextBox1->textCursor().block().text().startsWith(u"БИЛЕТ 10"_s));
    window->close();
    QTRY_VERIFY(!Single<TestsWindow>::exists());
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
    // The dots at the front are dropped and a slash of either kind becomes an underscore; the dots
    // between the slashes stay.
    QTest::newRow("no way up") << u"../..\\выше"_s << u"_.._выше.pdf"_s;
    // Each refused character gets an underscore of its own, the tab included: the question mark
    // and the quote before "d" give two.
    QTest::newRow("characters file systems refuse") << u"a:b*c?\"d\"<e>|f\tg"_s << u"a_b_c__d__e__f_g.pdf"_s;
    QTest::newRow("hidden file") << u" .profile "_s << u"profile.pdf"_s;
    // Without its leading dots the name is empty, so a fixed one takes its place.
    QTest::newRow("nothing left") << u"..."_s << u"print.pdf"_s;
}

void TestReading::proposedFileName()
{
    QFETCH(QString, documentName);
    QFETCH(QString, fileName);
    QCOMPARE(QtPrinterDialog::proposedFileName(documentName), fileName);
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestReading)
#include "tst_reading.moc"
