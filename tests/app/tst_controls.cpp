// The shared controls as the student meets them in every window: buttons
// under the keyboard, the dotted focus rectangle, the single-selection lists.
#include "abbreviationswindow.h"
#include "dictionarywindow.h"
#include "graphicalbutton.h"
#include "imageelement.h"
#include "lectureswindow.h"
#include "listbox.h"
#include "listinput.h"
#include "look.h"
#include "mainmenu.h"
#include "modality.h"
#include "nextmodal.h"
#include "picturearea.h"
#include "richtextbox.h"
#include "single.h"
#include "testswindow.h"
#include "viewerwindow.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Shows the window the row names, modeless, so the test goes on while it is
// open; the windows it opens itself are modal and closed by the test.
QWidget* showWindow(const QString& name)
{
    // A name that matches none of the branches leaves w null, and null is returned with nothing
    // shown.
    QWidget* w = nullptr;
    if (name == u"menu"_s) {
        w = new MainMenu;
        // The menu is made with plain new and has no owner, so closing it has to free it;
        // cleanup() only calls close().
        w->setAttribute(Qt::WA_DeleteOnClose);
    } else if (name == u"viewer"_s) {
        w = Single<ViewerWindow>::get();
    } else if (name == u"lectures"_s) {
        w = Single<LecturesWindow>::get();
    } else if (name == u"tests"_s) {
        w = Single<TestsWindow>::get();
    } else if (name == u"dictionary"_s) {
        w = Single<DictionaryWindow>::get();
    } else if (name == u"abbreviations"_s) {
        w = Single<AbbreviationsWindow>::get();
    }
    if (w) {
        // Activation is a request to the window system that may be granted later, so callers wait
        // for the window to be active or exposed before they send input.
        w->show();
        w->activateWindow();
    }
    return w;
}

// A control by its layout name; the main menu's buttons share one name and
// differ by their index.
QWidget* control(QWidget* window, const QString& name, int index = -1)
{
    // The search goes through nested children too and takes the first match. With the default
    // index of -1 the property is not looked at. A widget without an "index" property reads as 0,
    // so it would match a request for index 0.
    for (QWidget* c : window->findChildren<QWidget*>(name))
        if (index < 0 || c->property("index").toInt() == index)
            return c;
    return nullptr;
}

// Closes every modal window and popup that opens meanwhile, so that a click
// that opens one returns.
class ModalCloser final
{
public:
    // The timer has to run before the click under test. A modal window opened by the click runs
    // its own event loop, which keeps this timer firing, and closing the window there lets the
    // click return.
    ModalCloser()
    {
        m_timer.setInterval(0);
        // The lambda uses this, which is sound because the connection ends with m_timer, a member
        // of the same object. One window is closed per tick, a popup before a modal window, so
        // stacked ones go one after another.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                ++closed;
            } else if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
                ++closed;
            }
        });
        m_timer.start();
    }

    int closed = 0;

private:
    QTimer m_timer;
};

// How far two colours lie apart, 0 to 255: the largest channel difference.
int contrast(QRgb a, QRgb b)
{
    // For example #8080FF against white differs by 127, 127 and 0, which gives 127; against black
    // by 128, 128 and 255, which gives 255.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

// Most tests are table-driven: a _data slot adds the rows and the slot of the same name fetches
// one row, opens its window with showWindow(), finds the control by name and sends real key or
// mouse events. cleanup() runs after every row, so no row may count on a window left open by
// another. Where a click opens a modal window, the checks on it run inside that window's event
// loop, by way of NextModal.
class TestControls final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void enterAndSpaceClickAFocusedButton_data();
    void enterAndSpaceClickAFocusedButton();
    void escapeKeepsItsRoles_data();
    void escapeKeepsItsRoles();
    void focusRectangleShowsOnEveryFace_data();
    void focusRectangleShowsOnEveryFace();

    void firstDownChoosesTheFirstEntry_data();
    void firstDownChoosesTheFirstEntry();
    void aChoiceStays_data();
    void aChoiceStays();
    void everyClickOnAnEntryIsOneChoice_data();
    void everyClickOnAnEntryIsOneChoice();
    void clickingTheShownSpecimenShowsItAfresh();

    void searchBoxTakesTheFocusWithTheCaretAtTheEnd_data();
    void opensCentredOnTheWindowItIsOpenedFrom_data();
    void opensCentredOnTheWindowItIsOpenedFrom();
    void searchBoxTakesTheFocusWithTheCaretAtTheEnd();
    void activatingABlockedWindowBringsBackTheModalOne_data();
    void activatingABlockedWindowBringsBackTheModalOne();
};

