#include "picturearea.h"

#include "focusrect.h"
#include "smoothing.h"
#include "twips.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Up to this many device pixels per picture pixel the painter scales the
// visible part of the picture itself. Beyond it Qt's bilinear filter leaves
// its fixed-point fast path and works with numbers as large as the zoom, so
// the filtering is done here instead, in double precision; see drawEnlarged().
constexpr double DirectScaleLimit = 128.0;

// One notch of a mouse wheel; finer wheels and touchpads send parts of it.
constexpr int WheelNotch = 120;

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

// The kept pixels are sampled cell by cell on a grid fixed to the element's
// corner. Qt's filter steps along a row in fixed point from where a drawing
// starts, and the enlarged drawing above cuts its pieces from the part it is
// given, so a pixel comes out the same only if its cell starts at the same
// place. Sampled along this grid, a pixel has one value whatever was sampled
// around it: pixels kept from an earlier view show exactly what sampling the
// current view afresh would.
//
// Cells are small, so that the kept window, the view widened to whole cells,
// stays close to the view; and a drawing is no more than 64 rows high: one of
// more rows Qt hands to its thread pool, whose hand-overs cost more here than
// they save. The enlarged drawing needs the cell's whole pixels; see
// sampleCells().
constexpr QSize Cell(64, 32);

// The device pixel where a grid line falls, the lines being step apart from
// the element's corner. fmod is exact, also for a corner far outside the area.
int gridLine(double corner, int step)
{
    const double offset = std::fmod(std::floor(corner), step);
    return static_cast<int>(offset < 0 ? offset + step : offset);
}

// The grid line at or before v.
int lineBefore(int v, int line, int step)
{
    return line + static_cast<int>(std::floor(double(v - line) / step)) * step;
}

// How much the kept window holds along one axis: an area of length pixels in
// whole cells, wherever the grid falls; a cell more than the fewest that may
// cover it.
int windowLength(int length, int step)
{
    return ((std::max(length, 1) + step - 2) / step + 1) * step;
}

// Where the kept window goes so that it holds needed: it stays at from if it
// already does, or moves by whole cells just far enough. The window is
// length long; all in device pixels along one axis.
int windowStart(int from, int length, int neededFirst, int neededLast, int line, int step)
{
    if (neededFirst < from)
        return lineBefore(neededFirst, line, step);
    if (neededLast >= from + length)
        return lineBefore(neededLast - length, line, step) + step;
    return from;
}

// Samples part of region, the device pixels that pixels holds, from the area's
// background with the picture over it; part lies on the grid. element is in
// the area's device-independent pixels, ratio the device's.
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

// Moves the pixels of image by (dx, dy), in place; what they leave keeps its
// old pixels.
void shiftPixels(QImage& image, int dx, int dy)
{
    const int width = image.width() - std::abs(dx);
    if (width <= 0 || std::abs(dy) >= image.height())
        return;
    const int depth = image.depth() / 8;
    const qsizetype line = image.bytesPerLine();
    uchar* const bits = image.bits();
    const auto move = [&](int to) {
        std::memmove(bits + to * line + std::max(dx, 0) * depth, bits + (to - dy) * line + std::max(-dx, 0) * depth,
                     static_cast<size_t>(width) * depth);
    };
    // Row by row in the direction that reads each row before it is written.
    if (dy > 0)
        for (int y = image.height() - 1; y >= dy; --y)
            move(y);
    else
        for (int y = 0; y < image.height() + dy; ++y)
            move(y);
}

bool isWhole(double v)
{
    // Beyond int's range a shift is no drag worth keeping pixels for.
    return std::abs(v) < 1e9 && v == std::round(v);
}

} // namespace

PictureArea::PictureArea(const QRectF& geometry, const QRectF& element, PressPoint& press, QWidget* parent)
    : QWidget(parent)
    , m_element(new ImageElement(element, this))
    , m_press(press)
    , m_twipsSize(geometry.size())
{
    setGeometry(twipsRect(geometry.left(), geometry.top(), geometry.width(), geometry.height()));
    // Every paint covers the whole area, background included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button change the pointer too.
    setMouseTracking(true);
    connect(m_element, &ImageElement::changed, this, qOverload<>(&QWidget::update));
}

