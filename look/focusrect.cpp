#include "focusrect.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The device pixels, first to last, that the logical pixel v covers along an
// axis the painter maps as scale * v + offset: those whose centres fall in
// the square a one-pixel pen draws round a point, as the painter fills it.
std::pair<int, int> deviceSpan(int v, double scale, double offset)
{
    const double from = scale * v + offset - scale / 2;
    return {static_cast<int>(std::floor(from - 0.5)) + 1, static_cast<int>(std::floor(from + scale - 0.5))};
}

// The colour of the dots that are on, and of those that are off (clear on a
// plain face), for a face as drawFocusRect() takes it.
std::pair<QRgb, QRgb> dotColours(const QColor& face)
{
    const bool overPicture = !face.isValid();
    const QRgb on = overPicture || qGray(face.rgb()) >= 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    const QRgb off = overPicture ? qRgb(255, 255, 255) : 0;
    return {on, off};
}

} // namespace

void drawFocusRect(QPainter& painter, const QRect& r, const QColor& face)
{
    if (r.width() < 1 || r.height() < 1)
        return;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0) {
        drawFocusRectByPoints(painter, r, face);
        return;
    }

    // Named apart, not bound as a pair: the lambdas below take them.
    const std::pair<QRgb, QRgb> colours = dotColours(face);
    const QRgb on = colours.first;
    const QRgb off = colours.second;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Four dotted lines in device pixels, each one image: every dot covers
    // the device pixels a one-pixel point covers, at any scale. The outline
    // is walked once round, clockwise from the top-left corner, so the dots
    // keep their rhythm round the corners: step counts the pixels walked.
    const auto xSpan = [&](int x) { return deviceSpan(x, toDevice.m11(), toDevice.dx()); };
    const auto ySpan = [&](int y) { return deviceSpan(y, toDevice.m22(), toDevice.dy()); };
    QImage lines[4];
    QPoint corners[4];
    // A line of dots from first to last (direction 1 or -1 between them),
    // step the count of its first dot; along x at y when across, else along
    // y at x.
    const auto dotted = [&](QImage& line, QPoint& corner, bool across, int first, int last, int direction, int at,
                            int step) {
        const auto along = [&](int v) { return across ? xSpan(v) : ySpan(v); };
        const int start = along(std::min(first, last)).first;
        const int end = along(std::max(first, last)).second;
        const std::pair<int, int> thickness = across ? ySpan(at) : xSpan(at);
        if (end < start || thickness.second < thickness.first)
            return;
        const int length = end - start + 1;
        const int breadth = thickness.second - thickness.first + 1;
        line = QImage(across ? length : breadth, across ? breadth : length, QImage::Format_ARGB32_Premultiplied);
        corner = across ? QPoint(start, thickness.first) : QPoint(thickness.first, start);
        for (int v = first, k = step; v != last + direction; v += direction, ++k) {
            const QRgb colour = k % 2 == 0 ? on : off;
            const auto [from, to] = along(v);
            for (int d = from; d <= to; ++d) {
                if (across) {
                    for (int row = 0; row < breadth; ++row)
                        reinterpret_cast<QRgb*>(line.scanLine(row))[d - start] = colour;
                } else {
                    auto* pixels = reinterpret_cast<QRgb*>(line.scanLine(d - start));
                    std::fill(pixels, pixels + breadth, colour);
                }
            }
        }
    };
    const int w = r.width() - 1;
    const int h = r.height() - 1;
    dotted(lines[0], corners[0], true, r.left(), r.right(), 1, r.top(), 0);
    if (h > 0)
        dotted(lines[1], corners[1], false, r.top() + 1, r.bottom(), 1, r.right(), w + 1);
    if (h > 0 && w > 0)
        dotted(lines[2], corners[2], true, r.right() - 1, r.left(), -1, r.bottom(), w + h + 1);
    if (w > 0 && h > 1)
        dotted(lines[3], corners[3], false, r.bottom() - 1, r.top() + 1, -1, r.left(), 2 * w + h + 1);

    // Drawn one to one onto the device; where a dot is off on a plain face
    // the line is clear, and what lies under it stays.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (int i = 0; i < 4; ++i)
        if (!lines[i].isNull())
            painter.drawImage(corners[i], lines[i]);
    painter.restore();
}

void drawFocusRectByPoints(QPainter& painter, const QRect& r, const QColor& face)
{
    if (r.width() < 1 || r.height() < 1)
        return;
    const auto [on, off] = dotColours(face);
    // The outline walked once round, clockwise from the top-left corner,
    // every other pixel a point of the pen.
    QPolygon dots[2];
    int step = 0;
    auto visit = [&](int x, int y) { dots[step++ % 2] << QPoint(x, y); };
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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor::fromRgba(on));
    painter.drawPoints(dots[0]);
    if (qAlpha(off) != 0) {
        painter.setPen(QColor::fromRgba(off));
        painter.drawPoints(dots[1]);
    }
    painter.restore();
}
