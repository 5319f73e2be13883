#include "picturearea.h"

#include "accessibility.h"
#include "focusrect.h"
#include "picturerenderer.h"
#include "twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// One notch of a mouse wheel; finer wheels and touchpads send parts of it.
constexpr int WheelNotch = 120;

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
        return PictureRenderer::lineBefore(neededFirst, line, step);
    if (neededLast >= from + length)
        return PictureRenderer::lineBefore(neededLast - length, line, step) + step;
    return from;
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
    // A picture to a screen reader, not a bare container.
    accessibility::setRole(this, QAccessible::Graphic);
    connect(m_element, &ImageElement::changed, this, &PictureArea::tellSpecimen);
}

PictureArea::~PictureArea() = default;

ImageElement* PictureArea::element() const
{
    return m_element;
}

void PictureArea::setSpecimen(const QString& name)
{
    if (!m_help)
        m_help = accessibleDescription();
    m_specimen = name;
    tellSpecimen();
}

int PictureArea::zoomPercent() const
{
    const double natural = m_element->naturalSize().width();
    if (natural <= 0)
        return 100;
    return static_cast<int>(std::lround(100.0 * m_element->width() / natural));
}

void PictureArea::tellSpecimen()
{
    if (m_specimen.isEmpty())
        return;
    QString spoken = u"%1, %2 %"_s.arg(m_specimen).arg(zoomPercent());
    if (m_help && !m_help->isEmpty())
        spoken += u". "_s + *m_help;
    // A drag changes the element too; the description only with the zoom.
    if (spoken != accessibleDescription())
        setAccessibleDescription(spoken);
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

void PictureArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPicture(p);
    if (hasFocus())
        drawFocusRect(p, rect().adjusted(2, 2, -3, -3));
}

void PictureArea::paintPicture(QPainter& p)
{
    const PictureRenderer::View view = PictureRenderer::paintUnsampled(p, *m_element, rect(), m_background);
    // What is kept stays while none of the picture shows, for when it shows
    // again; nothing is kept for a picture copied as it is.
    if (view.visible.isEmpty())
        return;
    if (!view.sampled) {
        m_rendered = Rendered();
        return;
    }
    paintFromCache(p, view.picture, view.element, view.visible);
}

void PictureArea::paintFromCache(QPainter& p, const QImage& picture, const QRectF& element, const QRectF& visible)
{
    using namespace PictureRenderer;
    const qreal ratio = p.deviceTransform().m11();
    const QPointF corner = element.topLeft() * ratio;
    const QRect needed = devicePixels(visible, ratio);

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
        const QRect valid = kept.valid.translated(shift.toPoint());
        const QPoint to(windowStart(from.left(), from.width(), needed.left(), needed.right(), lineX, Cell.width()),
                        windowStart(from.top(), from.height(), needed.top(), needed.bottom(), lineY, Cell.height()));
        kept.region = from;
        kept.valid = valid;
        kept.origin = corner;
        if (to != from.topLeft() || !valid.contains(needed)) {
            // The margin left out when the view was sampled afresh comes in
            // now that a drag needs it, before the window slides.
            sampleAroundValid(picture, element, ratio);
            slideWindow(to, picture, element, ratio);
        }
    } else {
        // The window holds the whole area wherever the grid falls, so that
        // it keeps its size through a drag. Only the view is sampled now;
        // the rest of the window, the margin, when a drag first needs it.
        const QRect areaPixels = devicePixels(QRectF(rect()), ratio);
        const QSize size(windowLength(areaPixels.width(), Cell.width()),
                         windowLength(areaPixels.height(), Cell.height()));
        if (kept.pixels.size() != size) {
            kept.pixels = QImage(); // before the new pixels are allocated
            kept.pixels = QImage(size, QImage::Format_ARGB32_Premultiplied);
        }
        kept.region = QRect(QPoint(lineBefore(needed.left(), lineX, Cell.width()),
                                   lineBefore(needed.top(), lineY, Cell.height())),
                            size);
        kept.valid = needed;
        sample(kept.pixels, kept.region, needed, picture, element, ratio, m_background);
        kept.pictureKey = picture.cacheKey();
        kept.elementSize = element.size();
        kept.origin = corner;
        kept.devicePixelRatio = ratio;
        kept.background = m_background.rgba();
    }

    copyPixels(p, kept.pixels, kept.region, needed, ratio);
}

void PictureArea::sampleAroundValid(const QImage& picture, const QRectF& element, qreal ratio)
{
    Rendered& kept = m_rendered;
    const QRect& all = kept.region;
    const QRect& valid = kept.valid;
    if (valid == all)
        return;
    using PictureRenderer::sample;
    const auto strip = [&](const QRect& part) {
        if (!part.isEmpty())
            sample(kept.pixels, all, part, picture, element, ratio, m_background);
    };
    if (valid.isEmpty()) {
        strip(all);
    } else {
        // Above and below the valid part, across the window; then beside it.
        strip(QRect(QPoint(all.left(), all.top()), QPoint(all.right(), valid.top() - 1)));
        strip(QRect(QPoint(all.left(), valid.bottom() + 1), QPoint(all.right(), all.bottom())));
        strip(QRect(QPoint(all.left(), valid.top()), QPoint(valid.left() - 1, valid.bottom())));
        strip(QRect(QPoint(valid.right() + 1, valid.top()), QPoint(all.right(), valid.bottom())));
    }
    kept.valid = all;
}

void PictureArea::slideWindow(const QPoint& to, const QImage& picture, const QRectF& element, qreal ratio)
{
    using PictureRenderer::sample;
    Rendered& kept = m_rendered;
    const QRect from = kept.region;
    const QPoint by = from.topLeft() - to;
    kept.region = QRect(to, from.size());
    kept.valid = kept.region;
    if (std::abs(by.x()) >= from.width() || std::abs(by.y()) >= from.height()) {
        sample(kept.pixels, kept.region, kept.region, picture, element, ratio, m_background);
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
            sample(kept.pixels, kept.region, columns, picture, element, ratio, m_background);
        QRect rows(stays.left(), kept.region.top(), stays.width(), kept.region.height());
        if (by.y() < 0)
            rows.setTop(stays.bottom() + 1);
        else
            rows.setBottom(stays.top() - 1);
        if (!rows.isEmpty())
            sample(kept.pixels, kept.region, rows, picture, element, ratio, m_background);
    }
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
        // The release goes to the menu, which is modal: the signal returns
        // when it closes, after the chosen command.
        m_grabbed = false;
        Q_EMIT menuRequested(event->globalPosition().toPoint());
        break;
    default:
        break;
    }
}

void PictureArea::mouseMoveEvent(QMouseEvent* event)
{
    // The release may have gone to another window, such as a panel that opened
    // over this one while the button was down; a move with no button held
    // says the hold is over.
    if (event->buttons() == Qt::NoButton)
        m_grabbed = false;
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
    // The wheel's own buttons tell whether one still does, whoever had its
    // release.
    if (event->buttons() == Qt::NoButton)
        m_grabbed = false;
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
