/*
 * Tests the program's way in and out: the splash card, the main menu it hands over to, the demo
 * notice, and Exit. The tests run in one process and share its content stores and its list of
 * top-level widgets, so a window left over from one test can be seen by the next. Splash and
 * closing screen are moved on by calling tick() directly, without waiting for their timers. The
 * one case that needs a whole run, closing the splash from the window system, starts a separate
 * driver program and judges it by its output and exit code.
 */
#include "closingscreen.h"
#include "contentstore.h"
#include "graphicalbutton.h"
#include "look.h"
#include "mainmenu.h"
#include "nextmodal.h"
#include "splashwindow.h"
#include "twips.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

class TestApp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void splashLayout_data();
    void splashLayout();
    void splashLoadsWithoutDecoding();
    void splashHandsOverOnTheSecondTick();
    void windowSystemCloseOfTheSplashEndsTheProgram();
    void mainMenuWindow();
    void mainMenuButtons_data();
    void mainMenuButtons();
    void noticeShowsThreeLines();
    void escapeIsExit();
    void doubleClickOnExitShowsOneClosingScreen();

private:
    // Returns the first MainMenu among the top-level widgets, shown or hidden, or null when there
    // is none.
    static MainMenu* findMainMenu();
};

void TestApp::initTestCase()
{
    look::installFonts();
}

// A closing screen left by Exit refuses to close before its time, and with it
// the application would refuse to quit: it goes through its ticks.
void TestApp::cleanup()
{
    // Qt Test calls this after each test, failed ones included, so a check that returns early
    // leaves no closing screen up either. The ticks are given at once, with no wait between them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<ClosingScreen*>(w); screen && screen->isVisible())
            for (int i = 0; i < ClosingScreen::TicksShown; ++i)
                screen->tick();
}

MainMenu* TestApp::findMainMenu()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<MainMenu*>(w))
            return menu;
    return nullptr;
}

void TestApp::splashLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1") << u"Label1"_s << twipsRect(1200, 720, 4455, 615) << u"патологическая"_s;
    QTest::newRow("Label2") << u"Label2"_s << twipsRect(600, 2400, 4245, 435)
                            << u"Интерактивное учебное пособие для студентов медицинских ВУЗов"_s;
    QTest::newRow("Label3") << u"Label3"_s << twipsRect(1200, 1200, 2775, 735) << u"анатомия"_s;
    QTest::newRow("Label5") << u"Label5"_s << twipsRect(840, 1920, 4812, 252)
                            << u"Материалы к экзамену (Демо версия)"_s;
    // The empty text means that the wording is not fixed: splashLayout() then asks only that the
    // label says something.
    QTest::newRow("Label4") << u"Label4"_s << twipsRect(1680, 3000, 4215, 255) << QString();
}

void TestApp::splashLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // The card is neither shown nor ticked, so the labels must have their places and texts from
    // the constructor on.
    SplashWindow splash;
    auto* label = splash.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->geometry(), geometry);
    if (!text.isEmpty())
        QCOMPARE(label->text(), text);
    else
        QVERIFY(!label->text().isEmpty());
}

void TestApp::splashLoadsWithoutDecoding()
{
    // The first tick loads the stores; a photograph is decoded only when a
    // viewer first shows it.
    const int decoded = ContentStore::micro().decodedCount() + ContentStore::macro().decodedCount();
    SplashWindow splash;
    splash.show();
    splash.tick();
    QVERIFY(ContentStore::micro().isLoaded());
    QVERIFY(ContentStore::macro().isLoaded());
    QCOMPARE(ContentStore::micro().decodedCount() + ContentStore::macro().decodedCount(), decoded);
    // A decode that the tick had put off to the event loop would run here and show in the second
    // comparison.
    QCoreApplication::processEvents();
    QCOMPARE(ContentStore::micro().decodedCount() + ContentStore::macro().decodedCount(), decoded);
    QVERIFY(!findMainMenu());
}

void TestApp::splashHandsOverOnTheSecondTick()
{
    // On the heap, because WA_DeleteOnClose deletes the card once it closes; the QPointer turns
    // null at that moment and lets the end of the test see it.
    QPointer<SplashWindow> splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(splash->windowType(), Qt::SplashScreen); // no task-bar button
    QCOMPARE(splash->size(), QSize(twips(5772), twips(3252)));
    QCOMPARE(splash->timer()->interval(), 1000);
    QVERIFY(splash->timer()->isActive());
    splash->show();
    QCOMPARE(splash->counter(), qint16(0));
    QCOMPARE(splash->cursor().shape(), Qt::ArrowCursor);

    // The first tick adds the timer's interval to the counter, 0 to 1000, loads the stores and
    // leaves the card up with the wait cursor; the menu may come only with the second.
    splash->tick();
    QCOMPARE(splash->counter(), qint16(1000));
    QVERIFY(ContentStore::micro().isLoaded());
    QVERIFY(ContentStore::macro().isLoaded());
    QVERIFY(ContentStore::lectures().isLoaded());
    QCOMPARE(splash->cursor().shape(), Qt::WaitCursor);
    QVERIFY(!findMainMenu());
    QVERIFY(splash->isVisible());

    splash->tick();
    MainMenu* menu = findMainMenu();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    // A menu that was a child of the splash would be deleted along with it.
    QVERIFY(menu->parentWidget() == nullptr);
    QVERIFY(!splash->isVisible());
    // The deletion is deferred until events are processed, so it is waited for.
    QTRY_VERIFY(splash.isNull());
    delete menu;
}

