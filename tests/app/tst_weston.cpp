#include "xserver.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Weston, nested in an X server of the test's own, so that it has a seat with
// a keyboard and a pointer: Debian 12's weston 10 headless gives none, and
// Qt 6.4's text input then crashes as soon as a line edit paints. It ends
// with the object.
class PrivateWeston
{
public:
    PrivateWeston() = default;
    PrivateWeston(const PrivateWeston&) = delete;
    PrivateWeston& operator=(const PrivateWeston&) = delete;

    ~PrivateWeston()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }

    // Starts weston on the X server and waits until it takes clients; false
    // if it does not, with what it said in log.
    bool start(const PrivateXServer& xserver, QString* log)
    {
        if (!m_runtime.isValid())
            return false;
        QProcessEnvironment env = xserver.environment();
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"WAYLAND_SOCKET"_s);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The software renderer: no GL to wait for on a busy machine.
        // Weston's defaults, not the user's weston.ini; its on-screen
        // keyboard among them: without an input method, Qt's text input
        // takes the keys typed into a line edit and no letter arrives.
        m_process.start(u"weston"_s, {u"--no-config"_s, u"--backend=x11-backend.so"_s, u"--use-pixman"_s,
                                      u"--width=1024"_s, u"--height=768"_s, u"--idle-time=0"_s,
                                      u"--socket="_s + socketName()});
        if (!m_process.waitForStarted())
            return false;
        // Weston makes its socket once its shell is loaded, ready for clients.
        const QString socket = m_runtime.filePath(socketName());
        const bool ready = QTest::qWaitFor(
            [&] { return QFileInfo(socket).exists() || m_process.state() == QProcess::NotRunning; }, 20000);
        *log = QString::fromLocal8Bit(m_process.readAll());
        return ready && m_process.state() == QProcess::Running;
    }

    // The environment a program runs in as a native Wayland client of this
    // weston; none of its windows go to the X server.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        env.insert(u"WAYLAND_DISPLAY"_s, socketName());
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_SOCKET"_s);
        // In a sanitizer build: Debian's libraries have no frame pointers, so
        // the leak checker's fast unwinding stops at their first frame, and
        // the suppressions of what Qt's Wayland platform leaves at exit, which
        // name its functions, would find none of them.
        if (env.contains(u"ASAN_OPTIONS"_s))
            env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":fast_unwind_on_malloc=0"_s);
        return env;
    }

private:
    static QString socketName() { return u"morpheon-test"_s; }

    QTemporaryDir m_runtime;
    QProcess m_process;
};

struct Run
{
    // Ended by itself in time, neither crashed nor killed; else how not.
    bool finished = false;
    QString how;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the driver with scenario in env until it ends by itself.
Run runDriver(const QProcessEnvironment& env, const QString& scenario)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(MORPHEON_COMPOSITOR_DRIVER), {scenario});
    Run run;
    if (!program.waitForStarted()) {
        run.how = u"did not start"_s;
        return run;
    }
    if (!program.waitForFinished(40000)) {
        run.how = u"still running after 40 s"_s;
        program.kill();
        program.waitForFinished();
    } else if (program.exitStatus() != QProcess::NormalExit) {
        // Qt gives the signal that ended the process as its exit code then.
        run.how = u"ended by signal %1"_s.arg(program.exitCode());
    } else {
        run.finished = true;
    }
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// A top-level window as the client told the compositor of it.
struct Toplevel
{
    QString title;
    QString parentTitle;
    bool hasParent = false;
};

