#include "focusmark.h"
#include "graphicalbutton.h"
#include "lectureswindow.h"
#include "listinput.h"
#include "look.h"
#include "mouse.h"
#include "richtextbox.h"
#include "testswindow.h"
#include "titlelist.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int LectureWithText = 9;
constexpr int TicketsTitle = 5;

std::unique_ptr<ReadingWindow> open(const QString& name)
{
    std::unique_ptr<ReadingWindow> window;
    if (name == u"lectures"_s)
        window = std::make_unique<LecturesWindow>();
    else
        window = std::make_unique<TestsWindow>();
    window->show();
    window->activateWindow();
    return window;
}

// What the pane shows once the title is clicked, in a window of its own.
QString shownFor(const QString& name, int title)
{
    const std::unique_ptr<ReadingWindow> window = open(name);
    if (!QTest::qWaitForWindowExposed(window.get()))
        return {};
    testinput::clickRow(window->List1, title);
    return window->RichTextBox1->text();
}

} // namespace

// The title lists of the lectures and the tests under the student's hands:
// the buttons that choose, the mark that shows where the keys go, and the
// first key pressed in a list with no title chosen.
class TestTitleLists final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void otherButtonsKeepTheReading_data();
    void otherButtonsKeepTheReading();
    void listShowsItHasTheKeys_data();
    void listShowsItHasTheKeys();
    void firstKeyChoosesAsOnAListWithACurrentRow_data();
    void firstKeyChoosesAsOnAListWithACurrentRow();
};

void TestTitleLists::initTestCase()
{
    look::installFonts();
}

void TestTitleLists::otherButtonsKeepTheReading_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("lectures, right") << u"lectures"_s << LectureWithText << Qt::RightButton;
    QTest::newRow("lectures, middle") << u"lectures"_s << LectureWithText << Qt::MiddleButton;
    QTest::newRow("tests, right") << u"tests"_s << TicketsTitle << Qt::RightButton;
    QTest::newRow("tests, middle") << u"tests"_s << TicketsTitle << Qt::MiddleButton;
}

void TestTitleLists::otherButtonsKeepTheReading()
{
    QFETCH(QString, window);
    QFETCH(int, chosen);
    QFETCH(Qt::MouseButton, button);
    const std::unique_ptr<ReadingWindow> w = open(window);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    testinput::clickRow(w->List1, chosen);
    const QString text = w->RichTextBox1->text();
    QScrollBar* scroll = w->RichTextBox1->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    const bool printable = w->Command1->isEnabled();

    // Another title, pressed and released with the other button, and twice
    // as a double click.
    QWidget* viewport = w->List1->viewport();
    const QPoint other = w->List1->visualItemRect(w->List1->item(0)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        testmouse::send(viewport, type, other, button,
                        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button));

    QCOMPARE(w->List1->selectedIndex(), chosen);
    QCOMPARE(w->RichTextBox1->text(), text);
    QCOMPARE(scroll->value(), scroll->maximum() / 2);
    QCOMPARE(w->Command1->isEnabled(), printable);
}

void TestTitleLists::listShowsItHasTheKeys_data()
{
    QTest::addColumn<QString>("window");
    // The lectures open with the keys in the list, the tests in the pane,
    // from where Tab brings them to the list.
    QTest::newRow("lectures, on opening") << u"lectures"_s;
    QTest::newRow("tests, after Tab") << u"tests"_s;
}

void TestTitleLists::listShowsItHasTheKeys()
{
    QFETCH(QString, window);
    const std::unique_ptr<ReadingWindow> w = open(window);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    if (window == u"tests"_s) {
        QCOMPARE(QApplication::focusWidget(), w->RichTextBox1);
        QTest::keyClick(w->RichTextBox1, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), w->List1);

    // The dotted mark round the first title, which is not chosen.
    const focusmark::Mark mark = focusmark::of(w->List1, w->List1->viewport());
    QVERIFY2(!mark.bounds.isEmpty(), "no focus mark");
    QVERIFY(mark.blackAndWhite);
    QCOMPARE(mark.bounds, w->List1->visualItemRect(w->List1->item(0)));
    QCOMPARE(w->List1->selectedIndex(), -1);
    QVERIFY(w->RichTextBox1->text().isEmpty());
    QVERIFY(!w->Command1->isEnabled());
}

void TestTitleLists::firstKeyChoosesAsOnAListWithACurrentRow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("title");
    QTest::newRow("lectures, End") << u"lectures"_s << int(Qt::Key_End) << 13;
    QTest::newRow("lectures, Home") << u"lectures"_s << int(Qt::Key_Home) << 0;
    QTest::newRow("tests, End") << u"tests"_s << int(Qt::Key_End) << TicketsTitle;
    QTest::newRow("tests, Home") << u"tests"_s << int(Qt::Key_Home) << 0;
}

void TestTitleLists::firstKeyChoosesAsOnAListWithACurrentRow()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(int, title);
    const QString expected = shownFor(window, title);
    QVERIFY(!expected.isEmpty());

    const std::unique_ptr<ReadingWindow> w = open(window);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->List1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->List1, Qt::Key(key));
    QCOMPARE(w->List1->selectedIndex(), title);
    QCOMPARE(w->RichTextBox1->text(), expected);
    // The next key goes on from there.
    QTest::keyClick(w->List1, title == 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(w->List1->selectedIndex(), title == 0 ? 1 : title - 1);
}

QTEST_MAIN(TestTitleLists)
#include "tst_titlelists.moc"
