#include "picturerenderer.h"

#include "imageelement.h"
#include "smoothing.h"
#include "twips.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PictureRenderer {

namespace {

// Up to this many device pixels per picture pixel the painter scales the
// visible part of the picture itself. Beyond it Qt's bilinear filter leaves
// its fixed-point fast path and works with numbers as large as the zoom, so
// the filtering is done here instead, in double precision; see drawEnlarged().
constexpr double DirectScaleLimit = 128.0;

double clampedFloor(double v, double lo, double hi)
{
    return std::clamp(std::floor(v), lo, hi);
}

// The picture's colour at (u, v) in its own pixels, pixel centres at whole
// numbers, filtered bilinearly as the painter does and clamped at its edges.
QRgb sampleBilinear(const QImage& picture, double u, double v)
{
    const double maxX = picture.width() - 1;
    const double maxY = picture.height() - 1;
    u = std::clamp(u, 0.0, maxX);
    v = std::clamp(v, 0.0, maxY);
    const double x0 = clampedFloor(u, 0.0, maxX);
    const double y0 = clampedFloor(v, 0.0, maxY);
    const double fx = u - x0;
    const double fy = v - y0;
    const int ix0 = static_cast<int>(x0);
    const int iy0 = static_cast<int>(y0);
    const int ix1 = std::min(ix0 + 1, picture.width() - 1);
    const int iy1 = std::min(iy0 + 1, picture.height() - 1);
    const QRgb p00 = picture.pixel(ix0, iy0);
    const QRgb p10 = picture.pixel(ix1, iy0);
    const QRgb p01 = picture.pixel(ix0, iy1);
    const QRgb p11 = picture.pixel(ix1, iy1);
    auto mix = [&](int (*channel)(QRgb)) {
        const double top = channel(p00) * (1 - fx) + channel(p10) * fx;
        const double bottom = channel(p01) * (1 - fx) + channel(p11) * fx;
        return static_cast<int>(std::lround(top * (1 - fy) + bottom * fy));
    };
    return qRgba(mix(qRed), mix(qGreen), mix(qBlue), mix(qAlpha));
}

// Where, along one axis of the visible part, the filtered picture bends: the
// part's two ends and every line through picture pixel centres between them,
// in pixels from the part's start. start is the picture coordinate at the
// part's start, scale the device pixels per picture pixel.
std::vector<double> bends(double start, double length, double scale, int pictureSize)
{
    std::vector<double> at{0.0};
    const double end = start + length / scale;
    // At most length / scale + 1 lines: a few, since scale is large here.
    for (double k = std::max(std::floor(start) + 1, 0.0); k < end && k <= pictureSize - 1; ++k)
        at.push_back(std::clamp((k - start) * scale, at.back(), length));
    at.push_back(length);
    return at;
}

// Sample positions across [a, b] no more than DirectScaleLimit apart, so the
// painter only ever enlarges moderately; one in the middle for a sliver.
std::vector<double> samplesAcross(double a, double b)
{
    const double length = b - a;
    if (length < 1.0)
        return {(a + b) / 2};
    const int n = static_cast<int>(std::ceil(length / DirectScaleLimit)) + 1;
    std::vector<double> at(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        at[static_cast<size_t>(i)] = a + length * i / (n - 1);
    return at;
}

// Between two lines through pixel centres, in both directions, the bilinear
// filter is one bilinear function, which a grid of its own samples enlarged
// bilinearly reproduces exactly. So the visible part is cut along those lines
// and each piece drawn from a few samples taken in double precision, relative
// to the visible part: no sum mixes the zoom's huge numbers with a pixel.
void drawEnlarged(QPainter& p, const QImage& picture, const QRectF& element, const QRectF& visible, double scaleX,
                  double scaleY)
{
    const double u0 = (visible.left() - element.left()) / scaleX - 0.5;
    const double v0 = (visible.top() - element.top()) / scaleY - 0.5;
    const std::vector<double> columns = bends(u0, visible.width(), scaleX, picture.width());
    const std::vector<double> rows = bends(v0, visible.height(), scaleY, picture.height());
    const auto pixel = [](double v) { return static_cast<int>(std::lround(v)); };

    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t j = 1; j < rows.size(); ++j) {
        const double ya = rows[j - 1];
        const double yb = rows[j];
        const int top = pixel(visible.top() + ya);
        const int bottom = pixel(visible.top() + yb);
        if (top >= bottom)
            continue;
        const std::vector<double> ys = samplesAcross(ya, yb);
        for (size_t i = 1; i < columns.size(); ++i) {
            const double xa = columns[i - 1];
            const double xb = columns[i];
            const int left = pixel(visible.left() + xa);
            const int right = pixel(visible.left() + xb);
            if (left >= right)
                continue;
            const std::vector<double> xs = samplesAcross(xa, xb);
            QImage grid(static_cast<int>(xs.size()), static_cast<int>(ys.size()), QImage::Format_ARGB32);
            for (size_t y = 0; y < ys.size(); ++y)
                for (size_t x = 0; x < xs.size(); ++x)
                    grid.setPixel(static_cast<int>(x), static_cast<int>(y),
                                  sampleBilinear(picture, u0 + xs[x] / scaleX, v0 + ys[y] / scaleY));
            // Each sample's pixel centre onto its position; a single sample
            // covers the whole sliver.
            const QRect piece(QPoint(left, top), QPoint(right - 1, bottom - 1));
            const double cellX = xs.size() > 1 ? (xb - xa) / (xs.size() - 1) : piece.width();
            const double cellY = ys.size() > 1 ? (yb - ya) / (ys.size() - 1) : piece.height();
            const double targetX = xs.size() > 1 ? visible.left() + xa - cellX / 2 : piece.left();
            const double targetY = ys.size() > 1 ? visible.top() + ya - cellY / 2 : piece.top();
            // Within whatever clip the caller set, so a piece never spills
            // over the caller's tile.
            p.save();
            p.setClipRect(piece, Qt::IntersectClip);
            p.drawImage(QRectF(targetX, targetY, cellX * xs.size(), cellY * ys.size()), grid);
            p.restore();
        }
    }
    p.restore();
}

bool isEnlargedBeyondFilter(double scaleX, double scaleY)
{
    return scaleX >= DirectScaleLimit && scaleY >= DirectScaleLimit;
}

// Draws the part of picture that falls inside visible, the picture being
// stretched over element; all in device-independent pixels, in double.
void drawVisiblePart(QPainter& p, const QImage& picture, const QRectF& element, const QRectF& visible)
{
    const double scaleX = element.width() / picture.width();
    const double scaleY = element.height() / picture.height();
    if (isEnlargedBeyondFilter(scaleX, scaleY)) {
        drawEnlarged(p, picture, element, visible, scaleX, scaleY);
        return;
    }

    // The source rectangle of the visible part, widened to whole pixels and
    // one more at each side, so the filter blends the picture's own
    // neighbours in at the area's edges, clipped to the picture.
    const double w = picture.width();
    const double h = picture.height();
    const double u0 = clampedFloor((visible.left() - element.left()) / scaleX, 0.0, w) - 1;
    const double v0 = clampedFloor((visible.top() - element.top()) / scaleY, 0.0, h) - 1;
    const double u1 = std::clamp(std::ceil((visible.right() - element.left()) / scaleX), 0.0, w) + 1;
    const double v1 = std::clamp(std::ceil((visible.bottom() - element.top()) / scaleY), 0.0, h) + 1;
    const QRect source = QRect(static_cast<int>(u0), static_cast<int>(v0), static_cast<int>(u1 - u0),
                               static_cast<int>(v1 - v0))
                             .intersected(picture.rect());
    if (source.isEmpty())
        return;
    const QRectF target(element.left() + source.x() * scaleX, element.top() + source.y() * scaleY,
                        source.width() * scaleX, source.height() * scaleY);
    p.setRenderHint(QPainter::SmoothPixmapTransform,
                    smoothing::pictureTransformation(scaleX, scaleY, p.deviceTransform()) == Qt::SmoothTransformation);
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

void sampleCells(QImage& pixels, const QRect& region, const QRect& part, const QImage& picture, const QRectF& element,
                 qreal ratio, const QColor& background)
{
    const bool enlarged = isEnlargedBeyondFilter(element.width() / picture.width(), element.height() / picture.height());
    QPainter p(&pixels);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(part.translated(-region.topLeft()), background);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QTransform toPixels(ratio, 0, 0, ratio, -region.x(), -region.y());
    // Qt's filter finds each row's position afresh, so it may draw two cells
    // high at once; the enlarged drawing needs every cell on its own.
    const int rows = enlarged ? Cell.height() : 2 * Cell.height();
    for (int y = part.top(); y <= part.bottom(); y += rows) {
        for (int x = part.left(); x <= part.right(); x += Cell.width()) {
            const QRect cell = QRect(x, y, Cell.width(), rows).intersected(part);
            QRectF cellPart(cell.x() / ratio, cell.y() / ratio, cell.width() / ratio, cell.height() / ratio);
            // The enlarged drawing lays its pieces on whole pixels of the
            // area; where a device pixel is a fraction of one, the cell's own
            // edges would leave the device pixels across them unpainted. The
            // clip keeps the drawing to the cell.
            if (enlarged)
                cellPart = QRectF(cellPart.toAlignedRect());
            cellPart = cellPart.intersected(element);
            if (cellPart.isEmpty())
                continue;
            p.resetTransform();
            p.setClipRect(cell.translated(-region.topLeft()));
            p.setTransform(toPixels);
            drawVisiblePart(p, picture, element, cellPart);
        }
    }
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
    view.picture = e.picture();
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
    // picture in another format than the screen's, such as a photograph held
    // in three bytes a pixel, is sampled instead, and so converted once into
    // whatever pixels are kept of it.
    const QImage& picture = view.picture;
    const double scaleX = view.element.width() / picture.width();
    const double scaleY = view.element.height() / picture.height();
    const bool copiesAsItIs
        = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied;
    if (copiesAsItIs
        && smoothing::pictureTransformation(scaleX, scaleY, p.deviceTransform()) == Qt::FastTransformation) {
        drawVisiblePart(p, picture, view.element, view.visible);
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
    // Only the cells the visible part touches, from the grid lines before it.
    const qreal ratio = p.deviceTransform().m11();
    const QRect needed = devicePixels(view.visible, ratio);
    const QPointF corner = view.element.topLeft() * ratio;
    const QRect region(QPoint(lineBefore(needed.left(), gridLine(corner.x(), Cell.width()), Cell.width()),
                              lineBefore(needed.top(), gridLine(corner.y(), Cell.height()), Cell.height())),
                       needed.bottomRight());
    QImage pixels(region.size(), QImage::Format_ARGB32_Premultiplied);
    sampleCells(pixels, region, region, view.picture, view.element, ratio, background);
    copyPixels(p, pixels, region, needed, ratio);
}

} // namespace PictureRenderer