void TestControls::initTestCase()
{
    // Done once for the whole run, before any test opens a window.
    look::installFonts();
    Modality::install();
}

void TestControls::cleanup()
{
    // topLevelWidgets() returns a list of its own, so closing windows does not disturb the loop.
    // Hidden top-level widgets are left alone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    // A closed window may be freed only when the event loop runs again, so each check keeps it
    // running until the window is gone. The next row then starts without a choice, zoom or search
    // text from this one.
    QTRY_VERIFY(!Single<ViewerWindow>::exists());
    QTRY_VERIFY(!Single<LecturesWindow>::exists());
    QTRY_VERIFY(!Single<TestsWindow>::exists());
    QTRY_VERIFY(!Single<DictionaryWindow>::exists());
    QTRY_VERIFY(!Single<AbbreviationsWindow>::exists());
}

void TestControls::enterAndSpaceClickAFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("key");
    struct Row
    {
        const char* tag;
        QString window;
        QString name;
        int index;
    };
    // An index of -1 makes control() go by the name alone; only the menu's buttons need a real
    // index.
    const Row rows[] = {
        {"menu Препараты", u"menu"_s, u"BtnEnh1"_s, MainMenu::Specimens},
        {"menu Вопросы", u"menu"_s, u"BtnEnh1"_s, MainMenu::Questions},
        {"viewer +", u"viewer"_s, u"BtnEnh3"_s, -1},
        {"viewer Макро", u"viewer"_s, u"Option2"_s, -1},
        {"viewer Сокращения", u"viewer"_s, u"Command2"_s, -1},
        {"lectures Словарь", u"lectures"_s, u"Command3"_s, -1},
        {"lectures Сокращения", u"lectures"_s, u"Command2"_s, -1},
        {"abbreviations X", u"abbreviations"_s, u"Exit"_s, -1},
    };
    const std::pair<const char*, int> keys[] = {
        {"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    // Eight controls times three keys make 24 rows, tagged for instance "viewer +, Space".
    for (const Row& row : rows)
        for (const auto& [keyName, key] : keys)
            QTest::addRow("%s, %s", row.tag, keyName) << row.window << row.name << row.index << key;
}

void TestControls::enterAndSpaceClickAFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, key);
    QWidget* w = showWindow(window);
    // Without an active window there is no focus widget, and the focus check below would fail
    // whatever the button does.
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* button = qobject_cast<GraphicalButton*>(control(w, name, index));
    QVERIFY(button);
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // Some of these buttons open a modal window; without the closer, made before the key goes
    // down, keyClick() would not return.
    ModalCloser closer;
    // The Enter key of the keypad reports itself with the keypad modifier, so a handler that
    // accepts only unmodified keys would miss it.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(button, static_cast<Qt::Key>(key), modifiers);
    // Exactly one: this fails both when the key does nothing and when press and release each count
    // as a click.
    QCOMPARE(clicked.size(), 1);
}

void TestControls::escapeKeepsItsRoles_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focus");
    // Tells which outcome the row expects: the window gone, or still on screen with the key having
    // clicked nothing.
    QTest::addColumn<bool>("closes");
    // The main menu's Esc is its Exit, tested with the menu itself.
    QTest::newRow("viewer, on +") << u"viewer"_s << u"BtnEnh3"_s << false;
    QTest::newRow("viewer, on the list") << u"viewer"_s << u"ListMicro"_s << false;
    QTest::newRow("lectures, on Словарь") << u"lectures"_s << u"Command3"_s << false;
    QTest::newRow("dictionary, on the search box") << u"dictionary"_s << u"Edit1"_s << false;
    QTest::newRow("abbreviations, on X") << u"abbreviations"_s << u"Exit"_s << true;
    QTest::newRow("abbreviations, on the text") << u"abbreviations"_s << u"Text1"_s << true;
}

