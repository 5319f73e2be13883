#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>

#include <initializer_list>

// An icon for the sizes its sixteen-colour pixel drawing does not cover: flat
// shapes in the same palette with black outlines, in design units of 32 to
// the icon's side. Each size is drawn afresh, with straight edges and
// outlines snapped to that size's pixel grid, so no size is a scaled copy of
// another.
class FlatDrawing
{
public:
    // The outline's width in design units; at least one pixel at any size.
    static constexpr qreal Outline = 0.8;

    QImage render(int size) const;
    // The same shapes as an SVG document, for a scalable icon.
    QByteArray svg() const;

protected:
    FlatDrawing() = default;

    // strokeWidth in design units; snap: straight edges placed on whole pixels.
    void add(const QPainterPath &path, QColor fill, QColor stroke = {}, qreal strokeWidth = 0, bool snap = true);

private:
    struct Shape
    {
        QPainterPath path;         // in design units
        QColor fill;               // invalid: not filled
        QColor stroke;             // invalid: not outlined
        qreal strokeWidth = 0;     // design units
        bool snap = true;
    };

    QList<Shape> m_shapes;
};

// Building blocks for the drawings, in design units.
namespace flat {

QColor colour(char name); // a palette colour by its pixel-drawing character
QPainterPath polygon(std::initializer_list<QPointF> points);
QPainterPath rect(qreal x0, qreal y0, qreal x1, qreal y1);
QPainterPath roundedRect(qreal x0, qreal y0, qreal x1, qreal y1, qreal radius);
QPainterPath segment(QPointF from, QPointF to);

} // namespace flat
