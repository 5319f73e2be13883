#pragma once

#include <QColor>

class QPainter;
class QRect;

// The dotted rectangle that shows which control takes the keys: every other
// pixel of the outline of r, drawn inside the control's face. On a face of one
// colour the dots are black or white, whichever stands out; over a picture,
// where no single colour stands out everywhere (face invalid), black and white
// dots alternate, so the rectangle shows on any colour.
void drawFocusRect(QPainter& painter, const QRect& r, const QColor& face = QColor());

// The same mark drawn point by point with the pen, in the painter's own
// coordinates: what drawFocusRect() draws for a painter that rotates, shears
// or mirrors, and pixel for pixel what it draws for any other.
void drawFocusRectByPoints(QPainter& painter, const QRect& r, const QColor& face = QColor());