PictureArea::~PictureArea() = default;

ImageElement* PictureArea::element() const
{
    return m_element;
}

double PictureArea::widthTwips() const
{
    return m_twipsSize.width();
}

double PictureArea::heightTwips() const
{
    return m_twipsSize.height();
}

QColor PictureArea::background() const
{
    return m_background;
}

void PictureArea::setBackground(const QColor& colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void PictureArea::setPopupMenu(QMenu* menu)
{
    m_menu = menu;
}

void PictureArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPicture(p);
    if (hasFocus())
        drawFocusRect(p, rect().adjusted(2, 2, -3, -3));
}

void PictureArea::paintPicture(QPainter& p)
{
    const QRectF area(rect());
    const ImageElement& e = *m_element;
    const QImage picture = e.picture();
    if (!e.isVisible() || picture.isNull()) {
        p.fillRect(rect(), m_background);
        return;
    }

    // The element's corner lands on whole pixels, as any control's does, so
    // a picture at its natural size is drawn sharp; its size stays exact.
    const QRectF element(std::round(e.left() / TwipsPerPixel), std::round(e.top() / TwipsPerPixel),
                         e.width() / TwipsPerPixel, e.height() / TwipsPerPixel);
    const QRectF visible = element.intersected(area);
    if (visible != area || picture.hasAlphaChannel())
        p.fillRect(rect(), m_background);
    if (visible.isEmpty())
        return;

    // A copy pixel for pixel costs no more than copying kept pixels would. A
    // picture in another format than the screen's, such as a photograph held
    // in three bytes a pixel, is converted once into the kept pixels instead.
    const double scaleX = element.width() / picture.width();
    const double scaleY = element.height() / picture.height();
    const bool copiesAsItIs
        = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied;
    if (copiesAsItIs
        && smoothing::pictureTransformation(scaleX, scaleY, p.deviceTransform()) == Qt::FastTransformation) {
        m_rendered = Rendered();
        drawVisiblePart(p, picture, element, visible);
        return;
    }
    paintFromCache(p, picture, element, visible);
}

void PictureArea::paintFromCache(QPainter& p, const QImage& picture, const QRectF& element, const QRectF& visible)
{
    const qreal ratio = p.deviceTransform().m11();
    const QPointF corner = element.topLeft() * ratio;
    // Aligned only once within the area: the element may be far larger than
    // an int can count.
    const auto toDevice = [ratio](const QRectF& r) { return QRectF(r.topLeft() * ratio, r.size() * ratio); };
    const QRect needed = toDevice(visible).toAlignedRect();

    Rendered& kept = m_rendered;
    const bool sameSampling = !kept.pixels.isNull() && kept.pictureKey == picture.cacheKey()
        && kept.elementSize == element.size() && kept.devicePixelRatio == ratio
        && kept.background == m_background.rgba();
    const QPointF shift = corner - kept.origin;
    const int lineX = gridLine(corner.x(), Cell.width());
    const int lineY = gridLine(corner.y(), Cell.height());
    if (sameSampling && isWhole(shift.x()) && isWhole(shift.y())) {
        // The same sampling moved, as in a drag: the window slides over the
        // grid by whole cells. What it still holds is copied within it, and
        // only the cells that come into it are sampled.
        const QRect from = kept.region.translated(shift.toPoint());
        const QPoint to(windowStart(from.left(), from.width(), needed.left(), needed.right(), lineX, Cell.width()),
                        windowStart(from.top(), from.height(), needed.top(), needed.bottom(), lineY, Cell.height()));
        const QPoint by = from.topLeft() - to;
        kept.region = QRect(to, from.size());
        kept.origin = corner;
        if (std::abs(by.x()) >= from.width() || std::abs(by.y()) >= from.height()) {
            sampleCells(kept.pixels, kept.region, kept.region, picture, element, ratio, m_background);
        } else if (!by.isNull()) {
            shiftPixels(kept.pixels, by.x(), by.y());
            const QRect stays = from.intersected(kept.region);
            // The columns that came in, then the rows, less those columns.
            QRect columns = kept.region;
            if (by.x() < 0)
                columns.setLeft(stays.right() + 1);
            else
                columns.setRight(stays.left() - 1);
            if (!columns.isEmpty())
                sampleCells(kept.pixels, kept.region, columns, picture, element, ratio, m_background);
            QRect rows(stays.left(), kept.region.top(), stays.width(), kept.region.height());
            if (by.y() < 0)
                rows.setTop(stays.bottom() + 1);
            else
                rows.setBottom(stays.top() - 1);
            if (!rows.isEmpty())
                sampleCells(kept.pixels, kept.region, rows, picture, element, ratio, m_background);
        }
    } else {
        // The window holds the whole area wherever the grid falls, so that
        // it keeps its size through a drag.
        const QRect areaPixels = toDevice(QRectF(rect())).toAlignedRect();
        const QSize size(windowLength(areaPixels.width(), Cell.width()),
                         windowLength(areaPixels.height(), Cell.height()));
        kept.pixels = QImage(); // before the new pixels are allocated
        kept.region = QRect(QPoint(lineBefore(needed.left(), lineX, Cell.width()),
                                   lineBefore(needed.top(), lineY, Cell.height())),
                            size);
        kept.pixels = QImage(size, QImage::Format_ARGB32_Premultiplied);
        sampleCells(kept.pixels, kept.region, kept.region, picture, element, ratio, m_background);
        kept.pictureKey = picture.cacheKey();
        kept.elementSize = element.size();
        kept.origin = corner;
        kept.devicePixelRatio = ratio;
        kept.background = m_background.rgba();
    }

    // Copied in device pixels, one to one.
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(needed.topLeft(), kept.pixels, needed.translated(-kept.region.topLeft()));
    p.restore();
}

