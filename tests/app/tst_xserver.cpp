#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

// The program on a real X server, pressed on from outside as a student's
// mouse does: the X server itself delivers the press.
class TestXServer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pressOnABlockedWindowBringsBackTheMinimisedModalOne();

private:
    QProcess m_xserver;
    QString m_display;
};

void TestXServer::initTestCase()
{
    // -displayfd picks a free display and writes its number.
    m_xserver.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s});
    QVERIFY2(m_xserver.waitForStarted(), "Xvfb does not start");
    QTRY_VERIFY_WITH_TIMEOUT(m_xserver.canReadLine(), 20000);
    m_display = u":"_s + QString::fromLatin1(m_xserver.readLine()).trimmed();
}

void TestXServer::cleanupTestCase()
{
    m_xserver.terminate();
    m_xserver.waitForFinished();
}

// The lectures, opened from the main menu, are minimised; a press on the main
// menu, which they block, brings them back, active.
void TestXServer::pressOnABlockedWindowBringsBackTheMinimisedModalOne()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, m_display);
    env.remove(u"WAYLAND_DISPLAY"_s);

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

QTEST_GUILESS_MAIN(TestXServer)
#include "tst_xserver.moc"
