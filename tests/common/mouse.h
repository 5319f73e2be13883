#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// Sends a mouse event with an exact set of held buttons, which QTest's own
// helpers do not let a test choose for a move.
namespace testmouse {

inline void send(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

inline void press(QWidget* target, QPointF pos, Qt::MouseButton button, Qt::MouseButtons alsoHeld = {})
{
    send(target, QEvent::MouseButtonPress, pos, button, alsoHeld | button);
}

inline void move(QWidget* target, QPointF pos, Qt::MouseButtons held)
{
    send(target, QEvent::MouseMove, pos, Qt::NoButton, held);
}

} // namespace testmouse