qsizetype PictureArea::cachedPixelCount() const
{
    return static_cast<qsizetype>(m_rendered.pixels.width()) * m_rendered.pixels.height();
}

QPointF PictureArea::toElement(const QPointF& pixels) const
{
    // In double, so the pointer's few pixels are not lost against a corner
    // far outside the area; X and Y become floats once, where they are used.
    return {pixelsToTwips(pixels.x()) - m_element->left(), pixelsToTwips(pixels.y()) - m_element->top()};
}

bool PictureArea::isOverElement(const QPointF& at) const
{
    return m_element->isVisible() && at.x() >= 0 && at.y() >= 0 && at.x() < m_element->width()
        && at.y() < m_element->height();
}

void PictureArea::showElementPointer()
{
    m_elementPointer = Qt::SizeAllCursor;
    showPointer(m_elementPointer);
}

void PictureArea::showPointer(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor) {
        if (testAttribute(Qt::WA_SetCursor))
            unsetCursor();
    } else if (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != shape) {
        setCursor(shape);
    }
}

void PictureArea::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = toElement(event->position());
    if (!isOverElement(at)) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_grabbed = true;
    showElementPointer();
    switch (event->button()) {
    case Qt::LeftButton:
        m_press.x = static_cast<float>(at.x());
        m_press.y = static_cast<float>(at.y());
        break;
    case Qt::RightButton:
        // The release goes to the menu, which is modal: exec() returns when it
        // closes, after the chosen command.
        m_grabbed = false;
        if (m_menu)
            m_menu->exec(event->globalPosition().toPoint());
        break;
    default:
        break;
    }
}

void PictureArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = toElement(event->position());
    if (!m_grabbed && !isOverElement(at)) {
        // Outside the element the area's own pointer shows.
        showPointer(Qt::ArrowCursor);
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    showElementPointer();
    if (event->buttons() == Qt::LeftButton)
        m_element->dragTo(static_cast<float>(at.x()), static_cast<float>(at.y()), m_press);
}

void PictureArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        m_grabbed = false;
    showPointer(isOverElement(toElement(event->position())) ? m_elementPointer : Qt::ArrowCursor);
    QWidget::mouseReleaseEvent(event);
}

// The inputs beyond the layout's buttons and popup menu. They run the same
// element commands with the same bounds; none of them touches the press point
// except as a press.

