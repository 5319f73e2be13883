#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Checks the next modal window (or popup menu) with inspect and closes it,
// unless inspect has closed it already (with the key or button the test is
// about). Polls briefly, so a window that never opens fails the test instead
// of leaving it waiting.
//
// "Next" is one that opens after this object: a modal window that was open
// already is passed over, so a NextModal made inside another one's inspect
// waits for the window opened over that one.
//
// Keep the object on the test's stack: its timer goes with it when the test
// ends, also by a failed check, so an inspector holding the test's locals can
// never run against a window a later test opens.
class NextModal final
{
public:
    // A popup menu's exec() blocks the test as a modal window's does.
    enum class Kind { Window, Popup };

    explicit NextModal(std::function<void(QWidget*)> inspect, Kind kind = Kind::Window)
        : m_inspect(std::move(inspect))
        , m_kind(kind)
        , m_before(current())
    {
        // The first look comes as soon as the event loop runs, before the
        // window system has moved or resized the window; then every 10 ms.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }

    NextModal(const NextModal&) = delete;
    NextModal& operator=(const NextModal&) = delete;

private:
    static constexpr int MaxTries = 300;

    QWidget* current() const
    {
        return m_kind == Kind::Popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    }

    void poll()
    {
        QWidget* found = current();
        if (found == m_before)
            found = nullptr;
        if (!found && ++m_tries < MaxTries) {
            m_timer.setInterval(10);
            return;
        }
        m_timer.stop();
        if (!found)
            return;
        // The inspector may have closed the window itself, and one deleted on
        // close is gone if the inspector waited for anything after that.
        const QPointer<QWidget> window = found;
        m_inspect(found);
        if (window && window->isVisible())
            window->close();
    }

    std::function<void(QWidget*)> m_inspect;
    const Kind m_kind;
    const QPointer<QWidget> m_before;
    QTimer m_timer;
    int m_tries = 0;
};
