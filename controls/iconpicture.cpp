#include "iconpicture.h"

#include <QPainter>

IconPicture::IconPicture(const QIcon& icon, const QSize& size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
{
    resize(size);
}

IconPicture::~IconPicture() = default;

QIcon IconPicture::icon() const
{
    return m_icon;
}

void IconPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The ratio the painter draws at, not the screen's: a window rendered into
    // an image of another ratio gets that ratio's drawing too.
    const qreal ratio = p.deviceTransform().m11();
    p.drawPixmap(rect(), m_icon.pixmap(size(), ratio));
}
