/*
 * Draws a one-pixel frame, optionally filled, over its whole area and lets mouse events through to
 * what lies beneath.
 */
#include "outlinerect.h"

#include <QPainter>

OutlineRect::OutlineRect(const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

OutlineRect::~OutlineRect() = default;

QColor OutlineRect::colour() const
{
    return m_colour;
}

void OutlineRect::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

bool OutlineRect::isFilled() const
{
    return m_filled;
}

void OutlineRect::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_filled)
        p.fillRect(rect(), m_colour);
    p.setPen(m_colour);
    p.setBrush(Qt::NoBrush);
    // A pen's rectangle reaches one pixel past its size, so a width of 100 needs 99.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
