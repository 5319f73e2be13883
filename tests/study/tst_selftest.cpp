/*
 * Checks the self-test on the examination tickets from the parser up to the printed summary.
 * TicketCards turns a document's text into cards, SelfTestSession queues them by index and brings
 * missed ones back, and SelfTestWindow shows them and prints the result. The first tests call
 * parser and session directly; the later ones work the windows with keys and clicks. Modal windows
 * and popups hold up the call that opens them, so a NextModal with a handler is set up before the
 * input is sent, and the handler does its work while that call is still waiting.
 */
#include "graphicalbutton.h"
#include "keyspanel.h"
#include "listbox.h"
#include "listinput.h"
#include "look.h"
#include "modality.h"
#include "nextmodal.h"
#include "pdftext.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "selftestsession.h"
#include "selftestwindow.h"
#include "settings.h"
#include "single.h"
#include "testprinterdialog.h"
#include "testswindow.h"
#include "ticketcards.h"
#include "titlelist.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <memory>

using namespace Qt::StringLiterals;

// Test data is stored by metatype, and printOutcomes_data has a column of this type.
Q_DECLARE_METATYPE(TestPrinterDialog::Answer)

namespace {

// Row of the tickets in the tests window's list. Row 0 is a placeholder title, over which no
// self-test may open.
constexpr int TicketsTitle = 5;
// The rule of dashes expected in a printout after the opening banner and before the closing one.
// It is compared as a whole line, so its length matters.
const QString Separator(47, u'-');

// Text of the tickets resource, read through RichTextDocument. If the resource can't be opened the
// result is empty, which parses to no cards and fails the count of 100 in shippedTickets.
QString shippedText()
{
    QFile file(TestsWindow::ticketsResource());
    return file.open(QIODevice::ReadOnly) ? RichTextDocument(file.readAll()).text() : QString();
}

// One card as "ticket.number|question|answer", to compare in one go.
QStringList described(const QList<TicketCard>& cards)
{
    QStringList lines;
    // Question and answer go in through one arg call, which fills both places in a single pass; a
    // percent sign with a digit inside a question is then not taken for the answer's place.
    for (const TicketCard& c : cards)
        lines.append(u"%1.%2|%3|%4"_s.arg(c.ticket).arg(c.number).arg(c.question, c.answer));
    return lines;
}

// What a screen reader would be told about the widget. A widget without an accessible interface
// gives an empty string, which fails the comparison instead of crashing the test.
QString accessible(QWidget* widget, QAccessible::Text text)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QString();
}

// The smallest deck that still covers the window's cases: both cards belong to ticket 4, and the
// second answer is an enumeration, which the window shows with one item a line.
QList<TicketCard> twoCards()
{
    return {
        {4, 1, u"Что называется тромбозом?"_s, u"Прижизненное свертывание крови."_s},
        {4, 2, u"Назовите исходы тромбоза."_s, u"а) организация; б) канализация; в) септическое расплавление."_s},
    };
}

} // namespace

// The self-test on the examination tickets: the cards read from the tests
// document, the session's repeat queue, and whole sessions driven through the
// window as a student goes through them.
class TestSelfTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void shippedTickets();
    void brokenForms_data();
    void brokenForms();

    void repeatQueue_data();
    void repeatQueue();
    void takingBack();

    void opensOnlyOverTheTickets_data();
    void opensOnlyOverTheTickets();
    void menuKeysOpenThePopupAtTheCaret_data();
    void menuKeysOpenThePopupAtTheCaret();
    void closeRequestWhileThePopupIsOpen_data();
    void closeRequestWhileThePopupIsOpen();
    void keysPanels();
    void wholeSessionByKeys();
    void sessionByMouse();
    void printOutcomes_data();
    void printOutcomes();

private:
    // Takes the PDFs the printing tests write, and is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestSelfTest::initTestCase()
{
    look::installFonts();
    // As the program does: the keys go back to the tests window when the
    // self-test closes.
    Modality::install();
    // A failure here stops the whole run, since the printing tests would have nowhere to write.
    QVERIFY(m_dir.isValid());
}

// ---- Cards from the document ----------------------------------------------

void TestSelfTest::shippedTickets()
{
    const QList<TicketCard> cards = TicketCards::parse(shippedText());
    QCOMPARE(cards.size(), 100);
    // Ten cards a ticket, in the document's order: index 48 is ticket 48 / 10 + 1 = 5 and question
    // 48 % 10 + 1 = 9.
    for (int i = 0; i < 100; ++i) {
        const TicketCard& c = cards[i];
        QCOMPARE(c.ticket, i / 10 + 1);
        QCOMPARE(c.number, i % 10 + 1);
        QVERIFY2(c.question.endsWith(u'?') || c.question.endsWith(u'.'), qPrintable(c.question));
        QVERIFY(!c.answer.isEmpty());
        // Nothing of the next question or ticket runs into an answer.
        QVERIFY2(!c.answer.contains(u"БИЛЕТ"_s), qPrintable(c.answer));
        // An answer may run over several lines in the document; the parser has to join them into
        // one.
        QVERIFY(!c.answer.contains(u'\n') && !c.answer.contains(u'\r'));
        // A digit at the front would mean that the question's number was left in its text.
        QVERIFY(!c.question.front().isDigit());
    }
    QCOMPARE(cards.first().question, u"Что называется гипертрофией?"_s);
    QCOMPARE(cards.first().answer,
             u"Увеличение объема клетки, ткани или органа за счет увеличения размеров или числа клеток и их "
             u"ультраструктур."_s);
    // A question broken over two lines is one question.
    QCOMPARE(cards[48].question, u"Перечислите болезни, при которых образуются специфические гранулемы."_s);
    QCOMPARE(cards[48].answer, u"а) туберкулез; б) сифилис; в) лепра; г) риносклерома."_s);
    QVERIFY(cards.last().answer.startsWith(u"а) "_s));
}

