#include "aboutwindow.h"
#include "closingscreen.h"
#include "graphicalbutton.h"
#include "linklabel.h"
#include "look.h"
#include "mainmenu.h"
#include "nextmodal.h"
#include "recordingopener.h"
#include "settings.h"
#include "single.h"
#include "urlopener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

ClosingScreen* findClosingScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<ClosingScreen*>(w))
            return s;
    return nullptr;
}

// Notes, at the moment the main menu closes, whether the closing screen is
// already on screen.
class CloseWatcher final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            ++closes;
            const ClosingScreen* s = findClosingScreen();
            closingScreenVisible = s && s->isVisible();
        }
        return QObject::eventFilter(watched, event);
    }

    int closes = 0;
    bool closingScreenVisible = false;
};

} // namespace

class TestInfoApp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void aboutFromTheMainMenu();
    void exitShowsTheClosingScreenFirst();
    void windowSystemCloseShowsNoClosingScreen();
    void theProgramEndsByItselfAfterExit();
};

void TestInfoApp::initTestCase()
{
    look::installFonts();
}

void TestInfoApp::cleanup()
{
    // A failed test leaves no closing screen behind for the next one.
    delete findClosingScreen();
}

void TestInfoApp::aboutFromTheMainMenu()
{
    MainMenu menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    // Referring to the window creates it; the menu then shows that one.
    RecordingOpener opener;
    QPointer<AboutWindow> about = Single<AboutWindow>::get();
    about->setUrlOpener(&opener);

    bool seen = false;
    const NextModal next([&](QWidget* modal) {
        QCOMPARE(modal, about.data());
        QCOMPARE(modal->objectName(), u"about"_s);
        QVERIFY(about->isModal());
        const QRect screen = about->screen()->availableGeometry();
        QVERIFY(qAbs(about->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(about->frameGeometry().center().y() - screen.center().y()) <= 1);

        QTest::mouseClick(about->Label7, Qt::LeftButton);
        QTest::mouseClick(about->Label7, Qt::LeftButton);
        QCOMPARE(opener.urls.size(), 2);
        QCOMPARE(opener.urls.last().toString(), u"https://"_s + QString::fromUtf16(settings::WebAddress));
        QVERIFY(about->isVisible());
        seen = true;
    });
    menu.button(MainMenu::About)->click();
    QVERIFY(seen);
    QTRY_VERIFY(!Single<AboutWindow>::exists());
    // Back in the menu, which takes the next click.
    QVERIFY(menu.isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestInfoApp::exitShowsTheClosingScreenFirst()
{
    QVERIFY(!findClosingScreen());
    QPointer<MainMenu> menu = new MainMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    CloseWatcher watcher;
    menu->installEventFilter(&watcher);

    QTest::mouseClick(menu->button(MainMenu::Exit), Qt::LeftButton);
    QCOMPARE(watcher.closes, 1);
    QVERIFY(watcher.closingScreenVisible);
    QVERIFY(!menu->isVisible());
    QTRY_VERIFY(menu.isNull());

    QPointer<ClosingScreen> screen = findClosingScreen();
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    QVERIFY(screen->isWindow());
    QVERIFY(!screen->parentWidget());
    // The program runs on with it and ends when it closes.
    QVERIFY(screen->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(screen->Timer1->isActive());
    QCOMPARE(screen->counter(), qint16(0));

    for (int i = 0; i < 9; ++i)
        screen->tick();
    QVERIFY(screen->isVisible());
    screen->tick();
    QTRY_VERIFY(screen.isNull());
}

void TestInfoApp::windowSystemCloseShowsNoClosingScreen()
{
    QPointer<MainMenu> menu = new MainMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(menu->windowHandle()->close());
    QTRY_VERIFY(menu.isNull());
    QVERIFY(!findClosingScreen());
}

void TestInfoApp::theProgramEndsByItselfAfterExit()
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);

    QElapsedTimer clock;
    clock.start();
    program.start(QString::fromUtf8(MORPHEON_EXIT_DRIVER), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    // About two seconds of splash and ten of the closing screen. The limit
    // only stops a program that never ends: a sanitizer build or a busy
    // machine takes seconds longer. The timings that matter are checked below.
    const bool ended = program.waitForFinished(60000);
    const qint64 took = clock.elapsed();
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(ended, qPrintable(u"still running after %1 ms\n"_s.arg(took) + out + err));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(out + err));

    QVERIFY2(out.contains(u"closing screen shown"_s), qPrintable(out));
    // The closing screen stayed its ten seconds: the program did not end when
    // the main menu closed, nor hang on after the closing screen.
    const QRegularExpressionMatch m = QRegularExpression(u"ended (\\d+) ms after exit"_s).match(out);
    QVERIFY2(m.hasMatch(), qPrintable(out));
    const qint64 shown = m.captured(1).toLongLong();
    QVERIFY2(shown >= 9000, qPrintable(out));
    QVERIFY2(took >= shown + 1500, qPrintable(u"%1 ms in all\n"_s.arg(took) + out));
}

QTEST_MAIN(TestInfoApp)
#include "tst_infoapp.moc"
