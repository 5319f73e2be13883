// Runs the program exactly as main() does and ends it as soon as the main
// menu is on screen, for tst_startup to watch from outside.
#include "startup.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    return runMorpheon(argc, argv, [](QWidget*) {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}
