#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QLocalServer>
#include <QLocalSocket>
#include "xserver.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The program's start-up seen from outside, on a real X server: the platform
// integration there wakes the accessibility bridge, which asks for the D-Bus
// session bus.
class TestStartup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startsNoProgramWithoutASessionBus();
    void usesTheSessionBus_data();
    void usesTheSessionBus();
    void argumentsChangeNothing_data();
    void argumentsChangeNothing();
    void windowClassIsAsciiAndMatchesTheDesktopEntry();
    void noDisplayIsReported_data();
    void noDisplayIsReported();
    void platformsWithoutADisplayStillStart_data();
    void platformsWithoutADisplayStillStart();

private:
    QProcessEnvironment environment(const QString& runtimeDir) const;
    bool runDriver(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                   QByteArray* output = nullptr);

    PrivateXServer m_xserver;
};

void TestStartup::initTestCase()
{
    QVERIFY2(m_xserver.start(), "Xvfb does not start");
}

namespace {

QString makeRuntimeDir(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(u"runtime"_s);
    QDir().mkdir(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

QProcessEnvironment TestStartup::environment(const QString& runtimeDir) const
{
    QProcessEnvironment env = m_xserver.environment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir);
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    return env;
}

bool TestStartup::runDriver(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                            QByteArray* output)
{
    QProcess driver;
    driver.setProcessEnvironment(env);
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QSignalSpy finished(&driver, &QProcess::finished);
    driver.start(program, arguments);
    // The event loop runs meanwhile, so a test's bus can take connections.
    if (!finished.wait(60000)) {
        driver.kill();
        driver.waitForFinished();
        return false;
    }
    if (output)
        *output = driver.readAllStandardOutput();
    return driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
}

// Without a session bus libdbus would fork and look for dbus-launch along
// the PATH to start one. Every program started under the trace is listed;
// the driver itself must be the only one.
void TestStartup::startsNoProgramWithoutASessionBus()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString trace = dir.filePath(u"trace"_s);
    const QString runtimeDir = makeRuntimeDir(dir);

    // LeakSanitizer cannot work under a tracer; the other cases run without one.
    QProcessEnvironment env = environment(runtimeDir);
    env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
    QVERIFY(runDriver(u"strace"_s,
                      {u"-f"_s, u"-qq"_s, u"-e"_s, u"trace=execve,execveat"_s, u"-o"_s, trace, QStringLiteral(MORPHEON_START_DRIVER)},
                      env));

    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QStringList started;
    for (const QString& line : lines) {
        if (line.contains(u"execve"_s))
            started += line;
    }
    // The trace saw the driver start, so it would see any other program too.
    QVERIFY2(!started.isEmpty() && started.first().contains(QStringLiteral(MORPHEON_START_DRIVER)), qPrintable(lines.join(u'\n')));
    QVERIFY2(started.size() == 1, qPrintable(started.join(u'\n')));
}

// A bus that is there is still used, so screen readers keep working: the one
// the address names, or the user's bus in the runtime folder.
void TestStartup::usesTheSessionBus_data()
{
    QTest::addColumn<bool>("byAddress");
    QTest::newRow("named by DBUS_SESSION_BUS_ADDRESS") << true;
    QTest::newRow("the runtime folder's bus") << false;
}

void TestStartup::usesTheSessionBus()
{
    QFETCH(bool, byAddress);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString runtimeDir = makeRuntimeDir(dir);
    const QString socket = byAddress ? dir.filePath(u"session-bus"_s) : runtimeDir + u"/bus"_s;

    // Not a real bus: it counts who connects and hangs up, so the program
    // carries on without one.
    QLocalServer bus;
    bus.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY2(bus.listen(socket), qPrintable(bus.errorString()));
    int connections = 0;
    connect(&bus, &QLocalServer::newConnection, this, [&] {
        while (QLocalSocket* client = bus.nextPendingConnection()) {
            ++connections;
            client->abort();
            client->deleteLater();
        }
    });

    QProcessEnvironment env = environment(runtimeDir);
    if (byAddress)
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + socket);
    QVERIFY(runDriver(QStringLiteral(MORPHEON_START_DRIVER), {}, env));
    QVERIFY(connections > 0);
}

