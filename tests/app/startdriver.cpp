// Runs the program exactly as main() does, with the arguments it is given,
// and ends it as soon as the main menu is on screen, for tst_startup to watch
// from outside. It tells on standard output what the arguments could have
// changed: the direction of the layouts, the style and its sheet, and the
// main menu's caption and size.
#include "startup.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    return runMorpheon(argc, argv, [](QWidget* menu) {
        std::printf("direction %s, menu direction %s, style %s, style sheet \"%s\", caption \"%s\", size %dx%d\n",
                    QGuiApplication::isRightToLeft() ? "rtl" : "ltr",
                    menu->layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr",
                    qPrintable(QApplication::style()->name()), qPrintable(qApp->styleSheet()),
                    qPrintable(menu->windowTitle()), menu->width(), menu->height());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}
