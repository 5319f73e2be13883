#include "applicationicon.h"

#include "pixelcanvas.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal Side = 32;       // design units across the icon
constexpr qreal Outline = 0.8;   // design units; at least one pixel at any size

QColor colour(char name)
{
    return QColor::fromRgba(PixelCanvas::rgb(name));
}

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

QString number(qreal value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

ApplicationIcon::ApplicationIcon()
{
    const QColor black = colour('k');

    // Back of the folder with its tab; its olive reads as the inside.
    add(polygon({{1.5, 28.5}, {1.5, 8}, {3, 6.5}, {10, 6.5}, {11.5, 8.5}, {26.5, 8.5}, {26.5, 28.5}}),
        colour('o'), black, Outline);

    // The sheet of paper standing in the folder, its corner folded over.
    add(polygon({{6.5, 2.5}, {18.5, 2.5}, {21.5, 5.5}, {21.5, 20}, {6.5, 20}}), colour('w'), black, Outline);
    add(polygon({{18.5, 2.5}, {18.5, 5.5}, {21.5, 5.5}}), colour('s'), black, Outline);
    for (const auto &[y, end] : {std::pair{8.5, 15.5}, {10.5, 19}, {12.5, 17.5}})
        add(rect(8.5, y - 0.5, end, y + 0.5), colour('n'));

    // Front flap over the sheet: lit along its top, shaded right and below.
    const QPainterPath flap = rect(1.5, 13.5, 26.5, 28.5);
    add(flap, colour('y'));
    add(rect(1.5, 13.5, 26.5, 15), colour('w'));
    add(rect(24.5, 15, 26.5, 28.5), colour('o'));
    add(rect(1.5, 26.5, 26.5, 28.5), colour('o'));
    add(flap, {}, black, Outline);

    outlinedHand();
}

void ApplicationIcon::outlinedHand()
{
    // The pointing hand, in front of everything: one outline around the
    // fingers, thumb and palm together, drawn as each part's doubled stroke
    // under all the parts' fills, so only the outer half shows.
    QTransform thumbTurn;
    thumbTurn.translate(20.5, 24).rotate(-35).translate(-20.5, -24);
    const QList<QPainterPath> parts = {
        roundedRect(19.5, 12.5, 22.5, 25, 1.5),    // index finger
        roundedRect(22.5, 18.5, 25.5, 25, 1.5),    // middle finger
        roundedRect(25.5, 19.5, 28.5, 25, 1.5),    // ring finger
        roundedRect(28.5, 21, 30.5, 26, 1),        // little finger
        thumbTurn.map(roundedRect(15.5, 22.5, 21.5, 25.5, 1.5)),
        roundedRect(19.5, 22.5, 30.5, 30.5, 3),    // palm
    };
    for (const QPainterPath &part : parts)
        add(part, {}, colour('k'), 2 * Outline, false);
    for (const QPainterPath &part : parts)
        add(part, colour('w'), {}, 0, false);

    add(roundedRect(28, 25, 30.5, 30.5, 1.5), colour('s'), {}, 0, false);
    add(segment({22.5, 20}, {22.5, 24}), {}, colour('k'), Outline);
    add(segment({25.5, 21}, {25.5, 24}), {}, colour('k'), Outline);
    add(segment({28.5, 22.5}, {28.5, 24.5}), {}, colour('k'), Outline);
}

void ApplicationIcon::add(const QPainterPath &path, QColor fill, QColor stroke, qreal strokeWidth, bool snap)
{
    m_shapes.append({path, fill, stroke, strokeWidth, snap});
}

QImage ApplicationIcon::render(int size) const
{
    const qreal scale = size / Side;
    // Outlines are whole pixels at every size, thicker ones a whole multiple.
    const qreal outlinePixels = std::max<qreal>(1, std::round(Outline * scale));

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shape &shape : m_shapes) {
        const qreal width = shape.stroke.isValid() ? outlinePixels * shape.strokeWidth / Outline : 0;
        // A straight edge falls on the pixel grid: a filled edge on a pixel
        // boundary, a stroke's centre where the stroke covers whole pixels.
        const auto place = [&](qreal v) {
            const qreal scaled = v * scale;
            return shape.snap ? std::round(scaled - width / 2) + width / 2 : scaled;
        };
        QPainterPath path = shape.path;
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

QByteArray ApplicationIcon::svg() const
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 %1 %1\">\n")
                      .arg(number(Side));
    for (const Shape &shape : m_shapes) {
        QString d;
        QPointF start;
        QPointF last;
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

QByteArray icoFile(const QList<QImage> &images)
{
    QList<QByteArray> pngs;
    for (const QImage &image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        pngs.append(png);
    }

    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());   // reserved, type icon, count
    quint32 offset = 6 + 16 * images.size();
    for (int i = 0; i < images.size(); ++i) {
        // A side of 256 is written as 0.
        out << quint8(images[i].width() & 0xff) << quint8(images[i].height() & 0xff)
            << quint8(0) << quint8(0) << quint16(1) << quint16(32)
            << quint32(pngs[i].size()) << offset;
        offset += pngs[i].size();
    }
    for (const QByteArray &png : pngs)
        out.writeRawData(png.constData(), png.size());
    return ico;
}
