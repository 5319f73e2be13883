/*
 * Drives the path from a selection in the viewer's description pane, through the pane's popup, to
 * the modal dictionary, and checks what reaches its search box and list. Popup and dictionary are
 * handled while the press or key that opened them is still being delivered, so a test that expects
 * them creates its NextModal callbacks first and sends the event afterwards. The callbacks leave
 * their findings in locals captured by reference, which are read once the event call returns. Each
 * test chooses the same macro in a viewer shown by init, and cleanup waits until that viewer is
 * gone.
 */
#include "dictionarywindow.h"
#include "graphicalbutton.h"
#include "look.h"
#include "mouse.h"
#include "nextmodal.h"
#include "richtextbox.h"
#include "single.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

// Looking up a word selected in a description in the dictionary.
class TestLookup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase runs once, init and cleanup run around each
    // test and each data row, and a slot ending in _data supplies the rows of its namesake.
    void initTestCase();
    void init();
    void cleanup();
    void lookUpSelection_data();
    void lookUpSelection();
    void onlyTheRightButtonOpensThePopup_data();
    void onlyTheRightButtonOpensThePopup();
    void escapeClosesThePopupAndSendsNothing();
    void theReleaseOfTheKeyThatOpenedTheDictionaryIsNotItsOwn();
    void menuKeysOpenThePopupAtTheCaret_data();
    void menuKeysOpenThePopupAtTheCaret();

private:
    // Values are copied out while the windows are open, because the dictionary is closed by the
    // time the caller looks at them.
    struct Seen
    {
        QString searchText;
        // No real caret is at -1, so an unread value cannot pass for the 0 expected when nothing
        // is selected.
        int caret = -1;
        QString selectedTerm;
        bool opened = false;
        QPoint popupAt;
    };
    // Right press in the pane (or open, when given), choose the popup's item,
    // and report what the dictionary shows before closing it.
    Seen lookUpThroughPopup(const std::function<void()>& open = {});
    void chooseMacro0();

    // Set by each init and usable until cleanup closes the window.
    ViewerWindow* m_viewer = nullptr;
};

void TestLookup::initTestCase()
{
    look::installFonts();
}

void TestLookup::init()
{
    m_viewer = Single<ViewerWindow>::get();
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
}

void TestLookup::cleanup()
{
    m_viewer->close();
    // The window may go only after close() has returned, so poll; the next init must not meet the
    // old viewer.
    QTRY_VERIFY(!Single<ViewerWindow>::exists());
}

// The tests take the index of this word without testing for -1, so its presence in the description
// is checked here.
void TestLookup::chooseMacro0()
{
    m_viewer->Option2->click();
    m_viewer->ListMacro->setCurrentRow(0);
    QVERIFY(m_viewer->text1->text().contains(u"абсцесс"_s));
}

TestLookup::Seen TestLookup::lookUpThroughPopup(const std::function<void()>& open)
{
    Seen seen;
    // A failed QVERIFY leaves only the callback. Since opened is set after the check, a wrong
    // window leaves it false and the caller's own check fails too.
    const NextModal lookedUp([&seen](QWidget* modal) {
        auto* dictionary = qobject_cast<DictionaryWindow*>(modal);
        QVERIFY(dictionary);
        seen.opened = true;
        seen.searchText = dictionary->Edit1->text();
        seen.caret = dictionary->Edit1->cursorPosition();
        if (QListWidgetItem* item = dictionary->List1->currentItem(); item && item->isSelected())
            seen.selectedTerm = item->text();
    });
    // Runs before the callback above although it is created after it: Return on the popup's item
    // is what brings up the dictionary. The position is read first, while the popup is still
    // showing.
    const NextModal chosen(
        [this, &seen](QWidget* shown) {
            auto* popup = qobject_cast<QMenu*>(shown);
            QVERIFY(popup == m_viewer->slovar);
            seen.popupAt = popup->pos();
            QCOMPARE(popup->actions(), QList<QAction*>{m_viewer->posmotret});
            popup->setActiveAction(m_viewer->posmotret);
            QTest::keyClick(popup, Qt::Key_Return);
        },
        NextModal::Kind::Popup);
    if (open)
        open();
    else
        testmouse::press(m_viewer->text1->viewport(), QPointF(20, 10), Qt::RightButton);
    return seen;
}