QList<KeyRow> PictureArea::keyRows()
{
    return {
        {u"Снимок в рамке фокуса (щелчок по снимку или Tab)"_s, {}},
        {u"+ или =, Ctrl++"_s, u"ближе, к середине поля"_s},
        {u"-, Ctrl+-"_s, u"дальше"_s},
        {u"← → ↑ ↓"_s, u"смотреть левее, правее, выше, ниже на десятую часть поля"_s},
        {u"Shift+стрелка"_s, u"то же на один пиксель"_s},
        {u"Home"_s, u"центрировать"_s},
        {u"1"_s, u"натуральная величина, по центру"_s},
        {u"F"_s, u"весь снимок в поле"_s},
        {u"Снимок, мышью"_s, {}},
        {u"Колесо"_s, u"ближе или дальше, к указателю"_s},
        {u"Левая кнопка и перемещение"_s, u"передвинуть снимок"_s},
        {u"Двойной щелчок"_s, u"весь снимок в поле; еще раз – натуральная величина"_s},
        {u"Правая кнопка"_s, u"меню: ближе, дальше, центрировать"_s},
    };
}

void PictureArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the double click has run as a press already, so a
    // drag that starts there is never held up. This second one fits the
    // picture, or brings it back to its natural size once it fits, and then
    // counts as a press at the new place, so a drag may follow it.
    if (event->button() == Qt::LeftButton && isOverElement(toElement(event->position()))) {
        if (m_element->isFitted(widthTwips(), heightTwips()))
            m_element->showNaturalSize(widthTwips(), heightTwips());
        else
            m_element->fit(widthTwips(), heightTwips());
    }
    mousePressEvent(event);
}

void PictureArea::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // While a button holds the picture, a zoom would shift it under the drag.
    if (delta == 0 || m_grabbed) {
        event->ignore();
        return;
    }
    event->accept();
    // A turn back drops what was gathered the other way.
    if ((delta > 0) != (m_wheelRemainder > 0))
        m_wheelRemainder = 0;
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / WheelNotch;
    m_wheelRemainder -= notches * WheelNotch;
    const double factor = notches > 0 ? ImageElement::ZoomInFactor : ImageElement::ZoomOutFactor;
    const QPointF at(pixelsToTwips(event->position().x()), pixelsToTwips(event->position().y()));
    for (int i = 0; i < std::abs(notches); ++i)
        if (!m_element->zoomAt(factor, at.x(), at.y()))
            break;
}

void PictureArea::keyPressEvent(QKeyEvent* event)
{
    if (runKey(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool PictureArea::runKey(const QKeyEvent& event)
{
    const double w = widthTwips();
    const double h = heightTwips();
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    // Shift gives "+" on many keyboards, Ctrl the zoom keys of other programs.
    const bool zoomMods = (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier;
    const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    // One tenth of the area; with Shift one pixel. The arrows look further
    // that way, so the picture moves the other.
    const float stepX = static_cast<float>(mods == Qt::ShiftModifier ? TwipsPerPixel : w / 10);
    const float stepY = static_cast<float>(mods == Qt::ShiftModifier ? TwipsPerPixel : h / 10);
    const auto move = [&](float dx, float dy) {
        if (plain)
            m_element->moveBy(dx, dy);
        return plain;
    };

    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (!zoomMods)
            return false;
        m_element->zoomAt(ImageElement::ZoomInFactor, w / 2, h / 2);
        return true;
    case Qt::Key_Minus:
        if (!zoomMods)
            return false;
        m_element->zoomAt(ImageElement::ZoomOutFactor, w / 2, h / 2);
        return true;
    case Qt::Key_Left:
        return move(stepX, 0);
    case Qt::Key_Right:
        return move(-stepX, 0);
    case Qt::Key_Up:
        return move(0, stepY);
    case Qt::Key_Down:
        return move(0, -stepY);
    case Qt::Key_Home:
        if (mods != Qt::NoModifier)
            return false;
        m_element->centre(w, h);
        return true;
    case Qt::Key_1:
        if (mods != Qt::NoModifier)
            return false;
        m_element->showNaturalSize(w, h);
        return true;
    case Qt::Key_F:
    // The same key in the Russian layout: Cyrillic А.
    case 0x0410:
        if (!plain)
            return false;
        m_element->fit(w, h);
        return true;
    default:
        return false;
    }
}
