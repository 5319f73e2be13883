#include "xserver.h"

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
    void pressOnABlockedWindowBringsBackTheMinimisedModalOne();

private:
    PrivateXServer m_xserver;
};

void TestXServer::initTestCase()
{
    QVERIFY2(m_xserver.start(), "Xvfb does not start");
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

QTEST_GUILESS_MAIN(TestXServer)
#include "tst_xserver.moc"
