#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

class ImageElement;
class QColor;
class QPainter;

// How a picture area's image element becomes pixels, with nothing kept
// between paints: each function draws from the element and the painter it is
// given alone. The picture area decides what to keep of what these sample;
// paint() is the area painted afresh, which any pixels it keeps must equal.
//
// Rectangles are in the area's device-independent pixels unless they say
// device pixels; a painter's device pixel ratio is its device transform's.
namespace PictureRenderer {

// What a paint shows of the element.
struct View
{
    // The element's picture in the format it is drawn from.
    QImage picture;
    // The element, its corner on whole pixels.
    QRectF element;
    // The part of the element inside the area; empty when none of the
    // picture shows.
    QRectF visible;
    // Whether the visible part is sampled; otherwise it is copied pixel for
    // pixel, straight onto the device.
    bool sampled = false;
};

// The area painted afresh, all of it: the background, and the picture over it.
void paint(QPainter& p, const ImageElement& element, const QRect& area, const QColor& background);

// Paints all of the area that needs no sampling: the background wherever the
// picture leaves any of the area, and the picture itself where it is copied
// pixel for pixel. Returns the view, whose visible part is left to sample
// where it is sampled.
View paintUnsampled(QPainter& p, const ImageElement& element, const QRect& area, const QColor& background);

// What is left to sample is sampled by the bilinear filter in bilinear.h,
// which works each device pixel out from its own position: a pixel has one
// value whatever was sampled around it, so pixels kept from an earlier view
// show exactly what sampling the current view afresh would.
//
// The picture area keeps its pixels in a window that slides over a grid of
// cells fixed to the element's corner, in device pixels, by whole cells, so
// that a drag moves the kept pixels only now and then.
inline constexpr QSize Cell(64, 32);

// The device pixel where a grid line falls, the lines being step apart from
// the element's corner, which is in device pixels.
int gridLine(double corner, int step);
// The grid line at or before v.
int lineBefore(int v, int line, int step);

// The device pixels that rect covers, in part or whole.
QRect devicePixels(const QRectF& rect, qreal ratio);

// Samples part of region, the device pixels that pixels holds, from the area's
// background with the picture (in ImageElement::screenPicture()'s format)
// over it. element is in the area's device-independent pixels, ratio the
// device's.
void sample(QImage& pixels, const QRect& region, const QRect& part, const QImage& picture, const QRectF& element,
            qreal ratio, const QColor& background);

// Copies the device pixels needed from pixels, which hold region, one to one.
void copyPixels(QPainter& p, const QImage& pixels, const QRect& region, const QRect& needed, qreal ratio);

} // namespace PictureRenderer