void TestApp::windowSystemCloseOfTheSplashEndsTheProgram()
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the driver run without a display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(MORPHEON_SPLASH_CLOSE_DRIVER), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    // Well within the run of a program that ended; one that did not end
    // would never finish.
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        // Waits for the killed process to be gone, so that the output read below is complete.
        program.waitForFinished();
    }
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Checked first: a driver that never found the splash proves nothing by ending.
    QVERIFY2(out.contains(u"splash closed"_s), qPrintable(out + err));
    QVERIFY2(ended, qPrintable(u"still running with no window\n"_s + out + err));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The program must end because of the close, not by carrying on to the menu.
    QVERIFY2(!out.contains(u"main menu shown"_s), qPrintable(out));
}

void TestApp::mainMenuWindow()
{
    MainMenu menu;
    QCOMPARE(menu.objectName(), u"Form2"_s);
    QCOMPARE(menu.windowTitle(), u"    Морфеон"_s);
    QCOMPARE(menu.size(), QSize(twips(4452), twips(3996)));
    const Qt::WindowFlags flags = menu.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    // CustomizeWindowHint turns off the default title bar buttons, so each of these would be
    // present only if asked for.
    for (Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint})
        QVERIFY(!flags.testFlag(absent));

    // The seven buttons share one object name and differ by their index property. Index, order of
    // creation and Tab order must agree, with nothing else between them in the focus chain.
    const QList<GraphicalButton*> buttons = menu.findChildren<GraphicalButton*>(u"BtnEnh1"_s);
    QCOMPARE(buttons.size(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(buttons.at(i), menu.button(i));
        QCOMPARE(buttons.at(i)->property("index").toInt(), i);
        if (i > 0)
            QCOMPARE(buttons.at(i - 1)->nextInFocusChain(), buttons.at(i));
    }
}

void TestApp::mainMenuButtons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("face");
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<int>("top");
    // Exit alone has another face colour, and the first button alone a larger font. The tops are
    // 480 twips apart, from 360 to 360 + 6 * 480 = 3240; at a height of 375 that leaves 105
    // between buttons.
    const QColor blue(0x80, 0x80, 0xFF);
    QTest::newRow("0") << 0 << u"Препараты"_s << blue << 10.2 << 360;
    QTest::newRow("1") << 1 << u"Словарь"_s << blue << 9.6 << 840;
    QTest::newRow("2") << 2 << u"Тесты"_s << blue << 9.6 << 1320;
    QTest::newRow("3") << 3 << u"Вопросы к экзамену"_s << blue << 9.6 << 1800;
    QTest::newRow("4") << 4 << u"Лекции"_s << blue << 9.6 << 2280;
    QTest::newRow("5") << 5 << u"О программе..."_s << blue << 9.6 << 2760;
    QTest::newRow("6") << 6 << u"Выход"_s << QColor(0xFF, 0x80, 0xFF) << 9.6 << 3240;
}

void TestApp::mainMenuButtons()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QColor, face);
    QFETCH(qreal, pointSize);
    QFETCH(int, top);
    MainMenu menu;
    GraphicalButton* b = menu.button(index);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->faceColour(), face);
    QCOMPARE(b->font().pointSizeF(), pointSize);
    // Compared with the family look::font() yields, not with a fixed name, so the test holds
    // whichever family that is.
    QCOMPARE(b->font().family(), look::font(look::Face::ArialBlack, pointSize).family());
    QCOMPARE(b->geometry(), twipsRect(600, top, 3255, 375));
}

void TestApp::noticeShowsThreeLines()
{
    const QString notice = MainMenu::noticeText();
    // Two carriage returns separate three lines. The text holds no line feed, yet the box below is
    // split at line feeds, so the menu has to convert them before showing it.
    QCOMPARE(notice.count(QChar(13)), 2);
    QVERIFY(!notice.contains(QChar(10)));
    QCOMPARE(notice.split(QChar(13)).last(), u"за весь учебный год, включая вопросы по лекционному курсу."_s);

    MainMenu menu;
    menu.show();
    bool seen = false;
    // Set up before the click, because the box is handled while click() is still running. A failed
    // QVERIFY leaves only the lambda, so seen becomes true only when the checks before it have
    // passed.
    const NextModal next([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), u"Демо версия"_s);
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        const QStringList lines = box->text().split(u'\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first(), u"В данный раздел будут включены"_s);
        seen = true;
        box->button(QMessageBox::Ok)->click();
    });
    menu.button(MainMenu::Questions)->click();
    QVERIFY(seen);
    // The menu is ready for the next click.
    QVERIFY(menu.isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestApp::escapeIsExit()
{
    MainMenu menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    int exits = 0;
    connect(menu.button(MainMenu::Exit), &QPushButton::clicked, this, [&] { ++exits; });
    // The key goes to another button than Exit, to show that Escape works wherever the focus is in
    // the menu.
    QTest::keyClick(menu.button(MainMenu::Tests), Qt::Key_Escape);
    QCOMPARE(exits, 1);
    QVERIFY(!menu.isVisible());
}

// The second click of a double click reaches the menu after Exit has closed
// it; it must not start a second closing screen.
void TestApp::doubleClickOnExitShowsOneClosingScreen()
{
    auto* menu = new MainMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const GraphicalButton* exit = menu->button(MainMenu::Exit);
    // Sent to the window and not to the button, so that both clicks take the path of real mouse
    // input; the button's centre is therefore mapped to the menu's coordinates.
    QTest::mouseDClick(menu->windowHandle(), Qt::LeftButton, {}, exit->mapTo(menu, exit->rect().center()));

    QList<ClosingScreen*> screens;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<ClosingScreen*>(w); screen && screen->isVisible())
            screens.append(screen);
    // None would mean that the click missed Exit, two that the second click was acted on as well.
    QCOMPARE(screens.size(), 1);
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
