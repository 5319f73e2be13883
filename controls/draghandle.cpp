#include "draghandle.h"

#include "look.h"
#include "twips.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

QString& platformNameOverride()
{
    static QString name;
    return name;
}

} // namespace

DragHandle::DragHandle(QWidget* parent, int leftTwips, int topTwips)
    // The icon is shown at its natural size, not stretched.
    : IconPicture(look::iconSet(u"clip"_s), QSize(32, 32), parent)
{
    setObjectName(u"pic1"_s);
    setAccessibleName(u"Переместить окно"_s);
    setAccessibleDescription(u"Перетащите значок левой кнопкой мыши, чтобы переместить окно"_s);
    move(twips(leftTwips), twips(topTwips));
    // Moves without a button change the pointer too.
    setMouseTracking(true);
}

DragHandle::~DragHandle() = default;

float DragHandle::pressX() const
{
    return m_pressX;
}

float DragHandle::pressY() const
{
    return m_pressY;
}

DragHandle::MovePath DragHandle::movePathFor(QStringView platformName)
{
    // "wayland", and its variants such as "wayland-egl".
    return platformName.startsWith(u"wayland") ? MovePath::Compositor : MovePath::TwoSteps;
}

void DragHandle::setPlatformName(const QString& name)
{
    platformNameOverride() = name;
}

bool DragHandle::startCompositorMove()
{
    const QString& name = platformNameOverride();
    if (movePathFor(name.isEmpty() ? QGuiApplication::platformName() : name) != MovePath::Compositor)
        return false;
    QWindow* handle = window()->windowHandle();
    // A compositor that refuses leaves the two-step move, harmless if ignored.
    return handle && handle->startSystemMove();
}

void DragHandle::mousePressEvent(QMouseEvent* event)
{
    setCursor(Qt::SizeAllCursor);
    if (event->button() == Qt::LeftButton) {
        m_pressX = static_cast<float>(pixelsToTwips(event->position().x()));
        m_pressY = static_cast<float>(pixelsToTwips(event->position().y()));
        m_compositorMoves = event->buttons() == Qt::LeftButton && startCompositorMove();
    }
    event->accept();
}

void DragHandle::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(Qt::SizeAllCursor);
    if (event->buttons() != Qt::LeftButton || m_compositorMoves) {
        event->accept();
        return;
    }
    QWidget* w = window();
    const float x = static_cast<float>(pixelsToTwips(event->position().x()));
    const float y = static_cast<float>(pixelsToTwips(event->position().y()));
    // Two separate position changes, horizontal first, as the window's Left and
    // Top are set one after the other.
    const float left = static_cast<float>(pixelsToTwips(w->x())) + x - m_pressX;
    w->move(twips(left), w->y());
    const float top = static_cast<float>(pixelsToTwips(w->y())) + y - m_pressY;
    w->move(w->x(), twips(top));
    event->accept();
}
