#pragma once

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QWidget>

// What the focus mark adds to a control: painted is drawn once with target
// holding the focus and once without, and the pixels that differ are the
// mark. target must be in the active window, drawn at a pixel ratio of 1.
namespace focusmark {

struct Mark
{
    QRect bounds;              // in painted's coordinates; empty without a mark
    int dots = 0;              // pixels that changed
    bool blackAndWhite = true; // every changed pixel is black or white
};

inline Mark of(QWidget* target, QWidget* painted)
{
    target->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage focused = painted->grab().toImage();
    target->clearFocus();
    QApplication::processEvents();
    const QImage plain = painted->grab().toImage();
    target->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    Mark mark;
    if (focused.size() != plain.size())
        return mark;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb now = focused.pixel(x, y);
            if (now == plain.pixel(x, y))
                continue;
            ++mark.dots;
            mark.bounds |= QRect(x, y, 1, 1);
            if (qGray(now) != 0 && qGray(now) != 255)
                mark.blackAndWhite = false;
        }
    }
    return mark;
}

} // namespace focusmark
