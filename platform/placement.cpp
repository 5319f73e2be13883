#include "placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace placement {

namespace {

void centreOn(QWidget* window, const QRect& area)
{
    // The frame is not known before the first show; its size is close to the
    // client area's, which is what the layouts give.
    const QSize outer = window->frameGeometry().size().expandedTo(window->size());
    window->move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

} // namespace

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        centreOn(window, screen->availableGeometry());
}

void centreOnOwner(QWidget* window, const QWidget* owner)
{
    if (owner && owner->isVisible())
        centreOn(window, owner->frameGeometry());
    else
        centreOnScreen(window);
}

} // namespace placement