void TestStartup::argumentsChangeNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("-reverse") << QStringList{u"-reverse"_s};
    QTest::newRow("-stylesheet FILE") << QStringList{u"-stylesheet"_s, u"STYLESHEET"_s};
    QTest::newRow("-style") << QStringList{u"-style"_s, u"windows"_s};
    QTest::newRow("--help") << QStringList{u"--help"_s};
    QTest::newRow("--version") << QStringList{u"--version"_s};
}

// No argument is read, Qt's own options neither: with any of them the program
// starts and shows its main menu exactly as without, left to right, in its own
// style, and reads no file it is pointed to.
void TestStartup::argumentsChangeNothing()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString runtimeDir = makeRuntimeDir(dir);
    const QString sheet = dir.filePath(u"sheet.qss"_s);
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("QWidget { background: red; }\n");
    file.close();
    arguments.replaceInStrings(u"STYLESHEET"_s, sheet);

    const QProcessEnvironment env = environment(runtimeDir);
    QByteArray plain;
    QVERIFY(runDriver(QStringLiteral(MORPHEON_START_DRIVER), {}, env, &plain));
    QVERIFY2(plain.startsWith("direction ltr, menu direction ltr, style "), plain.constData());
    QVERIFY2(plain.contains("style sheet \"\""), plain.constData());

    QByteArray given;
    QVERIFY(runDriver(QStringLiteral(MORPHEON_START_DRIVER), arguments, env, &given));
    QCOMPARE(given, plain);
}

QTEST_GUILESS_MAIN(TestStartup)

namespace {

// The environment of a session with no graphical display at all.
QProcessEnvironment withoutDisplay(const QString& runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"DBUS_SESSION_BUS_ADDRESS"_s})
        env.remove(name);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir);
    return env;
}

} // namespace

void TestStartup::noDisplayIsReported_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::newRow("default platform") << QString() << QString();
    QTest::newRow("X11 asked for") << u"xcb"_s << QString();
    QTest::newRow("Wayland asked for") << u"wayland"_s << QString();
    QTest::newRow("both in turn") << u"wayland;xcb"_s << QString();
    QTest::newRow("an empty DISPLAY") << QString() << u""_s;
    // A display of the other kind is no help to the one asked for.
    QTest::newRow("Wayland asked for, X11 there") << u"wayland"_s << u"DISPLAY=:0"_s;
    QTest::newRow("X11 asked for, Wayland there") << u"xcb"_s << u"WAYLAND_DISPLAY=wayland-9"_s;
}

// Told in both languages, a failure and no crash, and before Qt says anything.
void TestStartup::noDisplayIsReported()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = withoutDisplay(makeRuntimeDir(dir));
    if (!platform.isEmpty())
        env.insert(u"QT_QPA_PLATFORM"_s, platform);
    if (display.isEmpty() && !display.isNull())
        env.insert(u"DISPLAY"_s, QString());
    else if (!display.isEmpty())
        env.insert(display.section(u'=', 0, 0), display.section(u'=', 1));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(MORPHEON_EXECUTABLE), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(ended, qPrintable(u"still running\n"_s + err));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(err.contains(u"не найден графический дисплей"_s), qPrintable(err));
    QVERIFY2(err.contains(u"no graphical display found"_s), qPrintable(err));
    QVERIFY2(err.contains(u"DISPLAY"_s) && err.contains(u"WAYLAND_DISPLAY"_s), qPrintable(err));
    QVERIFY2(!err.contains(u"qt.qpa"_s) && !err.contains(u"could not connect"_s), qPrintable(err));
}

void TestStartup::platformsWithoutADisplayStillStart_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("offscreen") << u"offscreen"_s;
    QTest::newRow("offscreen after Wayland") << u"wayland;offscreen"_s;
    QTest::newRow("with options") << u"offscreen:enableopengl=0"_s;
}

