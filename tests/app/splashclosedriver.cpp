// Runs the program exactly as main() does and, as soon as its event loop
// runs, closes the splash card through the window system, as a student's
// window manager may. It reports on standard output what it saw, for tst_app
// to read; the exit code is the program's.
#include "startup.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void closeTheSplashOnceRunning()
{
    QTimer::singleShot(0, qApp, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Form1"_s && w->isVisible() && w->windowHandle()) {
                std::printf("splash closed\n");
                std::fflush(stdout);
                w->windowHandle()->close();
            }
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeTheSplashOnceRunning)

int main(int argc, char* argv[])
{
    const int code = runMorpheon(argc, argv, [](QWidget*) {
        std::printf("main menu shown\n");
        std::fflush(stdout);
    });
    std::printf("ended\n");
    return code;
}