// Each row is a small document and the cards expected from it, written as described() writes them.
// Input the parser can't use is passed over without stopping it, so several rows put a sound card
// behind the faulty piece.
void TestSelfTest::brokenForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");

    QTest::newRow("empty") << QString() << QStringList();
    // A card needs the number of its ticket, so a question ahead of any heading yields nothing.
    QTest::newRow("questions without a ticket") << u"1.Вопрос?\r\nОтвет.\r\n"_s << QStringList();
    // The two lines of the first answer are joined by one space. Spaces round the heading and
    // after a question's number make no difference, nor do bare line feeds in place of CR LF.
    QTest::newRow("line feeds, stray spaces, extra blank lines")
        << u"  БИЛЕТ 2 \n\n\n1.Вопрос?  \n  Ответ\nдальше.\n\n\n2. Второй?\nДа.\n"_s
        << QStringList{u"2.1|Вопрос?|Ответ дальше."_s, u"2.2|Второй?|Да."_s};
    // The blank line ends question 1 before any answer came. Question 2 keeps the number written
    // in the text, not its place among the cards read.
    QTest::newRow("question without an answer is passed over")
        << u"БИЛЕТ 1\r\n1.Без ответа?\r\n\r\n2.С ответом?\r\nОтвет.\r\n"_s << QStringList{u"1.2|С ответом?|Ответ."_s};
    // A bare heading must not leave ticket 1 open, or "Чей?" would come out as a second card 1.1.
    // The lower-case heading after it opens ticket 3 as a capital one would.
    QTest::newRow("heading without a number ends its ticket")
        << u"БИЛЕТ 1\r\n1.Первый?\r\nДа.\r\n\r\nБИЛЕТ\r\n1.Чей?\r\nНичей.\r\n\r\nбилет 3\r\n1.Третий?\r\nДа.\r\n"_s
        << QStringList{u"1.1|Первый?|Да."_s, u"3.1|Третий?|Да."_s};
    // Three blocks are passed over: plain words, a letter in place of the number, and a number of
    // eleven digits, more than an int can hold. Number 7 is then taken as it stands, though no 1
    // to 6 came before it.
    QTest::newRow("block that is no question")
        << u"БИЛЕТ 1\r\nОтветы ниже.\r\n\r\nа.Буква?\r\nНет.\r\n\r\n99999999999.Большой?\r\nНет.\r\n\r\n7.Верный?\r\nДа.\r\n"_s
        << QStringList{u"1.7|Верный?|Да."_s};
    // No question mark, full stop or enumeration tells where the question ends. Taking the first
    // line for it leaves the other two as the answer, so the card is not lost.
    QTest::newRow("question that never closes is its first line")
        << u"БИЛЕТ 5\r\n1.Назовите виды\r\nпервый, второй\r\nи третий\r\n"_s
        << QStringList{u"5.1|Назовите виды|первый, второй и третий"_s};
    // Here "а)" shows where the answer begins, so the second line still belongs to the question,
    // unlike in the row above.
    QTest::newRow("enumeration closes an open question")
        << u"БИЛЕТ 5\r\n1.Назовите виды\r\nатрофии\r\nа) общая; б) местная.\r\n"_s
        << QStringList{u"5.1|Назовите виды атрофии|а) общая; б) местная."_s};
    QTest::newRow("the last card needs no blank line after it")
        << u"БИЛЕТ 10\r\n10.Последний?\r\nДа."_s << QStringList{u"10.10|Последний?|Да."_s};
}

void TestSelfTest::brokenForms()
{
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    QCOMPARE(described(TicketCards::parse(text)), cards);
}

// ---- The session ----------------------------------------------------------

void TestSelfTest::repeatQueue_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("marks"); // K known, N not known
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("figures"); // at once, after repeating, not known

    // A card is known at once when its first mark is K. No card comes back here, so three marks
    // finish three cards.
    QTest::newRow("all known") << 3 << u"KKK"_s << QList<int>{0, 1, 2} << QList<int>{3, 0, 0};
    // Missing 0 turns the queue into 1, 2, 3, 0, 4, 5: the card waits for three others and then
    // comes before the rest.
    QTest::newRow("back after three others") << 6 << u"NKKKKKK"_s << QList<int>{0, 1, 2, 3, 0, 4, 5}
                                             << QList<int>{5, 1, 0};
    // Missing 0 gives 1, 2, 3, 0, 4. Missing 1 then puts it behind 2, 3 and 0, which gives 2, 3,
    // 0, 1, 4.
    QTest::newRow("two missed keep their order") << 5 << u"NNKKKKK"_s << QList<int>{0, 1, 2, 3, 0, 1, 4}
                                                 << QList<int>{3, 2, 0};
    // Card 1 is the last one when it is missed. With no others to wait for, it is shown again
    // straight away.
    QTest::newRow("sooner when fewer are left") << 2 << u"KNK"_s << QList<int>{0, 1, 1} << QList<int>{1, 1, 0};
    // One first showing and three repetitions make four marks. The fourth miss moves the card to
    // the not known, and with it the session ends.
    QTest::newRow("set aside after three repetitions") << 1 << u"NNNN"_s << QList<int>{0, 0, 0, 0}
                                                       << QList<int>{0, 0, 1};
    // The same four showings, but a K at the last of them still counts as known after repeating.
    QTest::newRow("known at the last repetition") << 1 << u"NNNK"_s << QList<int>{0, 0, 0, 0} << QList<int>{0, 1, 0};
}

