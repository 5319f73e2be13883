/*
 * Draws a line by filling the widget's whole area, so the geometry set in the constructor decides
 * its length.
 */
#include "ruleline.h"

#include "accessibility.h"

#include <QPainter>

RuleLine::RuleLine(int x1, int x2, int y, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only drawing: nothing a screen reader should stop at.
    accessibility::markDecorative(this);
    // Both end points are covered: x1 = 10 and x2 = 14 give 5 pixels.
    setGeometry(x1, y, x2 - x1 + 1, 1);
}

RuleLine::~RuleLine() = default;

QColor RuleLine::colour() const
{
    return m_colour;
}

void RuleLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_colour);
}
