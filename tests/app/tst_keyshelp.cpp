#include "aboutwindow.h"
#include "abbreviationswindow.h"
#include "closingscreen.h"
#include "dictionarywindow.h"
#include "draghandle.h"
#include "findbar.h"
#include "graphicalbutton.h"
#include "keyspanel.h"
#include "lectureswindow.h"
#include "look.h"
#include "mainmenu.h"
#include "modality.h"
#include "nextmodal.h"
#include "outlinerect.h"
#include "richtextbox.h"
#include "splashwindow.h"
#include "testswindow.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using WindowMaker = std::function<QWidget*()>;
Q_DECLARE_METATYPE(WindowMaker)

namespace {

struct Seen
{
    bool opened = false;
    QWidget* parent = nullptr;
    QList<KeyRow> rows;
    QStringList texts;
};

// F1 in window; the panel that opens is looked at and then closed with Esc.
Seen pressF1(QWidget* window)
{
    Seen seen;
    const NextModal next([&seen](QWidget* modal) {
        auto* panel = qobject_cast<KeysPanel*>(modal);
        if (!panel)
            return;
        seen.opened = true;
        seen.parent = panel->parentWidget();
        seen.rows = panel->rows();
        for (const QLabel* label : panel->findChildren<QLabel*>())
            seen.texts.append(label->text());
        QTest::keyClick(panel, Qt::Key_Escape);
    });
    QTest::keyClick(window, Qt::Key_F1);
    // The window underneath is active again only on the next turn of the
    // event loop, as it is by a student's next key stroke.
    QCoreApplication::processEvents();
    return seen;
}

bool hasRow(const QList<KeyRow>& rows, const QString& keys)
{
    return std::any_of(rows.cbegin(), rows.cend(), [&keys](const KeyRow& r) { return r.keys == keys; });
}

// The lines a window must list for the controls it has: a button that takes
// the focus clicks on Enter and Space, a find field has its keys, a drag
// handle moves the window.
QStringList missingRows(const QWidget* window, const QList<KeyRow>& rows)
{
    QStringList missing;
    const auto need = [&](bool has, const KeyRow& row) {
        if (has && !hasRow(rows, row.keys))
            missing.append(row.keys);
    };
    const QList<GraphicalButton*> buttons = window->findChildren<GraphicalButton*>();
    need(std::any_of(buttons.cbegin(), buttons.cend(),
                     [](const GraphicalButton* b) { return b->focusPolicy() & Qt::TabFocus; }),
         KeysPanel::buttonsRow());
    if (window->findChild<FindBar*>()) {
        for (const KeyRow& row : FindBar::keyRows())
            need(true, row);
    }
    need(window->findChild<DragHandle*>() != nullptr, KeysPanel::dragHandleRow());
    return missing;
}

} // namespace

// F1 opens the keys panel over every window a student works in, with that
// window's keys, and changes nothing else.
class TestKeysHelp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void panelLooksLikeTheAbbreviations();
    void everyWindowHasItsKeys_data();
    void everyWindowHasItsKeys();
    void mainMenuArrowsMoveBetweenButtons();
    void dictionaryKeepsItsDefinition();
    void splashAndClosingScreenHaveNone();
};

void TestKeysHelp::initTestCase()
{
    look::installFonts();
    Modality::install();
}