// Plays a row's marks through a session. The counts are compared before each mark, the order of
// showings and the final figures once the marks are used up.
void TestSelfTest::repeatQueue()
{
    QFETCH(int, cards);
    QFETCH(QString, marks);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, figures);

    SelfTestSession session(inOrder(cards));
    QList<int> seen;
    for (const QChar mark : marks) {
        // The marks must fit the session exactly: it may not be finished before any of them, and
        // has to be finished after the last.
        QVERIFY(!session.finished());
        // Added before the checks that follow, as shownCount and currentIsRepeat take in the card
        // now on show: a card's second entry here is its first repetition.
        seen.append(session.current());
        // Every card is in one place: known, to repeat, left or set aside.
        QCOMPARE(session.known() + session.toRepeat() + session.left() + session.notKnown(), cards);
        QCOMPARE(session.shownCount(), int(std::set<int>(seen.cbegin(), seen.cend()).size()));
        QCOMPARE(session.currentIsRepeat(), seen.count(session.current()) > 1);
        mark == u'K' ? session.markKnown() : session.markNotKnown();
    }
    QVERIFY(session.finished());
    // A finished session has no card on show and says so with -1.
    QCOMPARE(session.current(), -1);
    QCOMPARE(seen, shown);
    QCOMPARE((QList<int>{session.knownAtOnce(), session.knownAfterRepeat(), session.notKnown()}), figures);
    QCOMPARE(session.toRepeat() + session.left(), 0);
    // The cards that needed repeating, in the deck's order.
    QList<int> repeated;
    // Worked out from the expected showings: a card that appears more than once there was missed,
    // whether it was known later or set aside. Counting up from 0 gives the deck's order, as this
    // deck was built in order.
    for (int card = 0; card < cards; ++card)
        if (shown.count(card) > 1)
            repeated.append(card);
    QCOMPARE(session.repeated(), repeated);

    // A shuffled deck is the same cards in another order.
    std::vector<int> order = shuffled(cards);
    // Sorted, a shuffled deck must equal the plain one, so a card lost or doubled by the shuffle
    // shows up here.
    std::sort(order.begin(), order.end());
    QCOMPARE(order, inOrder(cards));
}

// Each takeBack undoes one mark, the latest, together with what it did to the counts and the
// queue.
void TestSelfTest::takingBack()
{
    SelfTestSession session(inOrder(4));
    QVERIFY(!session.canTakeBack());
    // With no mark made there is nothing to undo, and the call has to leave card 0 on show.
    session.takeBack();
    QCOMPARE(session.current(), 0);

    session.markNotKnown(); // 0 goes back behind 1, 2, 3
    session.markKnown();    // 1
    QCOMPARE(session.current(), 2);
    QCOMPARE(session.toRepeat(), 1);
    // This undoes the mark on card 1 alone. The next call takes card 0 out of the repeat queue and
    // puts it on show again.
    session.takeBack();
    QCOMPARE(session.current(), 1);
    QCOMPARE(session.known(), 0);
    session.takeBack();
    QCOMPARE(session.current(), 0);
    QCOMPARE(session.toRepeat(), 0);
    // The card on show counts as left until it is marked, so all four are left again.
    QCOMPARE(session.left(), 4);
    QCOMPARE(session.shownCount(), 1);
    QVERIFY(!session.canTakeBack());

    // Marked again otherwise, the card never counts as missed.
    for (int i = 0; i < 4; ++i)
        session.markKnown();
    QVERIFY(session.finished());
    QCOMPARE(session.knownAtOnce(), 4);
    QVERIFY(session.repeated().isEmpty());
    // From the end, back to the last card.
    session.takeBack();
    // A finished session can still be taken back: card 3 is on show again and no longer among the
    // four known.
    QCOMPARE(session.current(), 3);
    QCOMPARE(session.knownAtOnce(), 3);
}

// ---- The window through the tests window ----------------------------------

void TestSelfTest::opensOnlyOverTheTickets_data()
{
    QTest::addColumn<int>("title");
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<bool>("opens");
    // With -1 no title is clicked, and -1 is also the selected index expected at the end.
    QTest::newRow("no title, Ctrl+T") << -1 << false << false;
    QTest::newRow("placeholder title, Ctrl+T") << 0 << false << false;
    // Over the placeholder a right press must bring up no menu at all, not one whose item does
    // nothing.
    QTest::newRow("placeholder title, right press") << 0 << true << false;
    QTest::newRow("tickets, Ctrl+T") << TicketsTitle << false << true;
    QTest::newRow("tickets, popup menu") << TicketsTitle << true << true;
}

