#include "modalactivation.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void ModalActivation::install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<ModalActivation*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ModalActivation(app));
}

ModalActivation::ModalActivation(QObject* parent)
    : QObject(parent)
{
}

ModalActivation::~ModalActivation() = default;

bool ModalActivation::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;

    if (type == QEvent::Show) {
        // The new window is not active yet: the active one is its opener.
        QWidget* active = QApplication::activeWindow();
        if (window->isModal() && active != window)
            m_openers.insert(window, active);
        return false;
    }

    const auto found = m_openers.constFind(window);
    if (found == m_openers.constEnd())
        return false;
    const QPointer<QWidget> opener = found.value();
    m_openers.erase(found);
    // Qt has taken the keys from the window by now. Where the window system
    // has given them to another window, it knows best.
    if (QApplication::activeWindow() && QApplication::activeWindow() != window)
        return false;
    QWidget* next = QApplication::activeModalWidget();
    if (!next || next == window)
        next = opener;
    if (next && next != window && next->isVisible())
        next->activateWindow();
    return false;
}
