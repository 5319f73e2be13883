// Runs the program exactly as main() does, on whatever window system its
// environment names (a Wayland compositor, an X server with a window
// manager), and does one thing there, named by its argument, for the test to
// judge from what it says on standard output:
// - "sections": opens the specimen viewer from the main menu and the
//   dictionary from the viewer, saying "NAME shown" once each is on screen
//   and has the keys; then closes them and the main menu, the main menu as
//   the window system closes it.
// - "close": closes the main menu as the window system does, as soon as it is
//   on screen.
// - "wait": says "main menu active" once the main menu has the keys, and
//   waits for the window system to close it.
// Every scenario ends saying "ended CODE", CODE being what the program's run
// returned, preceded by "left NAME" for each window still on screen then. It
// says "timed out" and ends with 1 if a step takes more than 20 s.
//
// A window system's request to close a window reaches Qt's Wayland and X11
// platforms as a call to its QWindow::close(), the same as here.
#include "driverpoll.h"
#include "graphicalbutton.h"
#include "mainmenu.h"
#include "startup.h"

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using driver::poll;
using driver::say;

bool onScreenWithTheKeys(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->isExposed() && window->isActiveWindow();
}

// The modal window named name, once it is on screen with the keys.
QWidget* shownModal(const QString& name)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == name && onScreenWithTheKeys(modal) ? modal : nullptr;
}

void closeAsTheWindowSystemDoes(QWidget* window)
{
    window->windowHandle()->close();
}

void sections(MainMenu* menu)
{
    enum class Step { Menu, Viewer, Dictionary, ViewerAgain, MenuAgain };
    auto step = std::make_shared<Step>(Step::Menu);
    poll(menu, [menu, step] {
        switch (*step) {
        case Step::Menu:
            if (!onScreenWithTheKeys(menu))
                return false;
            *step = Step::Viewer;
            // Out of the poll: the click returns only once the viewer closes.
            QTimer::singleShot(0, menu, [menu] { menu->button(MainMenu::Specimens)->click(); });
            return false;
        case Step::Viewer:
            if (QWidget* viewer = shownModal(u"Form3"_s)) {
                say("Form3 shown");
                *step = Step::Dictionary;
                auto* button = viewer->findChild<QPushButton*>(u"Command1"_s);
                QTimer::singleShot(0, button, [button] { button->click(); });
            }
            return false;
        case Step::Dictionary:
            if (QWidget* dictionary = shownModal(u"Dictionary"_s)) {
                say("Dictionary shown");
                *step = Step::ViewerAgain;
                dictionary->close();
            }
            return false;
        case Step::ViewerAgain:
            if (QWidget* viewer = shownModal(u"Form3"_s)) {
                *step = Step::MenuAgain;
                viewer->close();
            }
            return false;
        case Step::MenuAgain:
            if (QApplication::activeModalWidget() || !onScreenWithTheKeys(menu))
                return false;
            closeAsTheWindowSystemDoes(menu);
            return true;
        }
        return false;
    });
}

void closeAtOnce(MainMenu* menu)
{
    poll(menu, [menu] {
        const QWindow* handle = menu->windowHandle();
        if (!handle || !handle->isExposed())
            return false;
        closeAsTheWindowSystemDoes(menu);
        return true;
    });
}

void waitForTheWindowSystem(MainMenu* menu)
{
    poll(menu, [menu] {
        if (!onScreenWithTheKeys(menu))
            return false;
        say("main menu active");
        return true;
    });
}

// The windows on screen as the program ends: none, once the main menu has
// been closed by the window system.
void reportWindowsLeft()
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                say("left " + window->objectName().toUtf8());
        }
    });
}

} // namespace

int main(int argc, char* argv[])
{
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int code = runMorpheon(argc, argv, [scenario](QWidget* shown) {
        reportWindowsLeft();
        auto* menu = static_cast<MainMenu*>(shown);
        if (scenario == u"sections"_s)
            sections(menu);
        else if (scenario == u"close"_s)
            closeAtOnce(menu);
        else
            waitForTheWindowSystem(menu);
    });
    say("ended " + QByteArray::number(code));
    return code;
}