// Tries to open the self-test by Ctrl+T or by the popup menu and compares what came up with the
// row. The window is closed again from inside its handler, after which the tests window must be as
// it was.
void TestSelfTest::opensOnlyOverTheTickets()
{
    QFETCH(int, title);
    QFETCH(bool, byMenu);
    QFETCH(bool, opens);

    TestsWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (title >= 0)
        testinput::clickRow(window.List1, title);
    const QString shown = window.RichTextBox1->text();
    const bool printable = window.Command1->isEnabled();

    bool menuShown = false;
    // Picks the menu's one item, and this in turn opens the self-test for the handler set up
    // below. Both have to be in place before the input is sent.
    const NextModal popup(
        [&](QWidget* menu) {
            // Set ahead of the checks, because a failed QVERIFY or QCOMPARE returns from the
            // handler and not from the test; the test can still tell that a menu came up.
            menuShown = true;
            auto* m = qobject_cast<QMenu*>(menu);
            QVERIFY(m);
            QCOMPARE(m->actions().size(), 1);
            QAction* item = m->actions().first();
            QCOMPARE(item->text(), u"&Самопроверка…"_s);
            QCOMPARE(item->shortcut(), QKeySequence(u"Ctrl+T"_s));
            m->setActiveAction(item);
            QTest::keyClick(m, Qt::Key_Return);
        },
        NextModal::Kind::Popup);
    // Compared with null and not used otherwise: by then the window it points to has been closed
    // and may no longer exist.
    QWidget* opened = nullptr;
    QRect openerGeometry;
    const NextModal modal([&](QWidget* w) {
        opened = w;
        auto* selfTest = qobject_cast<SelfTestWindow*>(w);
        QVERIFY(selfTest);
        QVERIFY(selfTest->isModal());
        QCOMPARE(selfTest->windowTitle(), u"Самопроверка"_s);
        QCOMPARE(selfTest->parentWidget(), &window);
        // Centred on the tests window, framed and handled as the panels are.
        QVERIFY((selfTest->geometry().center() - window.geometry().center()).manhattanLength() <= 2);
        // One row for all the tickets together and one for each of the ten.
        QCOMPARE(selfTest->Tickets->count(), 11);
        QCOMPARE(selfTest->Tickets->item(0)->text(), u"Все билеты — 100 вопросов"_s);
        QCOMPARE(selfTest->Tickets->item(10)->text(), u"Билет 10 — 10 вопросов"_s);
        QCOMPARE(selfTest->Pages->currentWidget(), selfTest->StartPage);
        QCOMPARE(selfTest->focusWidget(), selfTest->Tickets);
        QVERIFY(selfTest->InOrder->isChecked());
        // Closes the window from its start page, which lets the call that opened it return.
        QTest::keyClick(selfTest->Tickets, Qt::Key_Escape);
    });

    // In a scroll area the mouse goes to the viewport and the keys to the widget itself, hence the
    // two receivers.
    if (byMenu)
        QTest::mousePress(window.RichTextBox1->viewport(), Qt::RightButton, {}, QPoint(40, 40));
    else
        QTest::keyClick(window.RichTextBox1, Qt::Key_T, Qt::ControlModifier);

    QCOMPARE(menuShown, byMenu && opens);
    QCOMPARE(opened != nullptr, opens);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The self-test was a child of the window while it was open, so one that had merely been
    // hidden would still be found here.
    QVERIFY(!window.findChild<SelfTestWindow*>());
    // Nothing of the tests window changed.
    QCOMPARE(window.RichTextBox1->text(), shown);
    QCOMPARE(window.Command1->isEnabled(), printable);
    QCOMPARE(window.List1->selectedIndex(), title);
}

void TestSelfTest::menuKeysOpenThePopupAtTheCaret_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("title");
    QTest::addColumn<bool>("scrolledAway");
    QTest::addColumn<bool>("opens");
    QTest::newRow("menu key") << u"menu key"_s << TicketsTitle << false << true;
    QTest::newRow("Shift+F10") << u"Shift+F10"_s << TicketsTitle << false << true;
    // A platform that reports the key only as a request for a context menu.
    QTest::newRow("keyboard context-menu request") << u"request"_s << TicketsTitle << false << true;
    QTest::newRow("caret scrolled out of sight") << u"menu key"_s << TicketsTitle << true << true;
    QTest::newRow("placeholder title") << u"menu key"_s << 0 << false << false;
    QTest::newRow("placeholder title, Shift+F10") << u"Shift+F10"_s << 0 << false << false;
}

// Opens the popup from the keyboard and compares its place on the screen with the caret's. The
// self-test is then opened from it, to show that the item works by this way too and that the
// selection survives.
void TestSelfTest::menuKeysOpenThePopupAtTheCaret()
{
    QFETCH(QString, input);
    QFETCH(int, title);
    QFETCH(bool, scrolledAway);
    QFETCH(bool, opens);

    TestsWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    testinput::clickRow(window.List1, title);
    RichTextBox* pane = window.RichTextBox1;
    // The caret after a word of the first question, away from the pane's
    // corner, where a popup placed by the pointer would go.
    const QString word = title == TicketsTitle ? u"гипертрофией"_s : pane->text().left(4);
    // The placeholder has no such word, so its own first four characters are used and found at 0.
    // In the tickets the word must be there and not at the very start, as indexOf would give -1
    // for a missing one.
    const int at = static_cast<int>(pane->text().indexOf(word));
    QVERIFY(at > 0 || title != TicketsTitle);
    pane->setSelection(at, static_cast<int>(word.size()));
    pane->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(pane->hasFocus());
    if (scrolledAway) {
        // Scrolled to its end, the text leaves the first question above the visible area; the
        // negative bottom confirms that the caret is out of sight.
        pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
        QVERIFY(pane->cursorRect().bottom() < 0);
    }
    // Both points are taken before anything opens, and in screen coordinates, in which the popup's
    // own position is given.
    const QPoint caret = pane->viewport()->mapToGlobal(pane->cursorRect().bottomLeft());
    const QPoint areaTop = pane->viewport()->mapToGlobal(QPoint(0, 0));

    QPoint popupAt;
    bool menuShown = false;
    const NextModal popup(
        [&](QWidget* shown) {
            QCOMPARE(shown, window.selfTestMenu);
            menuShown = true;
            // Noted while the popup is open, because the key press below closes it.
            popupAt = shown->pos();
            window.selfTestMenu->setActiveAction(window.selfTestMenu->actions().first());
            QTest::keyClick(shown, Qt::Key_Return);
        },
        NextModal::Kind::Popup);
    bool selfTestOpened = false;
    const NextModal selfTest([&](QWidget* w) { selfTestOpened = qobject_cast<SelfTestWindow*>(w) != nullptr; });

    if (input == u"menu key"_s) {
        QTest::keyClick(pane, Qt::Key_Menu);
    } else if (input == u"Shift+F10"_s) {
        QTest::keyClick(pane, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // The request names a point near the pane's corner and not the caret, so a popup placed by
        // the event's own position would fail the comparison below.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4), pane->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(pane, &request);
    }
    // The self-test may open after the input call has returned, so it is waited for. The rows
    // where nothing opens check the flags at once.
    if (opens)
        QTRY_VERIFY(selfTestOpened);
    QCOMPARE(menuShown, opens);
    QVERIFY(!selfTestOpened || opens);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    if (!opens)
        return;

    // Just below the caret, or at the text area's top edge when the caret is
    // scrolled above it.
    const QPoint expected(caret.x(), scrolledAway ? areaTop.y() : caret.y());
    QVERIFY2(std::abs(popupAt.x() - expected.x()) <= 1 && std::abs(popupAt.y() - expected.y()) <= 2,
             qPrintable(u"popup at %1, %2; expected at %3, %4"_s.arg(popupAt.x()).arg(popupAt.y())
                            .arg(expected.x()).arg(expected.y())));
    // The selection is as it was.
    QCOMPARE(pane->selText(), word);
}

void TestSelfTest::closeRequestWhileThePopupIsOpen_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("windowSystem");
    QTest::newRow("right press, window system") << false << true;
    QTest::newRow("menu key, window system") << true << true;
    // As when the program ends and closes its windows.
    QTest::newRow("right press, from the program") << false << false;
    QTest::newRow("menu key, from the program") << true << false;
}

