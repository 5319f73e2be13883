// Runs the program exactly as main() does, opens the lectures from the main
// menu, minimises them and asks, on standard output, for a press on the main
// menu at a point of the screen ("press X Y"). It ends with 0 once the
// lectures are back on screen and active ("modal back"), with 1 if they are
// not within a few seconds. For tst_xserver, which presses from outside.
#include "graphicalbutton.h"
#include "mainmenu.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Step { Opening, Asked, Done };

void report(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    return runMorpheon(argc, argv, [](QWidget* shown) {
        auto* menu = static_cast<MainMenu*>(shown);
        auto* poll = new QTimer(menu);
        struct State
        {
            Step step = Step::Opening;
            QElapsedTimer clock;
        };
        auto state = std::make_shared<State>();
        state->clock.start();
        QObject::connect(poll, &QTimer::timeout, menu, [menu, poll, state] {
            QWidget* modal = QApplication::activeModalWidget();
            if (state->clock.elapsed() > 20000) {
                report("timed out");
                poll->stop();
                QCoreApplication::exit(1);
                return;
            }
            if (state->step == Step::Opening && modal && modal->objectName() == u"Lekcii"_s && modal->isActiveWindow()) {
                // With no window manager nothing takes a minimised window off
                // the screen; it is moved clear of the main menu instead.
                modal->move(menu->screen()->geometry().right() - 40, 0);
                modal->showMinimized();
                const QPoint at = menu->mapToGlobal(QPoint(4, 4));
                std::printf("press %d %d\n", at.x(), at.y());
                std::fflush(stdout);
                state->step = Step::Asked;
            } else if (state->step == Step::Asked && modal && !modal->isMinimized()
                       && QGuiApplication::focusWindow() == modal->windowHandle()) {
                report("modal back");
                state->step = Step::Done;
                poll->stop();
                QCoreApplication::exit(0);
            }
        });
        poll->start(50);
        QTimer::singleShot(0, menu, [menu] { menu->button(MainMenu::Lectures)->click(); });
    });
}