// The main menu is shown all the same.
void TestStartup::platformsWithoutADisplayStillStart()
{
    QFETCH(QString, platform);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = withoutDisplay(makeRuntimeDir(dir));
    env.insert(u"QT_QPA_PLATFORM"_s, platform);
    QByteArray output;
    QVERIFY(runDriver(QStringLiteral(MORPHEON_START_DRIVER), {}, env, &output));
    QVERIFY2(output.contains("caption"), output.constData());
}

namespace {

QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    // Nothing from a program that failed: xprop on a window that has gone
    // meanwhile prints the first name it was asked for before its error.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Task bars and the desktop entry's StartupWMClass know the windows by their
// X11 class, a Latin-1 property: it is ASCII, the entry names it, and the
// captions stay the windows' own, with nothing appended.
void TestStartup::windowClassIsAsciiAndMatchesTheDesktopEntry()
{
    QFile entry(QStringLiteral(MORPHEON_DESKTOP_ENTRY));
    QVERIFY2(entry.open(QIODevice::ReadOnly), qPrintable(entry.fileName()));
    const QRegularExpressionMatch startupClass
        = QRegularExpression(u"^StartupWMClass=(.*)$"_s, QRegularExpression::MultilineOption)
              .match(QString::fromUtf8(entry.readAll()));
    QVERIFY(startupClass.hasMatch());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QProcessEnvironment env = environment(makeRuntimeDir(dir));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(MORPHEON_EXECUTABLE), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const QString pid = QString::number(program.processId());
    const QString instance = QFileInfo(QStringLiteral(MORPHEON_EXECUTABLE)).fileName();

    // Every window of the program, until the main menu is among them.
    QMap<QString, QString> properties;
    const QRegularExpression classLine(u"^WM_CLASS\\(STRING\\) = \"([^\"]*)\", \"([^\"]*)\"$"_s,
                                       QRegularExpression::MultilineOption);
    const QRegularExpression titleLine(u"^_NET_WM_NAME\\(UTF8_STRING\\) = \"(.*)\"$"_s,
                                       QRegularExpression::MultilineOption);
    // A window is listed as soon as Qt has made it, a moment before the
    // program gives it its class; so the windows are read once more after
    // the main menu has been seen, when every class has been given.
    bool menuSeen = false;
    bool readAfterMenu = false;
    for (int attempt = 0; attempt < 300 && !readAfterMenu && program.state() == QProcess::Running; ++attempt) {
        readAfterMenu = menuSeen;
        QTest::qWait(menuSeen ? 500 : 100);
        const QStringList windows
            = run(u"xdotool"_s, {u"search"_s, u"--pid"_s, pid}, env).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& window : windows) {
            const QString text = run(u"xprop"_s, {u"-id"_s, window, u"WM_CLASS"_s, u"_NET_WM_NAME"_s}, env);
            // A window that has closed keeps what was read while it was open.
            if (text.isEmpty())
                continue;
            properties[window] = text;
            if (titleLine.match(text).captured(1) == u"    Морфеон"_s)
                menuSeen = true;
        }
    }
    program.kill();
    program.waitForFinished();

    QStringList all;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        all << it.key() + u": "_s + it.value();
    QVERIFY2(menuSeen, qPrintable(all.join(u'\n')));
    QSet<QString> titles;
    for (const QString& text : properties) {
        const QRegularExpressionMatch names = classLine.match(text);
        QVERIFY2(names.hasMatch(), qPrintable(text));
        QCOMPARE(names.captured(1), instance);
        QCOMPARE(names.captured(2), u"Morpheon"_s);
        QCOMPARE(names.captured(2), startupClass.captured(1).trimmed());
        titles << titleLine.match(text).captured(1);
    }
    // The splash card and the main menu, exactly as they are captioned.
    QCOMPARE(titles, (QSet<QString>{u"Form1"_s, u"    Морфеон"_s}));
}

#include "tst_startup.moc"