// The top-level windows in the order they were made, from the client's side
// of a WAYLAND_DEBUG log; an object's number is used again once the object is
// gone, so each number names the latest window made with it.
QList<Toplevel> toplevels(const QString& log)
{
    static const QRegularExpression made(u"-> xdg_surface@\\d+\\.get_toplevel\\(new id xdg_toplevel@(\\d+)\\)"_s);
    static const QRegularExpression titled(u"-> xdg_toplevel@(\\d+)\\.set_title\\(\"(.*)\"\\)"_s);
    static const QRegularExpression parented(u"-> xdg_toplevel@(\\d+)\\.set_parent\\(xdg_toplevel@(\\d+)\\)"_s);
    QList<Toplevel> all;
    QHash<QString, qsizetype> byNumber;
    for (const QString& line : log.split(u'\n')) {
        if (const QRegularExpressionMatch m = made.match(line); m.hasMatch()) {
            byNumber.insert(m.captured(1), all.size());
            all.append(Toplevel{});
        } else if (const QRegularExpressionMatch m = titled.match(line); m.hasMatch()) {
            if (byNumber.contains(m.captured(1)))
                all[byNumber.value(m.captured(1))].title = m.captured(2);
        } else if (const QRegularExpressionMatch m = parented.match(line); m.hasMatch()) {
            if (byNumber.contains(m.captured(1)) && byNumber.contains(m.captured(2))) {
                Toplevel& child = all[byNumber.value(m.captured(1))];
                child.hasParent = true;
                child.parentTitle = all.at(byNumber.value(m.captured(2))).title;
            }
        }
    }
    return all;
}

// What a run printed on standard error besides the WAYLAND_DEBUG log, whose
// lines start with a time stamp in brackets.
QStringList otherThanProtocol(const QString& err)
{
    static const QRegularExpression protocol(u"^\\[\\s*\\d+\\.\\d+\\]"_s);
    QStringList other;
    for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts)) {
        if (!protocol.match(line).hasMatch())
            other.append(line);
    }
    return other;
}

} // namespace

// The program as a native client of a real Wayland compositor, weston.
class TestWeston final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void modalWindowsAreKeptAboveTheirOpeners();
    void compositorCloseOfTheMainMenuEndsTheProgram();

private:
    PrivateXServer m_xserver;
    PrivateWeston m_weston;
};

void TestWeston::initTestCase()
{
    QVERIFY2(m_xserver.start(), "Xvfb does not start");
    QString log;
    QVERIFY2(m_weston.start(m_xserver, &log), qPrintable(u"weston does not start:\n"_s + log));
}

// A compositor keeps a window above another only when the client names that
// one its parent: the viewer, opened from the main menu, names the main menu,
// and the dictionary, opened from the viewer, the viewer. Nothing but the
// protocol log reaches standard error.
void TestWeston::modalWindowsAreKeptAboveTheirOpeners()
{
    QProcessEnvironment env = m_weston.clientEnvironment();
    env.insert(u"WAYLAND_DEBUG"_s, u"client"_s);
    const Run run = runDriver(env, u"sections"_s);
    // What is not protocol tells why, and the last of it how far it went.
    QVERIFY2(run.finished, qPrintable(run.how + u'\n' + run.out + otherThanProtocol(run.err).join(u'\n') + u'\n'
                                      + run.err.right(2000)));
    QCOMPARE(run.out, u"Form3 shown\nDictionary shown\nended 0\n"_s);
    QCOMPARE(otherThanProtocol(run.err), QStringList());
    QCOMPARE(run.exitCode, 0);

    QHash<QString, Toplevel> byTitle;
    for (const Toplevel& toplevel : toplevels(run.err))
        byTitle.insert(toplevel.title, toplevel);
    QVERIFY2(byTitle.contains(u"    Морфеон"_s) && byTitle.contains(u"Препараты"_s)
                 && byTitle.contains(u"Словарь терминов"_s),
             qPrintable(QStringList(byTitle.keys()).join(u", "_s)));
    QVERIFY(!byTitle.value(u"    Морфеон"_s).hasParent);
    QCOMPARE(byTitle.value(u"Препараты"_s).parentTitle, u"    Морфеон"_s);
    QCOMPARE(byTitle.value(u"Словарь терминов"_s).parentTitle, u"Препараты"_s);
}

// Closed by the compositor, the main menu ends the program at once: no
// closing screen, no window left, a clean exit and nothing on standard error.
void TestWeston::compositorCloseOfTheMainMenuEndsTheProgram()
{
    const Run run = runDriver(m_weston.clientEnvironment(), u"close"_s);
    QVERIFY2(run.finished, qPrintable(run.how + u'\n' + run.out + run.err));
    QCOMPARE(run.out, u"ended 0\n"_s);
    // What is said there tells why the exit code would not be 0.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
}

QTEST_GUILESS_MAIN(TestWeston)
#include "tst_weston.moc"
