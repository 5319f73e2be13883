/*
 * Each line is a filled rectangle one pixel thick, and an outline is four such lines.
 */
#include "pixellines.h"

#include <QPainter>

#include <algorithm>

namespace pixellines {

void horizontal(QPainter& p, int x1, int x2, int y, const QColor& colour)
{
    // Ordered ends keep the rectangle valid: from 5 to 2 fills pixels 2 to 5.
    p.fillRect(QRect(QPoint(std::min(x1, x2), y), QPoint(std::max(x1, x2), y)), colour);
}

void vertical(QPainter& p, int x, int y1, int y2, const QColor& colour)
{
    p.fillRect(QRect(QPoint(x, std::min(y1, y2)), QPoint(x, std::max(y1, y2))), colour);
}

void outline(QPainter& p, const QRect& box, const QColor& colour)
{
    // An empty box has right = left - 1, which the end ordering would turn into visible pixels.
    if (box.isEmpty())
        return;
    horizontal(p, box.left(), box.right(), box.top(), colour);
    horizontal(p, box.left(), box.right(), box.bottom(), colour);
    vertical(p, box.left(), box.top(), box.bottom(), colour);
    vertical(p, box.right(), box.top(), box.bottom(), colour);
}

} // namespace pixellines
