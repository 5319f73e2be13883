/*
 * Draws a rectangle in one colour over the widget's whole area, reading the fill flag afresh at
 * each paint.
 */
#include "outlinerect.h"

#include "accessibility.h"

#include "pixellines.h"

#include <QPainter>

OutlineRect::OutlineRect(const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only drawing: nothing a screen reader should stop at.
    accessibility::markDecorative(this);
}

OutlineRect::~OutlineRect() = default;

QColor OutlineRect::colour() const
{
    return m_colour;
}

void OutlineRect::setFilled(bool filled)
{
    m_filled = filled;
    // Painting alone reads the flag, so without a repaint the old look would stay on screen.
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
    pixellines::outline(p, rect(), m_colour);
}
