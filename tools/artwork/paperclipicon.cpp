#include "paperclipicon.h"

using namespace flat;

namespace {

// The wire's centre line: the inner leg down, round to the middle leg, up
// and over the top, down the outer leg and round the bottom to the last leg.
QPainterPath wire()
{
    QPainterPath path(QPointF(10, 6));
    path.lineTo(10, 14.5);
    path.arcTo(QRectF(8.5, 13, 3, 3), 180, 180);
    path.lineTo(13, 4);
    path.arcTo(QRectF(7, 1, 6, 6), 0, 180);
    path.lineTo(7, 16.5);
    path.arcTo(QRectF(7, 12, 9, 9), 180, 180);
    path.lineTo(16, 4);
    return path;
}

} // namespace

PaperClipIcon::PaperClipIcon()
{
    const QColor black = colour('k');

    // The sheet, its corner cut off, over a shadow of its own shape.
    const QPainterPath sheet = polygon({{5.5, 5.5}, {21.5, 5.5}, {25.5, 9.5}, {25.5, 28.5}, {5.5, 28.5}});
    add(sheet.translated(2, 2), colour('G'));
    add(sheet, colour('w'), black, Outline);
    add(polygon({{21.5, 5.5}, {21.5, 9.5}, {25.5, 9.5}}), colour('s'), black, Outline);

    // Lines of text to the right of the clip, and a heading under it.
    for (int y = 12; y <= 24; y += 3)
        add(rect(14, y, y % 2 ? 23 : 21, y + 1), colour('G'));
    add(rect(8, 9, 20, 10), colour('n'));

    // The wire: a black edge round a grey core.
    add(wire(), {}, black, 2 * Outline, false);
    add(wire(), {}, colour('G'), Outline, false);
}