void TestKeysHelp::panelLooksLikeTheAbbreviations()
{
    QWidget owner;
    owner.resize(600, 500);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    KeysPanel panel({{u"Раздел"_s, {}}, {u"Home"_s, u"центрировать"_s}}, &owner);
    QCOMPARE(panel.windowTitle(), u"Клавиши"_s);
    QVERIFY(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(panel.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(panel.Shape1->colour(), QColor(0x80, 0x80, 0xFF));
    QCOMPARE(panel.Exit->text(), u"X"_s);
    QCOMPARE(panel.Caption->text(), u"Клавиши"_s);
    QCOMPARE(panel.pic1->geometry().topLeft(), QPoint(0, -4));
    const NextModal next([&](QWidget* modal) {
        QCOMPARE(modal, &panel);
        QVERIFY(panel.isVisible());
        // Framed all round, every line inside the frame.
        QCOMPARE(panel.Shape1->geometry(), panel.rect());
        for (const QLabel* label : panel.findChildren<QLabel*>())
            QVERIFY(panel.rect().contains(label->geometry()));
        // Opened over its window, centred on it.
        QCOMPARE(panel.geometry().center(), panel.parentWidget()->geometry().center());
        QTest::mouseClick(panel.Exit, Qt::LeftButton);
    });
    panel.exec();
    QVERIFY(!panel.isVisible());
}

void TestKeysHelp::everyWindowHasItsKeys_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QString>("ownKey");
    // A key line no other window has, and every window ends with F1.
    QTest::newRow("main menu") << WindowMaker([] { return new MainMenu; }) << u"Esc"_s;
    QTest::newRow("viewer") << WindowMaker([] { return new ViewerWindow; }) << u"Двойной щелчок"_s;
    QTest::newRow("dictionary") << WindowMaker([] { return new DictionaryWindow; }) << u"← → в списке"_s;
    QTest::newRow("abbreviations") << WindowMaker([] { return new AbbreviationsWindow; }) << u"Esc, «X»"_s;
    QTest::newRow("lectures") << WindowMaker([] { return new LecturesWindow; }) << u"Ctrl+F, F3"_s;
    QTest::newRow("tests") << WindowMaker([] { return new TestsWindow; }) << u"Shift+Enter, Shift+F3"_s;
    QTest::newRow("about") << WindowMaker([] { return new AboutWindow; }) << u"Щелчок по адресу"_s;
}

void TestKeysHelp::everyWindowHasItsKeys()
{
    QFETCH(WindowMaker, make);
    QFETCH(QString, ownKey);
    std::unique_ptr<QWidget> window(make());
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWidget* focus = QApplication::focusWidget();

    const Seen seen = pressF1(window.get());
    QVERIFY(seen.opened);
    QCOMPARE(seen.parent, window.get());
    QVERIFY(hasRow(seen.rows, ownKey));
    const QStringList missing = missingRows(window.get(), seen.rows);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u"; "_s)));
    QCOMPARE(seen.rows.last().keys, u"F1"_s);
    // The program's own texts write е for ё and the en dash.
    for (const KeyRow& row : seen.rows) {
        for (const QString& text : {row.keys, row.action})
            QVERIFY2(!text.contains(u'ё') && !text.contains(u'—'), qPrintable(text));
    }
    // F1 comes last, so where the lines are grouped it falls among the
    // window's own, not under some part of it.
    for (auto row = seen.rows.crbegin(); row != seen.rows.crend(); ++row) {
        if (row->action.isEmpty()) {
            QCOMPARE(row->keys, u"Окно"_s);
            break;
        }
    }
    QVERIFY(seen.texts.contains(u"Клавиши"_s));
    QVERIFY(seen.texts.contains(ownKey));
    QVERIFY(window->isVisible());
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == window.get());
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    // The panel is only help: F1 a second time shows it again.
    QVERIFY(pressF1(window.get()).opened);
}

void TestKeysHelp::mainMenuArrowsMoveBetweenButtons()
{
    // The panel lists the arrows beside Tab; they follow the same order.
    MainMenu menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QCOMPARE(QApplication::focusWidget(), menu.button(MainMenu::Specimens));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), menu.button(MainMenu::Dictionary));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), menu.button(MainMenu::Tests));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), menu.button(MainMenu::Specimens));
    QVERIFY(menu.isVisible());
}

void TestKeysHelp::dictionaryKeepsItsDefinition()
{
    DictionaryWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Edit1->setText(u"адгезия"_s);
    window.showDefinition();
    const QString definition = window.edit2->text();
    QVERIFY(definition.startsWith(u"адгезия - "_s));
    QVERIFY(pressF1(&window).opened);
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(window.edit2->text(), definition);
    QCOMPARE(window.Edit1->text(), u"адгезия"_s);
}

void TestKeysHelp::splashAndClosingScreenHaveNone()
{
    for (QWidget* window : std::initializer_list<QWidget*>{new SplashWindow, new ClosingScreen}) {
        std::unique_ptr<QWidget> owned(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(!pressF1(window).opened);
        QVERIFY(window->findChildren<KeysPanel*>().isEmpty());
    }
}

QTEST_MAIN(TestKeysHelp)
#include "tst_keyshelp.moc"
