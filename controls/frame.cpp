#include "frame.h"

#include "pixellines.h"

#include <QPainter>

#include <algorithm>

namespace {

// The desktop's etched line: a shadow line with a highlight one pixel to its
// lower right.
constexpr QRgb EtchShadow = 0xFF808080;
constexpr QRgb EtchLight = 0xFFFFFFFF;
// The caption stands this far in from the left edge, with this gap on each
// side of it in the line.
constexpr int CaptionIndent = 8;
constexpr int CaptionGap = 2;

} // namespace

Frame::Frame(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
}

Frame::~Frame() = default;

QRect Frame::captionRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics metrics(font());
    const QRect text = metrics.boundingRect(QRect(0, 0, width(), height()), Qt::TextShowMnemonic, title());
    return QRect(CaptionIndent, 0, std::min(text.width() + 1, width() - 2 * CaptionIndent), metrics.height());
}

int Frame::topLine() const
{
    // Through the middle of the caption's line, as the desktop sets it.
    return title().isEmpty() ? 0 : QFontMetrics(font()).height() / 2;
}

void Frame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const int top = topLine();
    const QRect caption = captionRect();

    // Two rectangles one pixel apart, shadow first: where they overlap, the
    // light line of the one lies over the shadow line of the other, which is
    // the etched look.
    auto outline = [&](const QRect& box, QRgb colour) {
        const QColor c(colour);
        if (caption.isEmpty()) {
            pixellines::horizontal(p, box.left(), box.right(), box.top(), c);
        } else {
            pixellines::horizontal(p, box.left(), caption.left() - CaptionGap - 1, box.top(), c);
            pixellines::horizontal(p, caption.right() + CaptionGap + 1, box.right(), box.top(), c);
        }
        pixellines::vertical(p, box.left(), box.top(), box.bottom(), c);
        pixellines::horizontal(p, box.left(), box.right(), box.bottom(), c);
        pixellines::vertical(p, box.right(), box.top(), box.bottom(), c);
    };
    outline(QRect(QPoint(r.left(), top), QPoint(r.right() - 1, r.bottom() - 1)), EtchShadow);
    outline(QRect(QPoint(r.left() + 1, top + 1), QPoint(r.right(), r.bottom())), EtchLight);

    if (!caption.isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, title());
    }
}