void TestControls::escapeKeepsItsRoles()
{
    QFETCH(QString, window);
    QFETCH(QString, focus);
    QFETCH(bool, closes);
    // The window may be deleted by the key press; the QPointer then turns null, which is what the
    // last check waits for.
    QPointer<QWidget> w = showWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget* target = control(w, focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    int clicks = 0;
    // Exit is left out because Esc may rightly work through it where the window closes. A click on
    // any other button means that Esc was passed to the wrong one.
    for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->objectName() != u"Exit"_s)
            connect(b, &QAbstractButton::clicked, this, [&clicks] { ++clicks; });

    QTest::keyClick(target, Qt::Key_Escape);
    QCOMPARE(clicks, 0);
    // Deletion may come only with a later turn of the event loop, hence the waiting form; a window
    // that should stay is checked directly.
    if (closes)
        QTRY_VERIFY(w.isNull());
    else
        QVERIFY(w->isVisible());
}

void TestControls::focusRectangleShowsOnEveryFace_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // True where a specimen must be chosen first, so that the mark is drawn over a photograph
    // instead of an empty area.
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("#8080FF button") << u"menu"_s << u"BtnEnh1"_s << 0 << false;
    // QTest checks the type of each value against its column, so the enumerator has to be turned
    // into an int here.
    QTest::newRow("#FF80FF button") << u"menu"_s << u"BtnEnh1"_s << int(MainMenu::Exit) << false;
    QTest::newRow("white button") << u"abbreviations"_s << u"Exit"_s << -1 << false;
    QTest::newRow("pressed option button") << u"viewer"_s << u"Option1"_s << -1 << false;
    QTest::newRow("empty picture area") << u"viewer"_s << u"PictMain"_s << -1 << false;
    QTest::newRow("picture area with a photograph") << u"viewer"_s << u"PictMain"_s << -1 << true;
}

void TestControls::focusRectangleShowsOnEveryFace()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(bool, withPicture);
    QWidget* w = showWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (withPicture) {
        auto* viewer = qobject_cast<ViewerWindow*>(w);
        viewer->ListMicro->setCurrentRow(0);
        // Without this check a picture that failed to load would quietly turn the row into a
        // second test of the empty area.
        QVERIFY(!viewer->imMain->picture().isNull());
    }
    QWidget* c = control(w, name, index);
    QVERIFY(c);
    c->setFocus(Qt::TabFocusReason);
    QVERIFY(c->hasFocus());
    // The same control is taken twice, with and without focus, so that every pixel that differs
    // can be put down to the focus mark. Both pictures must have the same size to be compared
    // point by point.
    const QImage focused = c->grab().toImage();
    c->clearFocus();
    QVERIFY(!c->hasFocus());
    const QImage plain = c->grab().toImage();
    QCOMPARE(focused.size(), plain.size());

    // The mark is a dotted outline in black and white: along the edges at
    // least every other pixel stands out clearly from what lies under it, and
    // nothing else changes.
    QRect marked;
    // Counts the mark's pixels that stand out, as opposed to marked, which encloses all that
    // changed.
    int clear = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb now = focused.pixel(x, y);
            if (now == plain.pixel(x, y))
                continue;
            // qGray() gives 255 for pure white alone and 0 for black or a shade a few levels from
            // it. Any other changed pixel means a blended mark, or that focus altered the face
            // itself.
            QVERIFY2(qGray(now) == 0 || qGray(now) == 255, qPrintable(u"a grey mark at %1, %2"_s.arg(x).arg(y)));
            // Uniting with an empty rectangle yields the pixel's own, so the first changed pixel
            // starts the bounds and the later ones widen them.
            marked |= QRect(x, y, 1, 1);
            // On a white face the white dots equal the ground and were skipped above, so only
            // black ones count. On a mid grey of 128 both count, with differences of 128 and 127.
            if (contrast(now, plain.pixel(x, y)) >= 96)
                ++clear;
        }
    }
    QVERIFY2(!marked.isEmpty(), "no focus mark");
    // The mark must keep at least one pixel away from each edge of the control.
    QVERIFY(QRect(QPoint(0, 0), plain.size()).adjusted(1, 1, -1, -1).contains(marked));
    // Roughly the length of the outline, with the corners counted twice. A mark 60 by 20 gives 160
    // and needs 64 clear pixels; dots on every other pixel would give about 78, so the limit of
    // two fifths leaves some room.
    const int outline = 2 * (marked.width() + marked.height());
    QVERIFY2(clear >= outline * 2 / 5, qPrintable(u"%1 of %2 outline pixels stand out"_s.arg(clear).arg(outline)));
}

