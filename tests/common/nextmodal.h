#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Checks the next modal window with inspect and closes it. Polls briefly, so
// a window that never opens fails the test instead of leaving it waiting.
//
// Keep the object on the test's stack: its timer goes with it when the test
// ends, also by a failed check, so an inspector holding the test's locals can
// never run against a window a later test opens.
class NextModal final
{
public:
    explicit NextModal(std::function<void(QWidget*)> inspect)
        : m_inspect(std::move(inspect))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }

    NextModal(const NextModal&) = delete;
    NextModal& operator=(const NextModal&) = delete;

private:
    static constexpr int MaxTries = 300;

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++m_tries < MaxTries)
            return;
        m_timer.stop();
        if (modal) {
            m_inspect(modal);
            modal->close();
        }
    }

    std::function<void(QWidget*)> m_inspect;
    QTimer m_timer;
    int m_tries = 0;
};
