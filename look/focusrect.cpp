#include "focusrect.h"

#include <QPainter>
#include <QPolygon>
#include <QRect>

void drawFocusRect(QPainter& painter, const QRect& r, const QColor& face)
{
    if (r.width() < 1 || r.height() < 1)
        return;

    // The outline walked once round, clockwise from the top-left corner, so
    // the dots keep their rhythm round the corners.
    QPolygon on;
    QPolygon off;
    int step = 0;
    auto visit = [&](int x, int y) { (step++ % 2 == 0 ? on : off) << QPoint(x, y); };
    for (int x = r.left(); x <= r.right(); ++x)
        visit(x, r.top());
    for (int y = r.top() + 1; y <= r.bottom(); ++y)
        visit(r.right(), y);
    if (r.height() > 1)
        for (int x = r.right() - 1; x >= r.left(); --x)
            visit(x, r.bottom());
    if (r.width() > 1)
        for (int y = r.bottom() - 1; y > r.top(); --y)
            visit(r.left(), y);

    const bool overPicture = !face.isValid();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(overPicture || qGray(face.rgb()) >= 128 ? QColor(Qt::black) : QColor(Qt::white));
    painter.drawPoints(on);
    if (overPicture) {
        painter.setPen(Qt::white);
        painter.drawPoints(off);
    }
    painter.restore();
}