void TestControls::firstDownChoosesTheFirstEntry_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("list");
    QTest::newRow("viewer micro") << u"viewer"_s << u"ListMicro"_s;
    QTest::newRow("viewer macro") << u"viewer"_s << u"ListMacro"_s;
    QTest::newRow("lectures") << u"lectures"_s << u"List1"_s;
    QTest::newRow("tests") << u"tests"_s << u"List1"_s;
    // A look-up that finds no term leaves the term list without a choice;
    // Down in the search box then moves the focus there.
    QTest::newRow("dictionary, nothing found") << u"dictionary"_s << u"List1"_s;
}

void TestControls::firstDownChoosesTheFirstEntry()
{
    QFETCH(QString, window);
    QFETCH(QString, list);
    // Set before the window is shown, on the same instance that showWindow() gets next. The text
    // has to match no term, or the list would already have a choice.
    if (window == u"dictionary"_s)
        Single<DictionaryWindow>::get()->Edit1->setText(u"х"_s);
    QWidget* w = showWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The macro list is on screen only after its option button is pressed, and a hidden list could
    // not take the focus.
    if (list == u"ListMacro"_s)
        qobject_cast<ViewerWindow*>(w)->Option2->click();
    auto* box = qobject_cast<ListBox*>(control(w, list));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QSignalSpy chosen(box, &ListBox::chosen);

    // The dictionary's list is entered as a student would, with Down from the search box; the
    // others get the focus directly.
    if (auto* dictionary = qobject_cast<DictionaryWindow*>(w)) {
        QCOMPARE(box->selectedIndex(), -1);
        QTest::keyClick(dictionary->Edit1, Qt::Key_Down);
    } else {
        box->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(box->hasFocus());
    // Gaining the focus alone must neither choose an entry nor report one.
    QCOMPARE(box->selectedIndex(), -1);
    QCOMPARE(chosen.size(), 0);

    // The first Down must land on entry 0. A list that had silently made entry 0 current on
    // gaining the focus would step on to entry 1 here.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->selectedIndex(), 0);
    QCOMPARE(chosen.size(), 1);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->selectedIndex(), 1);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->selectedIndex(), 0);
    // Three key presses that each moved the choice, so three reports: 0, 1 and 0 again.
    QCOMPARE(chosen.size(), 3);
}

void TestControls::aChoiceStays_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("entry");
    QTest::newRow("viewer micro") << u"viewer"_s << u"ListMicro"_s << 3;
    QTest::newRow("lectures") << u"lectures"_s << u"List1"_s << 9;
    QTest::newRow("tests") << u"tests"_s << u"List1"_s << 5;
    QTest::newRow("dictionary") << u"dictionary"_s << u"List1"_s << 7;
}

