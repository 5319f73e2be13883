#include "xserver.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The program on a real X server, pressed on from outside as a student's
// mouse does: the X server itself delivers the press. And on one with a
// window manager, which frames the windows and minimises and activates them
// on its own.
class TestXServer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pressOnABlockedWindowBringsBackTheMinimisedModalOne();
    void activatedOpenerBringsBackTheMinimisedModalWindow();
    void windowsAreCentredFrameAndAll_data();
    void windowsAreCentredFrameAndAll();
    void windowManagerCloseOfTheMainMenuEndsTheProgram();

private:
    bool runManagerDriver(const QStringList& arguments, QString* said);

    PrivateXServer m_xserver;
    PrivateXServer m_managed;
};

void TestXServer::initTestCase()
{
    QVERIFY2(m_xserver.start(), "Xvfb does not start");
    QVERIFY2(m_managed.start(), "Xvfb does not start");
    QVERIFY2(m_managed.startWindowManager(), "openbox does not start");
}

// The lectures, opened from the main menu, are minimised; a press on the main
// menu, which they block, brings them back, active.
void TestXServer::pressOnABlockedWindowBringsBackTheMinimisedModalOne()
{
    const QProcessEnvironment env = m_xserver.environment();

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromUtf8(MORPHEON_MODAL_CLICK_DRIVER), {});
    QVERIFY(program.waitForStarted());
    const auto cleanUp = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });

    QString asked;
    QTRY_VERIFY_WITH_TIMEOUT((asked += QString::fromUtf8(program.readAll())).contains(u'\n'), 30000);
    const QRegularExpressionMatch press = QRegularExpression(u"press (\\d+) (\\d+)\\n"_s).match(asked);
    QVERIFY2(press.hasMatch(), qPrintable(asked));

    QProcess xdotool;
    xdotool.setProcessEnvironment(env);
    xdotool.start(u"xdotool"_s, {u"mousemove"_s, press.captured(1), press.captured(2), u"click"_s, u"1"_s});
    QVERIFY(xdotool.waitForFinished(10000));
    QCOMPARE(xdotool.exitCode(), 0);

    QVERIFY(program.waitForFinished(30000));
    const QString said = asked + QString::fromUtf8(program.readAll());
    QVERIFY2(said.contains(u"modal back"_s), qPrintable(said));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// Runs the driver on the server with the window manager; true once it has
// ended by itself with 0, with what it said in said.
bool TestXServer::runManagerDriver(const QStringList& arguments, QString* said)
{
    QProcess program;
    program.setProcessEnvironment(m_managed.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromUtf8(MORPHEON_MANAGER_DRIVER), arguments);
    const bool finished = program.waitForStarted() && program.waitForFinished(40000);
    if (!finished) {
        program.kill();
        program.waitForFinished();
    }
    *said = QString::fromUtf8(program.readAllStandardOutput());
    return finished && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

// The lectures, opened from the main menu, are minimised; the window manager
// hands the keys to the main menu, which they block. They come back, active,
// or no window would take a key.
void TestXServer::activatedOpenerBringsBackTheMinimisedModalWindow()
{
    QString said;
    QVERIFY2(runManagerDriver({u"minimise"_s}, &said), qPrintable(said));
    QCOMPARE(said, u"minimised\nmodal back\n"_s);
}

void TestXServer::windowsAreCentredFrameAndAll_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("onOpener");
    QTest::addColumn<bool>("framed");
    QTest::newRow("main menu") << u"Form2"_s << false << true;
    QTest::newRow("lectures") << u"Lekcii"_s << false << true;
    QTest::newRow("about") << u"about"_s << false << true;
    QTest::newRow("dictionary, on the main menu") << u"Dictionary"_s << true << true;
    QTest::newRow("keys panel, borderless, on the main menu") << u"keysPanel"_s << true << false;
}

namespace {

QRect rectAt(const QRegularExpressionMatch& match, int first)
{
    return QRect(match.captured(first).toInt(), match.captured(first + 1).toInt(), match.captured(first + 2).toInt(),
                 match.captured(first + 3).toInt());
}

} // namespace

// A centred window is centred as it is seen, title bar and border included,
// on the screen or on the window it is opened over; a borderless one, which
// the window manager does not frame, by its client area.
void TestXServer::windowsAreCentredFrameAndAll()
{
    QFETCH(QString, window);
    QFETCH(bool, onOpener);
    QFETCH(bool, framed);
    QString said;
    QVERIFY2(runManagerDriver({u"place"_s, window}, &said), qPrintable(said));
    const QString r = u"(-?\\d+) (-?\\d+) (\\d+) (\\d+)"_s;
    const QRegularExpressionMatch m = QRegularExpression(u"frame %1 client %1 opener %1 screen %1\n"_s.arg(r)).match(said);
    QVERIFY2(m.hasMatch(), qPrintable(said));
    const QRect frame = rectAt(m, 1);
    const QRect client = rectAt(m, 5);
    const QRect opener = rectAt(m, 9);
    const QRect screen = rectAt(m, 13);

    // The window manager frames the windows it decorates, and no other.
    QVERIFY2(frame.contains(client), qPrintable(said));
    QCOMPARE(frame.height() > client.height(), framed);
    QVERIFY2(opener.height() > 0 && screen.height() > 0, qPrintable(said));

    // Within a pixel: an odd margin leaves half a pixel either way.
    const QPoint off = frame.center() - (onOpener ? opener : screen).center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1, qPrintable(said));
}

// Closed by the window manager (its Alt+F4, which asks the program to close
// the window with WM_DELETE_WINDOW), the main menu ends the program at once:
// no closing screen, no window left, a clean exit and nothing on standard
// error.
void TestXServer::windowManagerCloseOfTheMainMenuEndsTheProgram()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = m_managed.environment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(MORPHEON_COMPOSITOR_DRIVER), {u"wait"_s});
    QVERIFY(program.waitForStarted());
    const auto cleanUp = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    QString said;
    QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromUtf8(program.readAllStandardOutput())).contains(u'\n'), 30000);
    QCOMPARE(said, u"main menu active\n"_s);

    // Openbox gives the keys to the window it has just mapped.
    QProcess xdotool;
    xdotool.setProcessEnvironment(env);
    xdotool.start(u"xdotool"_s, {u"key"_s, u"alt+F4"_s});
    QVERIFY(xdotool.waitForFinished(10000));
    QCOMPARE(xdotool.exitCode(), 0);

    QVERIFY(program.waitForFinished(30000));
    said += QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(said, u"main menu active\nended 0\n"_s);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
}

QTEST_GUILESS_MAIN(TestXServer)
#include "tst_xserver.moc"
