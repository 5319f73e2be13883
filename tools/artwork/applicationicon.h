#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>

// The application icon for the sizes the sixteen-colour pixel drawings do not
// cover (24 px and up, and the scalable file): the same folder, sheet of paper
// and pointing hand, as flat shapes in the same palette with black outlines.
// Each size is drawn afresh, with straight edges and outlines snapped to that
// size's pixel grid, so no size is a scaled copy of another.
class ApplicationIcon
{
public:
    ApplicationIcon();

    QImage render(int size) const;
    // The same shapes as an SVG document, for the scalable icon.
    QByteArray svg() const;

private:
    struct Shape
    {
        QPainterPath path;         // in design units, 32 to the icon's side
        QColor fill;               // invalid: not filled
        QColor stroke;             // invalid: not outlined
        qreal strokeWidth = 0;     // design units
        bool snap = true;          // straight edges, placed on whole pixels
    };

    void add(const QPainterPath &path, QColor fill, QColor stroke = {}, qreal strokeWidth = 0, bool snap = true);
    void outlinedHand();

    QList<Shape> m_shapes;
};

// An ICO file holding every image given, each stored as PNG (Windows Vista and
// later read PNG entries at every size); Qt's own ICO writer stores one image.
QByteArray icoFile(const QList<QImage> &images);
