// Runs the program exactly as main() does and, once the main menu is on
// screen, clicks "Выход" as a student would. It reports on standard output
// what it saw, for tst_infoapp to read; the exit code is the program's.
#include "graphicalbutton.h"
#include "mainmenu.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool closingScreenVisible()
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"EndLog"_s && w->isVisible())
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceExit;
    const int code = runMorpheon(argc, argv, [&sinceExit](QWidget* w) {
        auto* menu = qobject_cast<MainMenu*>(w);
        if (!menu) {
            std::printf("no main menu\n");
            return;
        }
        // After the splash has finished handing over.
        QTimer::singleShot(0, menu, [menu, &sinceExit] {
            GraphicalButton* exit = menu->button(MainMenu::Exit);
            sinceExit.start();
            QTest::mouseClick(exit, Qt::LeftButton);
            std::printf("closing screen %s\n", closingScreenVisible() ? "shown" : "missing");
            std::fflush(stdout);
        });
    });
    std::printf("ended %lld ms after exit\n", static_cast<long long>(sinceExit.isValid() ? sinceExit.elapsed() : -1));
    return code;
}
