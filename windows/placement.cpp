#include "placement.h"

#include "modality.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

namespace placement {

namespace {

void centreOn(QWidget* window, const QRect& area)
{
    // Client on client: a title bar of the same height on both cancels out,
    // and the window's own frame is not known before it is first shown.
    QRect r(QPoint(0, 0), window->size());
    r.moveCenter(area.center());
    window->setGeometry(r);
}

} // namespace

int openModal(QDialog* window, QWidget* opener)
{
    Modality::setOpener(window, opener);
    const int result = window->exec();
    Modality::forgetOpener(window);
    return result;
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        centreOn(window, screen->availableGeometry());
}

void centreOnOwner(QWidget* window, const QWidget* owner)
{
    if (owner)
        centreOn(window, owner->geometry());
    else
        centreOnScreen(window);
}

} // namespace placement
