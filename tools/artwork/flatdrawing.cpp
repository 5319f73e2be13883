/*
 * Collects filled and stroked paths in a list and turns that list into either a bitmap or an SVG
 * text. add() stores a shape untouched, and both outputs walk the list from first to last, so a
 * later shape covers an earlier one. render() does its rounding on copies of the paths, which lets
 * one drawing serve many sizes, while svg() writes the design coordinates as they are.
 */
#include "flatdrawing.h"

#include "pixelcanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal Side = 32; // design units across the icon

// At most six significant digits and no trailing zeros: 12.80 is written as 12.8.
QString number(qreal value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

namespace flat {

QColor colour(char name)
{
    return QColor::fromRgba(PixelCanvas::rgb(name));
}

// addPolygon() leaves the outline open; closeSubpath() adds the edge back to the first point, so a
// stroke has no gap and svg() finds the end where it began.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

QPainterPath rect(qreal x0, qreal y0, qreal x1, qreal y1)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    return path;
}

QPainterPath roundedRect(qreal x0, qreal y0, qreal x1, qreal y1, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), radius, radius);
    return path;
}

QPainterPath segment(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

} // namespace flat

void FlatDrawing::add(const QPainterPath &path, QColor fill, QColor stroke, qreal strokeWidth, bool snap)
{
    m_shapes.append({path, fill, stroke, strokeWidth, snap});
}

QImage FlatDrawing::render(int size) const
{
    const qreal scale = size / Side;
    // Outlines are whole pixels at every size, thicker ones a whole multiple.
    const qreal outlinePixels = std::max<qreal>(1, std::round(Outline * scale));

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shape &shape : m_shapes) {
        // Widths keep their ratio to the whole-pixel outline: at size 64 the outline is round(1.6)
        // = 2 pixels, and a stroke of 1.6 units becomes 4.
        const qreal width = shape.stroke.isValid() ? outlinePixels * shape.strokeWidth / Outline : 0;
        // A straight edge falls on the pixel grid: a filled edge on a pixel
        // boundary, a stroke's centre where the stroke covers whole pixels.
        const auto place = [&](qreal v) {
            const qreal scaled = v * scale;
            return shape.snap ? std::round(scaled - width / 2) + width / 2 : scaled;
        };
        QPainterPath path = shape.path;
        // Control points of curves are moved as well. When snapping with a 1-pixel stroke, 10 at
        // scale 1 goes to round(9.5) + 0.5 = 10.5, the middle of a pixel; without a stroke it
        // stays 10.
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            path.setElementPositionAt(i, place(e.x), place(e.y));
        }
        painter.setPen(shape.stroke.isValid()
                           ? QPen(shape.stroke, width, Qt::SolidLine, Qt::FlatCap, shape.snap ? Qt::MiterJoin : Qt::RoundJoin)
                           : QPen(Qt::NoPen));
        painter.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
        painter.drawPath(path);
    }
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray FlatDrawing::svg() const
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 %1 %1\">\n")
                      .arg(number(Side));
    for (const Shape &shape : m_shapes) {
        QString d;
        QPointF start;
        QPointF last;
        // Ends a subpath with Z only if it came back to its start, so a segment() stays open. It
        // runs at each new move and once after the loop, for the last subpath.
        const auto closeIfBack = [&] {
            if (!d.isEmpty() && last == start)
                d += QLatin1Char('Z');
        };
        for (int i = 0; i < shape.path.elementCount(); ++i) {
            const QPainterPath::Element e = shape.path.elementAt(i);
            const QString point = number(e.x) + QLatin1Char(' ') + number(e.y);
            if (e.isMoveTo()) {
                closeIfBack();
                d += QStringLiteral("M") + point;
                start = e;
            } else if (e.isLineTo()) {
                d += QStringLiteral("L") + point;
            } else if (e.isCurveTo()) {
                d += QStringLiteral("C") + point;
            } else {
                // A cubic curve is one curve element and two data elements; the data points follow
                // the C as its second and third pairs.
                d += QLatin1Char(' ') + point;
            }
            last = e;
        }
        closeIfBack();
        out += QStringLiteral("  <path d=\"%1\" fill=\"%2\"").arg(d, shape.fill.isValid() ? shape.fill.name() : QStringLiteral("none"));
        if (shape.stroke.isValid())
            out += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"%3\"")
                       .arg(shape.stroke.name(), number(shape.strokeWidth),
                            shape.snap ? QStringLiteral("miter") : QStringLiteral("round"));
        out += QStringLiteral("/>\n");
    }
    out += QStringLiteral("</svg>\n");
    return out.toUtf8();
}
