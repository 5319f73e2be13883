// Runs the program exactly as main() does, under the window manager of the
// display it is given, and does one thing there, named by its argument, for
// tst_xserver to judge from what it says on standard output:
// - "minimise": opens the lectures from the main menu and minimises them, as
//   the window manager's own button does. It says "minimised" once the window
//   manager has, and ends with 0 saying "modal back" once the lectures are on
//   screen and active again.
// - "place NAME": opens the window named NAME (the main menu "Form2", the
//   lectures "Lekcii", the dictionary "Dictionary", the about window "about",
//   the main menu's keys panel "keysPanel") and, once the window manager has
//   framed it and it keeps still, says "frame X Y W H client X Y W H opener X
//   Y W H screen X Y W H" (the opener's frame, the screen's available area)
//   and ends with 0.
// It ends with 1 saying "timed out" if that takes more than a few seconds.
#include "driverpoll.h"
#include "graphicalbutton.h"
#include "mainmenu.h"
#include "startup.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QShortcut>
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

QByteArray rect(const QRect& r)
{
    return QByteArray::number(r.x()) + ' ' + QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) + ' '
        + QByteArray::number(r.height());
}

// Calls exposed with every change of window's exposure, as it comes.
void watchExposure(QWindow* window, std::function<void(bool exposed)> exposed)
{
    class Watch final : public QObject
    {
    public:
        Watch(QWindow* window, std::function<void(bool)> exposed)
            : QObject(window)
            , m_exposed(std::move(exposed))
        {
            window->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Expose)
                m_exposed(static_cast<QWindow*>(watched)->isExposed());
            return false;
        }

    private:
        std::function<void(bool)> m_exposed;
    };
    new Watch(window, std::move(exposed));
}

void minimise(MainMenu* menu)
{
    enum class Step { Opening, Minimising, Minimised };
    auto step = std::make_shared<Step>(Step::Opening);
    poll(menu, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != u"Lekcii"_s)
            return false;
        QWindow* window = modal->windowHandle();
        if (*step == Step::Opening && modal->isActiveWindow()) {
            // Told as it happens: the lectures may be back before the next
            // look. The window manager has minimised them once their window
            // is off the screen.
            watchExposure(window, [step](bool exposed) {
                if (*step == Step::Minimising && !exposed) {
                    say("minimised");
                    *step = Step::Minimised;
                }
            });
            *step = Step::Minimising;
            modal->showMinimized();
        } else if (*step == Step::Minimised && !modal->isMinimized() && window->isExposed()
                   && QGuiApplication::focusWindow() == window) {
            say("modal back");
            QCoreApplication::exit(0);
            return true;
        }
        return false;
    });
}

void place(MainMenu* menu, const QString& name)
{
    // The same place and size three looks running, once framed: the window
    // manager has framed the window, and nothing moves it any more.
    struct Seen
    {
        QRect frame;
        QRect client;
        int still = 0;
        bool opened = false;
    };
    auto seen = std::make_shared<Seen>();
    poll(menu, [menu, name, seen] {
        if (!seen->opened) {
            if (!menu->isActiveWindow())
                return false;
            seen->opened = true;
            if (name == u"Lekcii"_s)
                QTimer::singleShot(0, menu, [menu] { menu->button(MainMenu::Lectures)->click(); });
            else if (name == u"Dictionary"_s)
                QTimer::singleShot(0, menu, [menu] { menu->button(MainMenu::Dictionary)->click(); });
            else if (name == u"about"_s)
                QTimer::singleShot(0, menu, [menu] { menu->button(MainMenu::About)->click(); });
            else if (name == u"keysPanel"_s)
                QTimer::singleShot(0, menu, [menu] { Q_EMIT menu->findChild<QShortcut*>()->activated(); });
            return false;
        }
        QWidget* window = name == u"Form2"_s ? menu : QApplication::activeModalWidget();
        if (!window || window->objectName() != name || !window->isActiveWindow())
            return false;
        const QRect frame = window->frameGeometry();
        const QRect client = window->geometry();
        seen->still = frame == seen->frame && client == seen->client ? seen->still + 1 : 0;
        seen->frame = frame;
        seen->client = client;
        // A frame shows itself once the window manager has framed the
        // window; with none after a second, the window is one it leaves bare.
        // A busy window manager may take its time to frame a window that is
        // already active.
        // While the window manager reparents the window, Qt may tell a frame
        // that does not hold the window yet.
        if (!frame.contains(client))
            return false;
        const bool framed = frame.height() > client.height();
        if (seen->still < (framed ? 3 : 20))
            return false;
        say("frame " + rect(frame) + " client " + rect(client) + " opener " + rect(menu->frameGeometry()) + " screen "
            + rect(menu->screen()->availableGeometry()));
        QCoreApplication::exit(0);
        return true;
    });
}

} // namespace

int main(int argc, char* argv[])
{
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString name = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    return runMorpheon(argc, argv, [scenario, name](QWidget* shown) {
        auto* menu = static_cast<MainMenu*>(shown);
        if (scenario == u"minimise"_s) {
            minimise(menu);
            QTimer::singleShot(0, menu, [menu] { menu->button(MainMenu::Lectures)->click(); });
        } else {
            place(menu, name);
        }
    });
}
