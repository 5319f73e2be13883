#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>

// Where the last left-button press on a picture fell, in twips from the image
// element's top-left corner.
struct PressPoint
{
    float x = 0.0F;
    float y = 0.0F;
};

// The image element of a picture area, as a model with no widget behind it:
// left, top, width and height in single-precision twips (left and top inside
// the area), the stretch mode, the visibility and the picture, shared with its
// store. With stretch on the picture is drawn scaled to the element's size;
// switching stretch off gives the element the picture's natural size, or its
// layout size when it has no picture.
//
// The zoom, centre and drag commands keep every size within
// [MinExtent, MaxExtent] and every position within ±MaxExtent. A step that
// would leave that range, or give a value that is not finite, is refused as a
// whole and changes nothing: far inside float's range, so that a zoom step
// always changes the size and a later step the other way undoes it, and far
// beyond anything a student reaches by hand (about 630 zoom-in steps from a
// photograph's natural size).
class ImageElement final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageElement)

public:
    static constexpr double ZoomInFactor = 1.1;
    static constexpr double ZoomOutFactor = 0.9;
    static constexpr float MaxExtent = 1e30F;
    static constexpr float MinExtent = 1e-30F;

    // layout: the element's place and size in twips at start, before it has a
    // picture.
    explicit ImageElement(const QRectF& layout, QObject* parent = nullptr);
    ~ImageElement() override;

    float left() const;
    float top() const;
    float width() const;
    float height() const;
    void setLeft(float left);
    void setTop(float top);

    bool stretch() const;
    void setStretch(bool on);

    bool isVisible() const;
    void setVisible(bool visible);

    QImage picture() const;
    // Keeps the image itself (Qt's implicit sharing), not a copy.
    void setPicture(const QImage& picture);
    // The picture in the format it is drawn from, four bytes a pixel: the
    // picture itself when it is in that format already, otherwise a copy
    // converted once, when the picture is set, and kept while it is shown.
    QImage screenPicture() const;

    // The picture's pixel size in twips; the layout size without a picture.
    QSizeF naturalSize() const;

    // Zoom by factor keeping the point at (atX, atY), in twips inside the
    // area, where it is: stretch on, height and width each times factor, then
    // left and top moved. The buttons zoom toward the element's corner
    // (left, top), which stays. False, and nothing changed, when the step is
    // refused.
    bool zoomAt(double factor, double atX, double atY);
    // Centres the element in an area of the given size in twips, hidden while
    // it moves.
    void centre(double areaWidth, double areaHeight);
    // A move with the left button held, the pointer at (x, y) twips from the
    // element's corner: the point pressed stays under the pointer. False, and
    // nothing changed, when the step is refused.
    bool dragTo(float x, float y, const PressPoint& press);

    // The commands beyond the buttons, each refused as a whole like a zoom.
    // Moves the element by (dx, dy) twips.
    bool moveBy(float dx, float dy);
    // The whole picture inside the area, centred, its aspect kept: stretch on.
    // False, and nothing changed, without a picture.
    bool fit(double areaWidth, double areaHeight);
    bool isFitted(double areaWidth, double areaHeight) const;
    // The natural size centred, as choosing the specimen leaves it: stretch
    // off. False, and nothing changed, without a picture.
    bool showNaturalSize(double areaWidth, double areaHeight);
    // Top, then left, centred in the area at the present size; the element
    // stays visible.
    void placeCentred(double areaWidth, double areaHeight);

    // The arithmetic of the commands, for the selection steps and the tests.
    static float scaledExtent(float extent, double factor);
    static float centredOffset(double areaExtent, float extent);

Q_SIGNALS:
    // Any property changed; the area repaints.
    void changed();

private:
    struct Geometry
    {
        float left, top, width, height;
    };
    Geometry fitted(double areaWidth, double areaHeight) const;
    void adoptNaturalSize();
    void setSize(float width, float height);

    QSizeF m_layoutSize;
    float m_left;
    float m_top;
    float m_width;
    float m_height;
    bool m_stretch = false;
    bool m_visible = true;
    QImage m_picture;
    QImage m_screenPicture;
};