void TestControls::aChoiceStays()
{
    QFETCH(QString, window);
    QFETCH(QString, list);
    QFETCH(int, entry);
    QWidget* w = showWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* box = qobject_cast<ListBox*>(control(w, list));
    QVERIFY(box);
    testinput::clickRow(box, entry);
    QCOMPARE(box->selectedIndex(), entry);
    // Attached after the first click, so the choice that sets up the test is not counted.
    QSignalSpy chosen(box, &ListBox::chosen);

    // Ctrl+click on the chosen entry, and with the keyboard Ctrl+Space.
    testinput::clickRow(box, entry, Qt::ControlModifier);
    // In a plain Qt list Ctrl+click and Ctrl+Space can switch a selected entry off; here the
    // choice has to survive both.
    QCOMPARE(box->selectedIndex(), entry);
    QTest::keyClick(box, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(box->selectedIndex(), entry);

    // A click in the empty area below the last entry, where the list has one.
    box->scrollToBottom();
    // The rectangle is in viewport coordinates, so it is read after scrolling, when the last entry
    // is in its final place.
    const QRect last = box->visualItemRect(box->item(box->count() - 1));
    // The click goes three pixels below the last entry and must still fall inside the viewport.
    // With a bottom of 200 and a height of 210 it lands at 203; with a height of 203 the list
    // counts as full.
    if (last.bottom() + 3 < box->viewport()->height()) {
        // The Ctrl inputs above may have reported choices of their own, so the click is measured
        // against the count at this point, not against zero.
        const int before = int(chosen.size());
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 3));
        QCOMPARE(box->selectedIndex(), entry);
        QCOMPARE(chosen.size(), before);
    } else {
        // Only the viewer may skip the click in the empty area; in another window a full list
        // would mean that this part was not tested.
        QVERIFY(window == u"viewer"_s); // 25 specimens fill their list
    }
    if (auto* lectures = qobject_cast<LecturesWindow*>(w))
        QVERIFY(lectures->Command1->isEnabled());
    // Return puts the chosen term in the search box, which shows that the choice that was kept can
    // still be acted on and is not merely highlighted.
    if (auto* dictionary = qobject_cast<DictionaryWindow*>(w)) {
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(dictionary->Edit1->text(), box->item(entry)->text());
    }
}

void TestControls::everyClickOnAnEntryIsOneChoice_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("list");
    QTest::newRow("viewer micro") << u"viewer"_s << u"ListMicro"_s;
    QTest::newRow("lectures") << u"lectures"_s << u"List1"_s;
    QTest::newRow("tests") << u"tests"_s << u"List1"_s;
}

void TestControls::everyClickOnAnEntryIsOneChoice()
{
    QFETCH(QString, window);
    QFETCH(QString, list);
    QWidget* w = showWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* box = qobject_cast<ListBox*>(control(w, list));
    QVERIFY(box);
    QSignalSpy chosen(box, &ListBox::chosen);
    testinput::clickRow(box, 2);
    QCOMPARE(chosen.size(), 1);
    // The same entry again: the selection does not change, yet a second report is due. A signal
    // tied to changes of selection would stay at one.
    testinput::clickRow(box, 2);
    QCOMPARE(chosen.size(), 2);
    testinput::clickRow(box, 1);
    QCOMPARE(chosen.size(), 3);
    // A right press is not a choice of the chosen entry.
    QTest::mouseClick(box->viewport(), Qt::RightButton, {}, box->visualItemRect(box->item(1)).center());
    QCOMPARE(chosen.size(), 3);
    // The right press fell on the entry already chosen, and the choice stands as it was.
    QCOMPARE(box->selectedIndex(), 1);
}

void TestControls::clickingTheShownSpecimenShowsItAfresh()
{
    auto* viewer = static_cast<ViewerWindow*>(showWindow(u"viewer"_s));
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    testinput::clickRow(viewer->ListMicro, 0);
    // Position and size as first shown; the comparison at the end covers both, so a moved picture
    // fails as well as an enlarged one.
    const QRectF natural(viewer->imMain->left(), viewer->imMain->top(), viewer->imMain->width(),
                         viewer->imMain->height());
    viewer->BtnEnh3->click();
    viewer->BtnEnh3->click();
    // Makes sure that the zoom took effect; otherwise the last comparison would hold even if the
    // second click did nothing.
    QVERIFY(viewer->imMain->width() > natural.width());
    testinput::clickRow(viewer->ListMicro, 0);
    QCOMPARE(QRectF(viewer->imMain->left(), viewer->imMain->top(), viewer->imMain->width(), viewer->imMain->height()),
             natural);
}

void TestControls::searchBoxTakesTheFocusWithTheCaretAtTheEnd_data()
{
    // The path says how the focus reaches the search box and picks the branch in the test; the
    // text is what the box must hold on arrival, empty where the dictionary is opened by a button.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("look-up from the viewer") << u"look-up"_s << u"абсцесс"_s;
    QTest::newRow("Словарь in the main menu") << u"menu"_s << QString();
    QTest::newRow("Словарь in the viewer") << u"viewer"_s << QString();
    QTest::newRow("Словарь in the lectures") << u"lectures"_s << QString();
    QTest::newRow("Tab round from the definition pane") << u"tab"_s << u"адг"_s;
    QTest::newRow("Shift+Tab from the list") << u"backtab"_s << u"адг"_s;
    QTest::newRow("Right released in the list") << u"right"_s << u"адг"_s;
}