// A window may not vanish while its popup's call is still running. So the request has to close the
// popup at once, leave the window standing until that call returns, and close it after that
// without carrying out the item.
void TestSelfTest::closeRequestWhileThePopupIsOpen()
{
    QFETCH(bool, byKey);
    QFETCH(bool, windowSystem);

    // The program's own instance, which deletes itself on close.
    const QPointer<TestsWindow> w = Single<TestsWindow>::get();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    testinput::clickRow(w->List1, TicketsTitle);
    // Guarded pointers, because the window may take its menu and the action with it, and both are
    // looked at after that.
    const QPointer<QMenu> popup = w->selfTestMenu;
    const QPointer<QAction> item = popup->actions().first();

    // Should the item still act, the self-test it opens is closed again, so
    // the test reports instead of waiting.
    bool selfTestOpened = false;
    const NextModal selfTest([&selfTestOpened](QWidget*) { selfTestOpened = true; });
    // The flags start at the values that fail the test, so a handler that did not run, or broke
    // off early, can't pass for a success.
    bool asked = false;
    bool popupOutlivedTheRequest = true;
    bool windowWaited = false;
    const NextModal shown(
        [&](QWidget* open) {
            QCOMPARE(open, popup.data());
            asked = true;
            // The first way asks through the QWindow, as the window system does; the second is the
            // plain call on the widget. Both have to be put off alike.
            if (windowSystem)
                w->windowHandle()->close();
            else
                w->close();
            popupOutlivedTheRequest = popup && popup->isVisible();
            // The window waits for the popup's call to return.
            windowWaited = w && w->isVisible();
        },
        NextModal::Kind::Popup);
    if (byKey) {
        w->RichTextBox1->setFocus();
        QTest::keyClick(w->RichTextBox1, Qt::Key_Menu);
    } else {
        QTest::mousePress(w->RichTextBox1->viewport(), Qt::RightButton, {}, QPoint(40, 40));
    }
    QVERIFY(asked);
    QVERIFY(!popupOutlivedTheRequest);
    QVERIFY(windowWaited);

    // Closed after its popup, with nothing chosen; its item does nothing now.
    QVERIFY(!w || !w->isVisible());
    // The action may have gone with the window. If it is still there, triggering it stands for a
    // choice that arrives too late and must open nothing.
    if (item)
        item->trigger();
    QVERIFY(!selfTestOpened);
    // The instance may go a little after its window closes, so its end is waited for; the menu has
    // to be gone with it.
    QTRY_VERIFY(!Single<TestsWindow>::exists());
    QVERIFY(!popup);
}

