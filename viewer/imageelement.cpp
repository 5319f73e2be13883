#include "imageelement.h"

#include "bilinear.h"
#include "twips.h"

#include <cmath>
#include <limits>

/*
 * The arithmetic of the three commands.
 *
 * Sizes and positions are floats, the zoom factors doubles, and every result
 * is rounded to a float once, where it is stored.
 *
 * Zoom by k, as the buttons do it, toward the element's corner:
 * h' = fl(h * k), w' = fl(w * k), the product taken in double.
 * A float times a double is rounded to double first, then to float; that is
 * the rounding the element is defined by, so it is written out rather than
 * left to float * float. The corner (left, top) stays, so the picture grows
 * or shrinks towards the right and the bottom. Steps compound: from 9600 twips
 * one step in gives fl(10560.000000000002) = 10560, a step out after it
 * fl(9504.0000000000002) = 9504 = 0.99 * 9600, not 9600.
 *
 * Centre in an area of A_w x A_h twips: the element's middle goes to the
 * area's middle, so top = A_h/2 - h/2 and left = A_w/2 - w/2, both in double
 * (exact for any size a picture reaches by hand: halving a float and taking
 * it from a constant of a few thousand fit in 53 bits) and rounded to float
 * when stored. For the viewer's 6015 x 5050 area that is 3007.5 - w/2 and
 * 2525 - h/2.
 *
 * Drag: the pointer is at X twips from the element's left edge and was
 * pressed at P; for the pressed point to be under the pointer again the new
 * left edge is pointer - P = (left + X) - P, in single precision and in that
 * order: fl(fl(left + X) - P). IEEE addition of two floats rounds as if done
 * exactly, so a drag by whole pixels of a picture at ordinary sizes moves it
 * by exactly that many twips. The same for top with Y.
 *
 * Zoom toward a point: the pointer (or the area's middle) is at P, in twips
 * inside the area, over the picture point that lies (P - left) / w of the
 * way across. The sizes change exactly as for a zoom, w' = fl(w * k), and
 * for that point to stay at P the new left edge is
 *     left' = fl(P - (P - left) * (w' / w)),
 * all in double from the stored floats and rounded once. The ratio is that
 * of the stored sizes, not k itself, so the point stays put to within the
 * last rounding whatever fl() did to w'. With P at the left edge this is the
 * buttons' zoom, left unchanged. From 9600 twips at left -1792.5 with P at
 * the picture's middle (3007.5): w' = 10560, w'/w = fl(1.1), 4800 * fl(1.1)
 * = 5280.0000000000005, left' = fl(-2272.5000000000005) = -2272.5. The same
 * for top with h, h'.
 *
 * Fit in an area of A_w x A_h: the natural W x H scaled by one factor until
 * it touches two opposite edges. It is the width that touches when
 * A_w / W <= A_h / H, compared as A_w * H <= A_h * W (exact in double for
 * these sizes); then w' = A_w and h' = fl(H * A_w / W), otherwise h' = A_h
 * and w' = fl(W * A_h / H), so the limiting side is the area's exactly and
 * the picture is never a rounding larger than it. Then it is centred as by
 * the centre command. A 640 x 480 photograph (9600 x 7200 twips) in the
 * viewer's area gives 6015 x 4511.25 at 0, 269.375.
 *
 * Bounds: without them 2,000 steps in would overflow to infinity and 2,000
 * out would sink into denormals, where fl(x * 1.1) == x and no step back
 * is possible. See the class comment for the range kept.
 */

namespace {

// Rounds to the nearest float; beyond float's range gives infinity, which
// the bounds then refuse, rather than leaving the conversion undefined.
float toFloat(double v)
{
    if (std::fabs(v) > std::numeric_limits<float>::max())
        return static_cast<float>(std::copysign(std::numeric_limits<double>::infinity(), v));
    return static_cast<float>(v);
}

bool isSize(double v)
{
    return std::isfinite(v) && v >= ImageElement::MinExtent && v <= ImageElement::MaxExtent;
}

bool isPosition(double v)
{
    return std::isfinite(v) && std::fabs(v) <= ImageElement::MaxExtent;
}

} // namespace

ImageElement::ImageElement(const QRectF& layout, QObject* parent)
    : QObject(parent)
    , m_layoutSize(layout.size())
    , m_left(static_cast<float>(layout.left()))
    , m_top(static_cast<float>(layout.top()))
    , m_width(static_cast<float>(layout.width()))
    , m_height(static_cast<float>(layout.height()))
{
}

ImageElement::~ImageElement() = default;

float ImageElement::left() const
{
    return m_left;
}

float ImageElement::top() const
{
    return m_top;
}

float ImageElement::width() const
{
    return m_width;
}

float ImageElement::height() const
{
    return m_height;
}

void ImageElement::setLeft(float left)
{
    if (left == m_left)
        return;
    m_left = left;
    Q_EMIT changed();
}

void ImageElement::setTop(float top)
{
    if (top == m_top)
        return;
    m_top = top;
    Q_EMIT changed();
}

