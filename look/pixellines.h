#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// Lines one pixel wide, as the layouts' frames, bevels and outlines are,
// drawn by filling whole pixels rather than with a pen. A pen's line is
// centred on the pixel's edge: on a scaled screen half of a top or left line
// falls outside the widget, and at a scale of 1.5 it can vanish. Filled, a
// line covers its whole pixel at any scale, and at a scale of 1 exactly the
// pixels a pen covers.
namespace pixellines {

// From (x1, y) to (x2, y), both ends included.
void horizontal(QPainter& p, int x1, int x2, int y, const QColor& colour);
// From (x, y1) to (x, y2), both ends included.
void vertical(QPainter& p, int x, int y1, int y2, const QColor& colour);
// The outermost pixels of box.
void outline(QPainter& p, const QRect& box, const QColor& colour);

} // namespace pixellines
