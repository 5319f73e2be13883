#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// An X server of the test's own, on a display it picks free, for tests that
// watch the program on a real one. It ends with the object.
class PrivateXServer
{
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    ~PrivateXServer()
    {
        if (m_manager.state() != QProcess::NotRunning) {
            m_manager.terminate();
            m_manager.waitForFinished();
        }
        m_process.terminate();
        m_process.waitForFinished();
    }

    // Starts Xvfb and waits until it names its display; false if it does not.
    bool start()
    {
        using namespace Qt::StringLiterals;
        // -displayfd picks a free display and writes its number.
        m_process.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s,
                                    u"1024x768x24"_s});
        if (!m_process.waitForStarted())
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(20000))
                return false;
        }
        m_display = u":"_s + QString::fromLatin1(m_process.readLine()).trimmed();
        return true;
    }

    // Starts openbox on the server, after start(), and waits until it manages
    // the screen: it frames, places, minimises and activates the windows from
    // then on. False if it does not start.
    bool startWindowManager()
    {
        using namespace Qt::StringLiterals;
        m_manager.setProcessEnvironment(environment());
        m_manager.setStandardErrorFile(QProcess::nullDevice());
        // Openbox runs the start-up command once it has taken over the screen.
        m_manager.start(u"openbox"_s, {u"--sm-disable"_s, u"--startup"_s, u"echo window-manager-ready"_s});
        if (!m_manager.waitForStarted())
            return false;
        QByteArray said;
        while (!said.contains("window-manager-ready")) {
            if (!m_manager.waitForReadyRead(20000))
                return false;
            said += m_manager.readAllStandardOutput();
        }
        return true;
    }

    // This process's environment, with the program sent to this server over
    // X11 whatever the session around the test is.
    QProcessEnvironment environment() const
    {
        using namespace Qt::StringLiterals;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DISPLAY"_s, m_display);
        env.remove(u"WAYLAND_DISPLAY"_s);
        return env;
    }

private:
    QProcess m_process;
    QProcess m_manager;
    QString m_display;
};
