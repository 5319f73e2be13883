#include "picturerenderer.h"

#include "bilinear.h"
#include "imageelement.h"
#include "smoothing.h"
#include "twips.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace PictureRenderer {

namespace {

// Draws the part of picture that falls inside visible, the picture being
// stretched over element, where each picture pixel falls on one device pixel;
// all in device-independent pixels, in double.
void drawAsItIs(QPainter& p, const QImage& picture, const QRectF& element, const QRectF& visible)
{
    const double scaleX = element.width() / picture.width();
    const double scaleY = element.height() / picture.height();
    // The source rectangle of the visible part, widened to whole pixels and
    // one more at each side, clipped to the picture.
    const double w = picture.width();
    const double h = picture.height();
    const double u0 = std::clamp(std::floor((visible.left() - element.left()) / scaleX), 0.0, w) - 1;
    const double v0 = std::clamp(std::floor((visible.top() - element.top()) / scaleY), 0.0, h) - 1;
    const double u1 = std::clamp(std::ceil((visible.right() - element.left()) / scaleX), 0.0, w) + 1;
    const double v1 = std::clamp(std::ceil((visible.bottom() - element.top()) / scaleY), 0.0, h) + 1;
    const QRect source = QRect(static_cast<int>(u0), static_cast<int>(v0), static_cast<int>(u1 - u0),
                               static_cast<int>(v1 - v0))
                             .intersected(picture.rect());
    if (source.isEmpty())
        return;
    const QRectF target(element.left() + source.x() * scaleX, element.top() + source.y() * scaleY,
                        source.width() * scaleX, source.height() * scaleY);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, picture, source);
}

} // namespace

int gridLine(double corner, int step)
{
    // fmod is exact, also for a corner far outside the area.
    const double offset = std::fmod(std::floor(corner), step);
    return static_cast<int>(offset < 0 ? offset + step : offset);
}

int lineBefore(int v, int line, int step)
{
    return line + static_cast<int>(std::floor(double(v - line) / step)) * step;
}

void sample(QImage& pixels, const QRect& region, const QRect& part, const QImage& picture, const QRectF& element,
            qreal ratio, const QColor& background)
{
    const bilinear::Placement at{element.left() * ratio, element.top() * ratio, element.width() * ratio,
                                 element.height() * ratio};
    bilinear::resample(pixels, region.topLeft(), part, picture, at, background.rgba());
}

QRect devicePixels(const QRectF& rect, qreal ratio)
{
    // Aligned only once within the area: the element may be far larger than
    // an int can count.
    return QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect();
}

void copyPixels(QPainter& p, const QImage& pixels, const QRect& region, const QRect& needed, qreal ratio)
{
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(needed.topLeft(), pixels, needed.translated(-region.topLeft()));
    p.restore();
}

View paintUnsampled(QPainter& p, const ImageElement& e, const QRect& area, const QColor& background)
{
    View view;
    view.picture = e.screenPicture();
    if (!e.isVisible() || view.picture.isNull()) {
        p.fillRect(area, background);
        return view;
    }

    // The element's corner lands on whole pixels, as any control's does, so
    // a picture at its natural size is drawn sharp; its size stays exact.
    view.element = QRectF(std::round(e.left() / TwipsPerPixel), std::round(e.top() / TwipsPerPixel),
                          e.width() / TwipsPerPixel, e.height() / TwipsPerPixel);
    view.visible = view.element.intersected(QRectF(area));
    if (view.visible != QRectF(area) || view.picture.hasAlphaChannel())
        p.fillRect(area, background);
    if (view.visible.isEmpty())
        return view;

    // A copy pixel for pixel costs no more than copying kept pixels would. A
    // picture held in another format than the screen's, such as a photograph
    // in three bytes a pixel, is sampled instead from its converted copy,
    // into whatever pixels are kept of it.
    const QImage& picture = view.picture;
    const double scaleX = view.element.width() / picture.width();
    const double scaleY = view.element.height() / picture.height();
    const QImage::Format held = e.picture().format();
    const bool copiesAsItIs = held == QImage::Format_RGB32 || held == QImage::Format_ARGB32_Premultiplied;
    if (copiesAsItIs
        && smoothing::pictureTransformation(scaleX, scaleY, p.deviceTransform()) == Qt::FastTransformation) {
        drawAsItIs(p, picture, view.element, view.visible);
    } else {
        view.sampled = true;
    }
    return view;
}

void paint(QPainter& p, const ImageElement& element, const QRect& area, const QColor& background)
{
    const View view = paintUnsampled(p, element, area, background);
    if (!view.sampled)
        return;
    // Only the device pixels the visible part touches.
    const qreal ratio = p.deviceTransform().m11();
    const QRect needed = devicePixels(view.visible, ratio);
    QImage pixels(needed.size(), QImage::Format_ARGB32_Premultiplied);
    sample(pixels, needed, needed, view.picture, view.element, ratio, background);
    copyPixels(p, pixels, needed, needed, ratio);
}

} // namespace PictureRenderer