// Opens the list of keys with F1, first over the tests window and then over the self-test, and
// looks for the lines each of them has to show.
void TestSelfTest::keysPanels()
{
    TestsWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    testinput::clickRow(window.List1, TicketsTitle);

    // The rows are copied out by the handlers, because the panel is closed again by the time they
    // are compared.
    QList<KeyRow> testsKeys;
    {
        // The braces end this handler before the next one is set up, so it can't catch the
        // self-test window.
        const NextModal testsPanel([&](QWidget* p) {
            auto* keys = qobject_cast<KeysPanel*>(p);
            QVERIFY(keys);
            testsKeys = keys->rows();
        });
        QTest::keyClick(window.List1, Qt::Key_F1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QList<KeyRow> selfTestKeys;
    {
        const NextModal selfTest([&](QWidget* w) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            // The panel opens over the self-test, so its handler is set up inside the outer one
            // and runs while that one is still at work.
            const NextModal panel([&](QWidget* p) {
                auto* keys = qobject_cast<KeysPanel*>(p);
                QVERIFY(keys);
                selfTestKeys = keys->rows();
            });
            QTest::keyClick(w, Qt::Key_F1);
        });
        QTest::keyClick(window.List1, Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // Compares the whole key text of a row; with a mere search, "F1" would also be found in
    // "Shift+F10".
    const auto lists = [](const QList<KeyRow>& rows, const QString& keys) {
        return std::any_of(rows.cbegin(), rows.cend(), [&](const KeyRow& r) { return r.keys == keys; });
    };
    QVERIFY(lists(testsKeys, u"Ctrl+T, правая кнопка"_s));
    // The window's lines stay last, F1 after them.
    QCOMPARE(testsKeys.last().keys, u"F1"_s);
    QVERIFY(lists(testsKeys, KeysPanel::dragHandleRow().keys));
    for (const QString& keys : {u"Пробел, Enter"_s, u"→ или 1"_s, u"← или 2"_s, u"Backspace"_s, u"F1"_s})
        QVERIFY2(lists(selfTestKeys, keys), qPrintable(keys));
}

// Takes ticket 2 through a session: 1 and 4 to 10 are known at first sight, 2 is missed once, and
// 3 is missed at all four showings. That gives the figures 8, 1 and 1. The summary is then
// printed, the last mark taken back and made again, and the missed cards are run once more.
void TestSelfTest::wholeSessionByKeys()
{
    TestsWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString pdf = m_dir.filePath(u"summary.pdf"_s);
    auto owned = std::make_unique<TestPrinterDialog>(TestPrinterDialog::Answer::Print, pdf);
    // The window takes the dialog over. The plain pointer holds good while the window keeps it,
    // and is used to read the recorded showings.
    TestPrinterDialog* dialog = owned.get();
    window.setPrinterDialog(std::move(owned));
    testinput::clickRow(window.List1, TicketsTitle);
    const QList<TicketCard> cards = TicketCards::parse(window.rtb1(0)->text());
    // Ticket 2 starts at index 10, so question(3) is cards[12].
    const auto question = [&](int number) { return cards[10 + number - 1].question; };

    bool done = false;
    const NextModal modal([&](QWidget* w) {
        auto* s = qobject_cast<SelfTestWindow*>(w);
        QVERIFY(s);
        // The offscreen platform gives a new window no keys of its own.
        QVERIFY(QTest::qWaitForWindowExposed(s));
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        // Each key goes where the student's would: to the control in focus.
        const auto key = [s](Qt::Key k) { QTest::keyClick(s->focusWidget() ? s->focusWidget() : s, k); };

        // The second ticket, in its order: Down twice, Enter.
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // Row 0 stands for all the tickets, so a ticket's row is its own number.
        QCOMPARE(s->Tickets->currentRow(), 2);
        key(Qt::Key_Return);
        QCOMPARE(s->Pages->currentWidget(), s->CardPage);
        QCOMPARE(s->focusWidget(), s->Reveal);
        QCOMPARE(s->Heading->text(), u"Билет 2 · вопрос 1 · 1 из 10"_s);
        QCOMPARE(s->Question->text(), question(1));
        QCOMPARE(s->Progress->text(), u"Знал: 0 · повторить: 0 · осталось: 10"_s);
        QVERIFY(s->Answer->text().isEmpty());
        QCOMPARE(accessible(s->Question, QAccessible::Name), u"Вопрос"_s);
        QCOMPARE(accessible(s->Question, QAccessible::Description), question(1));
        QCOMPARE(accessible(s->Progress, QAccessible::Name), u"Ход самопроверки"_s);
        QCOMPARE(accessible(s->Progress, QAccessible::Description), s->Progress->text());

        // Marks count only once the answer is in view.
        key(Qt::Key_Right);
        key(Qt::Key_1);
        QCOMPARE(s->Question->text(), question(1));
        QCOMPARE(s->focusWidget(), s->Reveal);
        key(Qt::Key_Space);
        QCOMPARE(s->Answer->text(), cards[10].answer);
        QCOMPARE(accessible(s->Answer, QAccessible::Name), u"Ответ"_s);
        QCOMPARE(accessible(s->Answer, QAccessible::Description), cards[10].answer);
        // A click that selects the question to copy keeps the keys working.
        QTest::mouseClick(s->Question, Qt::LeftButton);
        QCOMPARE(s->focusWidget(), s->Question);
        key(Qt::Key_Right); // 1 known

        QTest::mouseClick(s->Question, Qt::LeftButton);
        key(Qt::Key_Return); // from the label too
        QVERIFY(!s->Answer->text().isEmpty());
        key(Qt::Key_Left); // 2 not known
        // 1 is known, 2 waits to be repeated, and 3 to 10 are left, the one on show included:
        // eight.
        QCOMPARE(s->Progress->text(), u"Знал: 1 · повторить: 1 · осталось: 8"_s);
        key(Qt::Key_Space);
        key(Qt::Key_1); // 3 known ...
        QCOMPARE(s->Question->text(), question(4));
        key(Qt::Key_Backspace); // ... taken back: 3 again, answer in view
        QCOMPARE(s->Question->text(), question(3));
        QVERIFY(!s->Answer->text().isEmpty());
        QCOMPARE(s->Progress->text(), u"Знал: 1 · повторить: 1 · осталось: 8"_s);
        // Missing 2 had put it behind 3, 4 and 5. Now 3 goes behind 4, 5 and 2, so the queue reads
        // 4, 5, 2, 3, 6 and on to 10.
        key(Qt::Key_2); // 3 not known after all
        for (int n : {4, 5}) {
            QCOMPARE(s->Question->text(), question(n));
            key(Qt::Key_Space);
            key(Qt::Key_Right);
        }
        // 2 comes back three cards after it was missed, then 3.
        QCOMPARE(s->Heading->text(), u"Билет 2 · вопрос 2 · повторение"_s);
        key(Qt::Key_Space);
        key(Qt::Key_Right);
        QCOMPARE(s->Heading->text(), u"Билет 2 · вопрос 3 · повторение"_s);
        // Known are 1, 4, 5 and now 2; 3 is the one to repeat, and 6 to 10 are left.
        QCOMPARE(s->Progress->text(), u"Знал: 4 · повторить: 1 · осталось: 5"_s);
        // 3 is missed at every showing until it is set aside.
        int showings = 0;
        const auto onCard = [s] { return s->Pages->currentWidget() == s->CardPage; };
        while (onCard() && s->Question->text() == question(3) && showings < 10) {
            ++showings;
            key(Qt::Key_Space);
            key(Qt::Key_Left);
            for (int other = 0; other < 5 && onCard() && s->Question->text() != question(3); ++other) {
                key(Qt::Key_Space);
                key(Qt::Key_Right);
            }
        }
        QCOMPARE(showings, SelfTestSession::MaxRepeats);
        while (onCard()) {
            key(Qt::Key_Space);
            key(Qt::Key_Right);
        }

        QCOMPARE(s->Pages->currentWidget(), s->SummaryPage);
        QCOMPARE(s->Figures->text(), u"Знал сразу: 8 из 10 · после повторения: 1 · не знал: 1"_s);
        // Both cards that came back are listed in the deck's order, and the one set aside is
        // marked as not known.
        QCOMPARE(s->Repeated->text(), u"Билет 2 · вопрос 2. %1\r\nБилет 2 · вопрос 3. %2 — не знал"_s.arg(
                                          question(2), question(3)));
        QVERIFY(s->Again->isEnabled());

        // Printed as the tests window prints, and read back.
        QTest::mouseClick(s->Print, Qt::LeftButton);
        QCOMPARE(dialog->showings.size(), 1);
        QCOMPARE(dialog->showings[0].title, u"Морфеон. Печать"_s);
        QCOMPARE(dialog->showings[0].flags, 264);
        QCOMPARE(dialog->documentName(), u"Самопроверка"_s);
        const QStringList lines = pdftext::lines(pdftext::read(pdf).value_or(QString()));
        // Without pdftotext the text can't be read back, so it is just checked that the file was
        // written.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
            QVERIFY(QFile::exists(pdf));
        } else {
            const QString banner = QString::fromUtf16(settings::ProductBanner);
            QVERIFY(lines.size() > 8);
            QCOMPARE(lines.first(), banner);
            QCOMPARE(lines.at(1), Separator);
            QCOMPARE(lines.at(lines.size() - 2), Separator);
            QCOMPARE(lines.last(), banner);
            // A long question may be broken over several printed lines. Joined by spaces they can
            // be searched for the question as one string.
            const QString printed = lines.join(u' ');
            QVERIFY(printed.contains(s->Figures->text()));
            QVERIFY(printed.contains(u"Билет 2 · вопрос 3 (не знал) "_s + question(3) + u' ' + cards[12].answer));
            QVERIFY(printed.contains(question(2)));
            // Known at first sight, question 1 has no place among the cards to learn again.
            QVERIFY(!printed.contains(question(1)));
        }

        // Backspace from the end: back to the last card marked, 3 set aside.
        key(Qt::Key_Backspace);
        QCOMPARE(s->Pages->currentWidget(), s->CardPage);
        QCOMPARE(s->Question->text(), question(3));
        // No key to reveal is needed, as a card taken back comes with its answer in view. The
        // fourth miss ends the session a second time with the same figures.
        key(Qt::Key_2);
        QCOMPARE(s->Figures->text(), u"Знал сразу: 8 из 10 · после повторения: 1 · не знал: 1"_s);
        QCOMPARE(s->Pages->currentWidget(), s->SummaryPage);

        // Again: only the two that needed repeating.
        QCOMPARE(QApplication::focusWidget(), s->Again);
        key(Qt::Key_Return);
        // This is a new session with a deck of two, so the count starts over and neither card is
        // headed as a repetition.
        QCOMPARE(s->Heading->text(), u"Билет 2 · вопрос 2 · 1 из 2"_s);
        key(Qt::Key_Space);
        key(Qt::Key_Right);
        QCOMPARE(s->Heading->text(), u"Билет 2 · вопрос 3 · 2 из 2"_s);

        // Closing ends the session; the Escape closes only this window.
        key(Qt::Key_Escape);
        QVERIFY(!s->isVisible());
        // Reached if no check above has returned from the handler, so this tells the test outside
        // that the session was played to its end.
        done = true;
    });
    QTest::keyClick(window.RichTextBox1, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(done);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(window.isVisible());
    // Printing gave the store's document back untouched.
    QVERIFY(window.rtb1(0)->isRtf());
    QTRY_VERIFY(window.isActiveWindow());

    // A new opening starts afresh.
    bool fresh = false;
    const NextModal again([&](QWidget* w) {
        auto* s = qobject_cast<SelfTestWindow*>(w);
        QVERIFY(s);
        QCOMPARE(s->Pages->currentWidget(), s->StartPage);
        // The session is made when Start is pressed. Until then there is none, so nothing of the
        // last one can be carried over.
        QVERIFY(!s->session());
        fresh = true;
    });
    QTest::keyClick(window.RichTextBox1, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(fresh);
}

// The same course with clicks, on a window without the tests window behind it: shuffled order, a
// mark taken back, a cancelled print and a restart.
void TestSelfTest::sessionByMouse()
{
    // Declared before the window, so that it outlives the window that was given its address.
    TestPrinterDialog dialog(TestPrinterDialog::Answer::Cancel);
    SelfTestWindow window(twoCards(), &dialog);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One row for all the tickets and one for ticket 4, to which both cards belong.
    QCOMPARE(window.Tickets->count(), 2);
    QCOMPARE(window.Tickets->item(1)->text(), u"Билет 4 — 2 вопроса"_s);

    QTest::mouseClick(window.Shuffled, Qt::LeftButton);
    QVERIFY(!window.InOrder->isChecked());
    QTest::mouseClick(window.Start, Qt::LeftButton);
    QCOMPARE(window.session()->total(), 2);
    QVERIFY(!window.TakeBack->isEnabled());
    QVERIFY(window.Reveal->isVisible() && !window.Known->isVisible());
    // The deck is shuffled, so the test notes which question came first and does not expect a
    // particular one.
    const QString first = window.Question->text();
    QTest::mouseClick(window.Reveal, Qt::LeftButton);
    QVERIFY(!window.Reveal->isVisible() && window.Known->isVisible() && window.NotKnown->isVisible());
    QTest::mouseClick(window.NotKnown, Qt::LeftButton);
    QVERIFY(window.TakeBack->isEnabled());
    QTest::mouseClick(window.TakeBack, Qt::LeftButton);
    QCOMPARE(window.Question->text(), first);
    // Pressed without a Reveal before it, because the card taken back still has its answer in
    // view.
    QTest::mouseClick(window.Known, Qt::LeftButton);
    QTest::mouseClick(window.Reveal, Qt::LeftButton);
    // An enumeration shows one item a line.
    if (window.Question->text() == twoCards()[1].question)
        QCOMPARE(window.Answer->text(), u"а) организация;\nб) канализация;\nв) септическое расплавление."_s);
    QTest::mouseClick(window.Known, Qt::LeftButton);
    QCOMPARE(window.Pages->currentWidget(), window.SummaryPage);
    // The miss was taken back, so it leaves no trace: both cards count as known at once and none
    // as repeated.
    QCOMPARE(window.Figures->text(), u"Знал сразу: 2 из 2 · после повторения: 0 · не знал: 0"_s);
    QCOMPARE(window.Repeated->text(), u"Все вопросы — с первого раза."_s);
    QVERIFY(!window.Again->isEnabled());

    // A cancelled print leaves the summary as it was.
    const QString summary = window.summaryText();
    QTest::mouseClick(window.Print, Qt::LeftButton);
    QCOMPARE(dialog.showings.size(), 1);
    QCOMPARE(window.summaryText(), summary);
    QCOMPARE(window.Pages->currentWidget(), window.SummaryPage);

    QTest::mouseClick(window.Restart, Qt::LeftButton);
    QCOMPARE(window.Pages->currentWidget(), window.StartPage);
    // Going back to the start drops the session, and Start has to make a new one for the row then
    // chosen.
    QVERIFY(!window.session());
    testinput::clickRow(window.Tickets, 1);
    QTest::mouseClick(window.Start, Qt::LeftButton);
    QCOMPARE(window.session()->total(), 2);
    QTest::mouseClick(window.Exit, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

// "printed" says whether the PDF has to exist afterwards, "told" whether a message box has to come
// up.
void TestSelfTest::printOutcomes_data()
{
    QTest::addColumn<TestPrinterDialog::Answer>("answer");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<bool>("told");
    using A = TestPrinterDialog::Answer;
    QTest::newRow("printed") << A::Print << true << false;
    QTest::newRow("cancelled") << A::Cancel << false << false;
    // Here the file is expected all the same, and no message box reports the failure.
    QTest::newRow("dialog fails unreported") << A::Throw << true << false;
    QTest::newRow("no printer installed") << A::NoPrinter << false << true;
}

void TestSelfTest::printOutcomes()
{
    QFETCH(TestPrinterDialog::Answer, answer);
    QFETCH(bool, printed);
    QFETCH(bool, told);

    // Named after the row, so a file left by an earlier row can't be taken for this one's.
    const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    TestPrinterDialog dialog(answer, answer == TestPrinterDialog::Answer::NoPrinter ? QString() : pdf);
    SelfTestWindow window(twoCards(), &dialog);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.Start, Qt::LeftButton);
    // The first card is missed and the second known. With no others left the first comes straight
    // back, and the two clicks after the loop mark it known: one at once, one after repeating.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(window.Reveal, Qt::LeftButton);
        QTest::mouseClick(i == 0 ? window.NotKnown : window.Known, Qt::LeftButton);
    }
    QTest::mouseClick(window.Reveal, Qt::LeftButton);
    QTest::mouseClick(window.Known, Qt::LeftButton);
    QCOMPARE(window.Pages->currentWidget(), window.SummaryPage);

    // Only the card that needed repeating, with its answer to learn from.
    const QString summary = window.summaryText();
    QCOMPARE(summary, u"Самопроверка по экзаменационным билетам\r\n"
                      u"Знал сразу: 1 из 2 · после повторения: 1 · не знал: 0\r\n\r\n"
                      u"Пришлось повторять:\r\n\r\n"
                      u"Билет 4 · вопрос 1\r\nЧто называется тромбозом?\r\nПрижизненное свертывание крови."_s);

    bool messaged = false;
    // Set up in each row, also where no box may come: there messaged has to stay false.
    const NextModal message([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), &window);
        messaged = true;
    });
    QTest::mouseClick(window.Print, Qt::LeftButton);
    // The dialog has to be shown exactly once whatever its answer, so neither a cancel nor a
    // failure may lead to a second try.
    QCOMPARE(dialog.showings.size(), 1);
    QCOMPARE(QFile::exists(pdf), printed);
    QCOMPARE(messaged, told);
    QCOMPARE(window.summaryText(), summary);
    if (printed && !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
        const QStringList lines = pdftext::lines(pdftext::read(pdf).value_or(QString()));
        const QString banner = QString::fromUtf16(settings::ProductBanner);
        // The printout is the summary between banner and rule at the top and rule and banner at
        // the bottom. Blank lines are left out of the expected list, so six lines of summary make
        // ten in all.
        QStringList expected = {banner, Separator};
        for (const QString& line : summary.split(u"\r\n"_s))
            if (!line.isEmpty())
                expected.append(line);
        expected += {Separator, banner};
        QCOMPARE(lines, expected);
    }
}

QTEST_MAIN(TestSelfTest)
#include "tst_selftest.moc"
