#include "linklabel.h"

#include "focusrect.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

LinkLabel::LinkLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::TabFocus);
}

LinkLabel::~LinkLabel() = default;

QRect LinkLabel::focusMarkRect() const
{
    const QRect room = contentsRect();
    const QRect text = style()->itemTextRect(fontMetrics(), room, int(alignment()), true, this->text());
    // One pixel clear of the letters where the label has the room.
    return text.adjusted(-1, -1, 1, 1).intersected(rect());
}

void LinkLabel::focusOutEvent(QFocusEvent* event)
{
    m_spacePressed = false;
    QLabel::focusOutEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        // Holding the key down opens the site once.
        if (!event->isAutoRepeat())
            Q_EMIT clicked();
        return;
    }
    if (plain && key == Qt::Key_Space) {
        event->accept();
        if (!event->isAutoRepeat())
            m_spacePressed = true;
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        const bool click = m_spacePressed;
        m_spacePressed = false;
        if (click)
            Q_EMIT clicked();
        return;
    }
    QLabel::keyReleaseEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The window system reports the second press of a double click as a
    // press and then as a double click; the click was the first one.
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Pressing, moving off and releasing elsewhere is not a click.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    // The label has no face of its own: the mark stands out from the window's.
    drawFocusRect(p, focusMarkRect(), palette().color(QPalette::Window));
}
