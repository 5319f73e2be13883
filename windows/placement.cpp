#include "placement.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>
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

QHash<const QWidget*, QPointer<QWidget>>& openers()
{
    static QHash<const QWidget*, QPointer<QWidget>> windows;
    return windows;
}

} // namespace

int openModal(QDialog* window, QWidget* opener)
{
    openers().insert(window, opener ? opener->window() : nullptr);
    const int result = window->exec();
    openers().remove(window);
    return result;
}

QWidget* opener(const QWidget* window)
{
    return openers().value(window);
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