void TestLookup::lookUpSelection_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("term");
    QTest::newRow("a term") << u"абсцесс"_s << u"абсцесс"_s;
    QTest::newRow("nothing selected sends the empty text") << QString() << u"абсцесс"_s;
    // indexOf is case-sensitive, so this selects an occurrence with the capital. The search box
    // must keep it while the list still lands on the lower-case term.
    QTest::newRow("capitals are sent unchanged") << u"Абсцесс"_s << u"абсцесс"_s;
    // No term begins with it: the fresh dictionary keeps having no selection.
    QTest::newRow("a line break is sent as selected") << u".\r\n\tМакро"_s << QString();
}

void TestLookup::lookUpSelection()
{
    QFETCH(QString, selected);
    QFETCH(QString, term);
    chooseMacro0();
    const QString description = m_viewer->text1->text();
    const int start = selected.isEmpty() ? 0 : static_cast<int>(description.indexOf(selected));
    QVERIFY(start >= 0);
    // Offsets count the characters of text(), where a line break is two: the last row selects 9,
    // from the full stop to the end of the word, and the caret is later expected at 9.
    m_viewer->text1->setSelection(start, static_cast<int>(selected.size()));
    QCOMPARE(m_viewer->text1->selText(), selected);

    const Seen seen = lookUpThroughPopup();
    QVERIFY(seen.opened);
    QCOMPARE(m_viewer->lookupText(), selected);
    QCOMPARE(seen.searchText, selected);
    QCOMPARE(seen.caret, static_cast<int>(selected.size()));
    QCOMPARE(seen.selectedTerm, term);

    // The viewer is as it was, and a second look-up gives the same result.
    QTRY_VERIFY(!Single<DictionaryWindow>::exists());
    QCOMPARE(m_viewer->text1->text(), description);
    QCOMPARE(m_viewer->text1->selText(), selected);
    // The first dictionary is gone by now, so these values come from a new one.
    const Seen again = lookUpThroughPopup();
    QCOMPARE(again.searchText, seen.searchText);
    QCOMPARE(again.selectedTerm, seen.selectedTerm);
    QTRY_VERIFY(!Single<DictionaryWindow>::exists());
}

void TestLookup::onlyTheRightButtonOpensThePopup_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestLookup::onlyTheRightButtonOpensThePopup()
{
    QFETCH(Qt::MouseButton, button);
    chooseMacro0();
    // Should a popup open, close it so the test reports instead of hanging.
    bool popupShown = false;
    QTimer guard;
    // With interval 0 the timer fires on each pass of the event loop, also inside a popup's own
    // loop, so it can close a popup that keeps the press from returning. It must therefore run
    // before the press.
    guard.setInterval(0);
    connect(&guard, &QTimer::timeout, this, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popupShown = true;
            popup->close();
        }
    });
    guard.start();
    testmouse::press(m_viewer->text1->viewport(), QPointF(20, 10), button);
    // The release is sent too, so a popup tied to either half of the click would be noticed.
    testmouse::send(m_viewer->text1->viewport(), QEvent::MouseButtonRelease, QPointF(20, 10), button, {});
    QTest::qWait(0);
    guard.stop();
    QVERIFY(!popupShown);
    QVERIFY(!Single<DictionaryWindow>::exists());
}

void TestLookup::escapeClosesThePopupAndSendsNothing()
{
    chooseMacro0();
    bool closed = false;
    const NextModal next(
        [&](QWidget* popup) {
            QVERIFY(popup == m_viewer->slovar);
            QTest::keyClick(popup, Qt::Key_Escape);
            closed = true;
        },
        NextModal::Kind::Popup);
    testmouse::press(m_viewer->text1->viewport(), QPointF(20, 10), Qt::RightButton);
    QVERIFY(closed);
    QVERIFY(!Single<DictionaryWindow>::exists());
    QCOMPARE(m_viewer->lookupText(), QString());
}

