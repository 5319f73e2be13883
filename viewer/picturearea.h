#pragma once

#include "imageelement.h"
#include "keyrow.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

// The picture box that holds an image element: it paints its background and
// the part of the element's picture that falls inside it, and takes the mouse
// for the element. A press on the element sets the four-headed pointer, a left
// press records the press point, a right press asks for the popup menu; a move
// with the left button alone drags the picture.
//
// Painting samples only the visible part of the picture, so it costs the same
// at any zoom; the drawing itself is PictureRenderer's. What it samples is
// kept here, in a window a little larger than the view: a repaint of an
// unchanged view copies the kept pixels, and a drag slides the window along,
// copying what it still holds and sampling only the strip that comes into
// view. After a zoom only the view is sampled, so that the step shows at
// once; the margin around it when a drag first needs it. The kept pixels
// stay within about one view's worth, at any zoom.
class PictureArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureArea)

public:
    // geometry: the area in its window, element: the element's layout inside
    // the area, both in twips. press is where left presses are recorded; it
    // may outlive the area.
    PictureArea(const QRectF& geometry, const QRectF& element, PressPoint& press, QWidget* parent = nullptr);
    ~PictureArea() override;

    ImageElement* element() const;

    // The area's size in twips, as laid out; nothing changes it.
    double widthTwips() const;
    double heightTwips() const;

    QColor background() const;
    void setBackground(const QColor& colour);

    // The specimen shown, which a screen reader hears with the zoom,
    // "Аденокарцинома желудка, 110 %", ahead of the description its window
    // gives the area; the name its window gives stays. Until a specimen is
    // set the description is the window's alone.
    void setSpecimen(const QString& name);
    // The zoom of the picture, as a percentage of its natural size.
    int zoomPercent() const;

    // Its keys and mouse actions, for the keys panel of its window.
    static QList<KeyRow> keyRows();

    // How many device pixels of sampled picture the area keeps for repaints.
    qsizetype cachedPixelCount() const;

Q_SIGNALS:
    // A right press on the element: its window shows the popup menu at
    // globalPos, and returns once the menu has closed.
    void menuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The sampled picture kept between paints, with what it was sampled from.
    struct Rendered
    {
        QImage pixels;      // device pixels of the area, background included
        QRect region;       // where pixels lies, in device pixels of the area
        QRect valid;        // the part of region sampled so far
        qint64 pictureKey = 0;
        QSizeF elementSize; // pixels; the size fixes the scale
        QPointF origin;     // the element's corner, in device pixels
        qreal devicePixelRatio = 0;
        QRgb background = 0;
    };

    // The background and the picture, the whole area; the focus mark goes on top.
    void paintPicture(QPainter& p);
    void paintFromCache(QPainter& p, const QImage& picture, const QRectF& element, const QRectF& visible);
    // Samples what of the kept window is left out so far, where it lies now.
    void sampleAroundValid(const QImage& picture, const QRectF& element, qreal ratio);
    // Moves the kept window, all of it sampled, to its new place at to, in
    // device pixels of the area, sampling what comes into it.
    void slideWindow(const QPoint& to, const QImage& picture, const QRectF& element, qreal ratio);

    QPointF toElement(const QPointF& pixels) const;
    bool isOverElement(const QPointF& elementTwips) const;
    void showElementPointer();
    void showPointer(Qt::CursorShape shape);
    bool runKey(const QKeyEvent& event);
    // The spoken specimen and zoom, after a new specimen or zoom.
    void tellSpecimen();

    ImageElement* m_element;
    PressPoint& m_press;
    QSizeF m_twipsSize;
    QColor m_background = Qt::white;
    // The pointer shape the element shows once the mouse has been over it.
    Qt::CursorShape m_elementPointer = Qt::ArrowCursor;
    // A press on the element keeps the moves coming to it until release, or
    // until a move or the wheel comes with no button held: the release may
    // have gone elsewhere.
    bool m_grabbed = false;
    // Wheel rotation short of a whole notch, kept for the next event.
    int m_wheelRemainder = 0;
    Rendered m_rendered;
    QString m_specimen;
    // The window's own description, told after the specimen.
    std::optional<QString> m_help;
};
