#include "applicationicon.h"

#include <QBuffer>
#include <QDataStream>
#include <QTransform>

using namespace flat;

namespace {

constexpr qreal Outline = FlatDrawing::Outline;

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