void TestLookup::theReleaseOfTheKeyThatOpenedTheDictionaryIsNotItsOwn()
{
    chooseMacro0();
    const QString word = u"абсцесс"_s;
    m_viewer->text1->setSelection(static_cast<int>(m_viewer->text1->text().indexOf(word)), static_cast<int>(word.size()));
    // Set last in the callback, so it stays false if the dictionary never opens or a check there
    // fails.
    bool checked = false;
    const NextModal lookedUp([&](QWidget* modal) {
        auto* dictionary = qobject_cast<DictionaryWindow*>(modal);
        QVERIFY(dictionary);
        // Enter went down in the popup and comes up in the search box.
        QTest::keyRelease(dictionary->Edit1, Qt::Key_Return);
        QCOMPARE(dictionary->Edit1->text(), word);
        QVERIFY(dictionary->edit2->text().isEmpty());
        // A whole key stroke of its own still shows the definition.
        QTest::keyClick(dictionary->Edit1, Qt::Key_Return);
        QVERIFY(dictionary->edit2->text().startsWith(word + u" - "_s));
        checked = true;
    });
    const NextModal chosen(
        [&](QWidget* shown) {
            auto* popup = qobject_cast<QMenu*>(shown);
            QVERIFY(popup);
            // Down to the item, and Enter pressed, not yet released.
            QTest::keyClick(popup, Qt::Key_Down);
            // Return triggers whichever item is active, so make sure it is this one before
            // pressing.
            if (popup->activeAction() != m_viewer->posmotret)
                QFAIL("Down does not reach the popup's item");
            // A press alone, not a click: the callback above delivers the release to the search
            // box.
            QTest::keyPress(popup, Qt::Key_Return);
        },
        NextModal::Kind::Popup);
    testmouse::press(m_viewer->text1->viewport(), QPointF(20, 10), Qt::RightButton);
    QVERIFY(checked);
}

void TestLookup::menuKeysOpenThePopupAtTheCaret_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The casts are needed because a test column accepts only values of exactly its declared type,
    // not the bare enumerators.
    QTest::newRow("menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestLookup::menuKeysOpenThePopupAtTheCaret()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    chooseMacro0();
    RichTextBox* pane = m_viewer->text1;
    const QString word = u"абсцесс"_s;
    pane->setSelection(static_cast<int>(pane->text().indexOf(word)), static_cast<int>(word.size()));
    pane->setFocus(Qt::TabFocusReason);
    // Focus can arrive later than the call, together with window activation.
    QTRY_VERIFY(pane->hasFocus());
    // Taken before the popup opens. QRect's bottom is its last row: a caret with top 10 and height
    // 16 gives 25, not 26, which the tolerance of 2 below allows for.
    const QPoint caret = pane->viewport()->mapToGlobal(pane->cursorRect().bottomLeft());

    const Seen seen = lookUpThroughPopup([&] { QTest::keyClick(pane, Qt::Key(key), modifiers); });
    QVERIFY(seen.opened);
    QCOMPARE(m_viewer->lookupText(), word);
    QCOMPARE(seen.searchText, word);
    QCOMPARE(seen.caret, static_cast<int>(word.size()));
    QCOMPARE(seen.selectedTerm, word);
    // Just below the caret, unless the screen's edge pushed it aside.
    const QRect screen = m_viewer->screen()->availableGeometry();
    // The position is compared only if the popup fits at the caret. With a screen 1920 wide, a
    // popup 120 wide at x 1850 would not fit, and the comparison is skipped.
    if (screen.contains(QRect(caret, m_viewer->slovar->sizeHint()))) {
        QVERIFY2(std::abs(seen.popupAt.x() - caret.x()) <= 1 && std::abs(seen.popupAt.y() - caret.y()) <= 2,
                 qPrintable(u"popup at %1, %2; caret at %3, %4"_s.arg(seen.popupAt.x()).arg(seen.popupAt.y())
                                .arg(caret.x()).arg(caret.y())));
    }
    QTRY_VERIFY(!Single<DictionaryWindow>::exists());
    QCOMPARE(pane->selText(), word);
}

QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"