void TestControls::searchBoxTakesTheFocusWithTheCaretAtTheEnd()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    // Where focus has come to the search box, the next letter typed is added.
    bool checked = false;
    auto check = [&](DictionaryWindow* d) {
        QCOMPARE(QApplication::focusWidget(), d->Edit1);
        QCOMPARE(d->Edit1->text(), text);
        // QLineEdit normally selects its whole text when Tab brings the focus, and the next letter
        // would then replace it. With "адг" in the box, typing x must give "адгx", not "x".
        QVERIFY(!d->Edit1->hasSelectedText());
        QCOMPARE(d->Edit1->cursorPosition(), int(text.size()));
        QTest::keyClick(d->Edit1, Qt::Key_X);
        QCOMPARE(d->Edit1->text(), text + u"x"_s);
        // Set last, because a failed QCOMPARE or QVERIFY leaves only this lambda. The enclosing
        // test learns from the flag whether the check ran to its end.
        checked = true;
    };

    // These three paths stay inside an open dictionary, so no modal window is involved and the
    // check can be called directly.
    if (path == u"tab"_s || path == u"backtab"_s || path == u"right"_s) {
        auto* d = static_cast<DictionaryWindow*>(showWindow(u"dictionary"_s));
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Edit1->setText(text);
        if (path == u"tab"_s) {
            // Only places the focus at the starting point; the Tab that follows is the step being
            // tested.
            d->edit2->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(d->edit2, Qt::Key_Tab);
        } else if (path == u"backtab"_s) {
            d->List1->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(d->List1, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            // Down leads from the box into the list, so that Right then has to bring the focus
            // back.
            QTest::keyClick(d->Edit1, Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), d->List1);
            QTest::keyClick(d->List1, Qt::Key_Right);
        }
        check(d);
        QVERIFY(checked);
        return;
    }

    // Apart from the look-up, which starts in the viewer, the path is itself a window name for
    // showWindow().
    QWidget* opener = showWindow(path == u"look-up"_s ? u"viewer"_s : path);
    QVERIFY(QTest::qWaitForWindowActive(opener));
    // Has to be in place before the click, since the check runs while the opened window's event
    // loop holds the click up.
    const NextModal next([&](QWidget* modal) {
        auto* d = qobject_cast<DictionaryWindow*>(modal);
        QVERIFY(d);
        // If the dictionary never becomes active, the check is skipped and checked stays false, so
        // the test still fails at the end.
        if (QTest::qWaitForWindowActive(d))
            check(d);
    });
    if (path == u"look-up"_s) {
        auto* viewer = static_cast<ViewerWindow*>(opener);
        viewer->Option2->click();
        testinput::clickRow(viewer->ListMacro, 0);
        const int at = int(viewer->text1->text().indexOf(text));
        // The term must occur in the description of the first macro specimen; indexOf() gives -1
        // otherwise, and there would be nothing to select for the look-up.
        QVERIFY(at >= 0);
        viewer->text1->setSelection(at, int(text.size()));
        viewer->posmotret->trigger();
    } else if (path == u"menu"_s) {
        static_cast<MainMenu*>(opener)->button(MainMenu::Dictionary)->click();
    } else if (path == u"viewer"_s) {
        static_cast<ViewerWindow*>(opener)->Command1->click();
    } else {
        static_cast<LecturesWindow*>(opener)->Command3->click();
    }
    // Also catches the case where no modal window opened at all.
    QVERIFY(checked);
}