bool ImageElement::stretch() const
{
    return m_stretch;
}

void ImageElement::setStretch(bool on)
{
    if (on != m_stretch) {
        m_stretch = on;
        Q_EMIT changed();
    }
    if (!m_stretch)
        adoptNaturalSize();
}

bool ImageElement::isVisible() const
{
    return m_visible;
}

void ImageElement::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Q_EMIT changed();
}

QImage ImageElement::picture() const
{
    return m_picture;
}

void ImageElement::setPicture(const QImage& picture)
{
    m_picture = picture;
    // The old copy goes before the new one is made.
    m_screenPicture = QImage();
    m_screenPicture = bilinear::screenFormat(picture);
    Q_EMIT changed();
    if (!m_stretch)
        adoptNaturalSize();
}

QImage ImageElement::screenPicture() const
{
    return m_screenPicture;
}

QSizeF ImageElement::naturalSize() const
{
    if (m_picture.isNull())
        return m_layoutSize;
    return {pixelsToTwips(m_picture.width()), pixelsToTwips(m_picture.height())};
}

void ImageElement::adoptNaturalSize()
{
    const QSizeF natural = naturalSize();
    setSize(static_cast<float>(natural.width()), static_cast<float>(natural.height()));
}

void ImageElement::setSize(float width, float height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    Q_EMIT changed();
}

float ImageElement::scaledExtent(float extent, double factor)
{
    return toFloat(static_cast<double>(extent) * factor);
}

float ImageElement::centredOffset(double areaExtent, float extent)
{
    return toFloat(areaExtent / 2.0 - static_cast<double>(extent) / 2.0);
}

void ImageElement::centre(double areaWidth, double areaHeight)
{
    setVisible(false);
    placeCentred(areaWidth, areaHeight);
    setVisible(true);
}

void ImageElement::placeCentred(double areaWidth, double areaHeight)
{
    setTop(centredOffset(areaHeight, m_height));
    setLeft(centredOffset(areaWidth, m_width));
}

bool ImageElement::dragTo(float x, float y, const PressPoint& press)
{
    // Each intermediate is stored, so it is a float whatever the compiler's
    // evaluation width.
    const float leftPlusX = m_left + x;
    const float left = leftPlusX - press.x;
    const float topPlusY = m_top + y;
    const float top = topPlusY - press.y;
    if (!isPosition(left) || !isPosition(top))
        return false;
    setVisible(false);
    setLeft(left);
    setTop(top);
    setVisible(true);
    return true;
}

bool ImageElement::zoomAt(double factor, double atX, double atY)
{
    const float height = scaledExtent(m_height, factor);
    const float width = scaledExtent(m_width, factor);
    if (!isSize(height) || !isSize(width))
        return false;
    const auto keep = [](double at, float edge, float extent, float scaled) {
        return toFloat(at - (at - static_cast<double>(edge)) * (static_cast<double>(scaled) / extent));
    };
    const float left = keep(atX, m_left, m_width, width);
    const float top = keep(atY, m_top, m_height, height);
    if (!isPosition(left) || !isPosition(top))
        return false;
    setStretch(true);
    setVisible(false);
    // Height first, then width, each set on its own.
    setSize(m_width, height);
    setSize(width, m_height);
    setLeft(left);
    setTop(top);
    setVisible(true);
    return true;
}

bool ImageElement::moveBy(float dx, float dy)
{
    const float left = m_left + dx;
    const float top = m_top + dy;
    if (!isPosition(left) || !isPosition(top))
        return false;
    setVisible(false);
    setLeft(left);
    setTop(top);
    setVisible(true);
    return true;
}

ImageElement::Geometry ImageElement::fitted(double areaWidth, double areaHeight) const
{
    const QSizeF natural = naturalSize();
    const double w = natural.width();
    const double h = natural.height();
    Geometry g{};
    if (areaWidth * h <= areaHeight * w) {
        g.width = toFloat(areaWidth);
        g.height = toFloat(h * areaWidth / w);
    } else {
        g.width = toFloat(w * areaHeight / h);
        g.height = toFloat(areaHeight);
    }
    g.top = centredOffset(areaHeight, g.height);
    g.left = centredOffset(areaWidth, g.width);
    return g;
}

bool ImageElement::fit(double areaWidth, double areaHeight)
{
    if (m_picture.isNull())
        return false;
    const Geometry g = fitted(areaWidth, areaHeight);
    setStretch(true);
    setVisible(false);
    setSize(g.width, g.height);
    setTop(g.top);
    setLeft(g.left);
    setVisible(true);
    return true;
}

bool ImageElement::isFitted(double areaWidth, double areaHeight) const
{
    if (m_picture.isNull() || !m_stretch)
        return false;
    const Geometry g = fitted(areaWidth, areaHeight);
    return m_left == g.left && m_top == g.top && m_width == g.width && m_height == g.height;
}

bool ImageElement::showNaturalSize(double areaWidth, double areaHeight)
{
    if (m_picture.isNull())
        return false;
    setStretch(false);
    placeCentred(areaWidth, areaHeight);
    return true;
}