void TestControls::opensCentredOnTheWindowItIsOpenedFrom_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("opened");
    QTest::newRow("menu Словарь") << u"menu"_s << u"BtnEnh1"_s << int(MainMenu::Dictionary) << u"Dictionary"_s;
    QTest::newRow("viewer Словарь") << u"viewer"_s << u"Command1"_s << -1 << u"Dictionary"_s;
    QTest::newRow("viewer Сокращения") << u"viewer"_s << u"Command2"_s << -1 << u"Sokrash"_s;
    // This name belongs to a QAction, not to a widget, so the test triggers it instead of clicking
    // a button.
    QTest::newRow("viewer look-up") << u"viewer"_s << u"posmotret"_s << -1 << u"Dictionary"_s;
    QTest::newRow("lectures Словарь") << u"lectures"_s << u"Command3"_s << -1 << u"Dictionary"_s;
    QTest::newRow("lectures Сокращения") << u"lectures"_s << u"Command2"_s << -1 << u"Sokrash"_s;
}

void TestControls::opensCentredOnTheWindowItIsOpenedFrom()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(QString, opened);
    QWidget* w = showWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->move(30, 40);
    // Another window of the program is the active one meanwhile.
    QWidget elsewhere;
    // Its centre is at (599, 494), well away from that of the window moved to (30, 40). Centring
    // on the active window instead of the opener would therefore show up.
    elsewhere.setGeometry(500, 420, 200, 150);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));

    // Starts as (0, 0) and stays so if a window of another name opens, which makes the final
    // comparison fail.
    QPoint centre;
    const NextModal next([&](QWidget* modal) {
        if (modal->objectName() == opened)
            centre = modal->geometry().center();
    });
    // Actions are tried first because control() finds widgets only.
    if (auto* action = w->findChild<QAction*>(button))
        action->trigger();
    else
        qobject_cast<QAbstractButton*>(control(w, button, index))->click();
    QCOMPARE(centre, w->geometry().center());
}

void TestControls::activatingABlockedWindowBringsBackTheModalOne_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("opened");
    // False leaves the modal window at its normal size, so that it only loses the focus to the
    // window it blocks.
    QTest::addColumn<bool>("minimised");
    QTest::newRow("menu, viewer minimised") << u"menu"_s << u"BtnEnh1"_s << int(MainMenu::Specimens) << u"Form3"_s << true;
    QTest::newRow("menu, lectures minimised") << u"menu"_s << u"BtnEnh1"_s << int(MainMenu::Lectures) << u"Lekcii"_s
                                              << true;
    QTest::newRow("menu, tests behind") << u"menu"_s << u"BtnEnh1"_s << int(MainMenu::Tests) << u"Tests"_s << false;
    QTest::newRow("viewer, dictionary minimised") << u"viewer"_s << u"Command1"_s << -1 << u"Dictionary"_s << true;
    QTest::newRow("lectures, abbreviations minimised")
        << u"lectures"_s << u"Command2"_s << -1 << u"Sokrash"_s << true;
}

void TestControls::activatingABlockedWindowBringsBackTheModalOne()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(QString, opened);
    QFETCH(bool, minimised);
    QWidget* w = showWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(w));

    // The student minimises the modal window, or it falls behind, and then
    // brings the window it blocks to the front.
    bool checked = false;
    const NextModal next([&](QWidget* modal) {
        QCOMPARE(modal->objectName(), opened);
        QVERIFY(QTest::qWaitForWindowActive(modal));
        if (minimised) {
            modal->showMinimized();
            QVERIFY(modal->isMinimized());
        }
        // The blocked window must be seen to get the focus. Without this record the row that does
        // not minimise could pass with the modal window simply keeping the focus throughout.
        QSignalSpy focus(qApp, &QGuiApplication::focusWindowChanged);
        w->activateWindow();
        QTRY_VERIFY(std::any_of(focus.cbegin(), focus.cend(), [w](const QList<QVariant>& args) {
            return args.at(0).value<QWindow*>() == w->windowHandle();
        }));
        // The window is restored and takes the focus back through the event loop, so both checks
        // wait instead of looking once.
        QTRY_VERIFY(!modal->isMinimized());
        QTRY_COMPARE(QGuiApplication::focusWindow(), modal->windowHandle());
        QVERIFY(modal->isVisible());
        // Reached only when every check in this lambda held; a failing one returns from the lambda
        // and the test would otherwise go on.
        checked = true;
    });
    qobject_cast<QAbstractButton*>(control(w, button, index))->click();
    QVERIFY(checked);
    // The blocked window has to be still on screen once the modal one is done with.
    QVERIFY(w->isVisible());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
