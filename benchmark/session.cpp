// The program exactly as main() starts it, driven through a whole session by
// script once the main menu is on screen: every window opened, the first
// micro-specimen zoomed in 40 steps and dragged, a lecture and the tickets
// read, the about window, then Exit with the closing screen's ticks run at
// once. bench_startup reads the peak memory of this process when it ends.
#include "closingscreen.h"
#include "graphicalbutton.h"
#include "lectureswindow.h"
#include "mainmenu.h"
#include "picturearea.h"
#include "richtextbox.h"
#include "startup.h"
#include "testswindow.h"
#include "titlelist.h"
#include "viewerwindow.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Long enough for a window to be mapped and painted on the display.
constexpr int SettleMs = 150;

// Runs then with the modal window that is about to open, once it is on screen.
void whenModal(std::function<void(QWidget*)> then)
{
    QTimer::singleShot(SettleMs, [then = std::move(then)]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget())
            then(modal);
        else
            whenModal(std::move(then));
    });
}

// Opens a modal window with opener, which returns when the window closes;
// act runs inside it, and the window is closed after it.
void visit(QAbstractButton* opener, std::function<void(QWidget*)> act = {})
{
    whenModal([act = std::move(act)](QWidget* w) {
        if (act)
            act(w);
        w->close();
    });
    opener->click();
}

void send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void exploreSpecimen(QWidget* window)
{
    auto* viewer = qobject_cast<ViewerWindow*>(window);
    if (!viewer)
        qFatal("the specimen viewer did not open");
    viewer->ListMicro->setCurrentRow(0);
    PictureArea* area = viewer->PictMain;
    for (int i = 0; i < 40; ++i) {
        viewer->zoomIn();
        area->repaint();
    }
    const QPointF start(area->width() / 2.0, area->height() / 2.0);
    send(area, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 60; ++i) {
        send(area, QEvent::MouseMove, start + QPointF(3 * i, 2 * i), Qt::NoButton, Qt::LeftButton);
        area->repaint();
    }
    send(area, QEvent::MouseButtonRelease, start + QPointF(180, 120), Qt::LeftButton, Qt::NoButton);
    visit(viewer->Command1); // the dictionary
    visit(viewer->Command2); // the abbreviations
}

void readTitle(QWidget* window, int row)
{
    if (auto* lectures = qobject_cast<LecturesWindow*>(window)) {
        lectures->List1->setCurrentRow(row);
        lectures->RichTextBox1->repaint();
    } else if (auto* tests = qobject_cast<TestsWindow*>(window)) {
        tests->List1->setCurrentRow(row);
        tests->RichTextBox1->repaint();
    } else {
        qFatal("no reading window opened");
    }
}

void runSession(MainMenu* menu)
{
    visit(menu->button(MainMenu::Specimens), exploreSpecimen);
    visit(menu->button(MainMenu::Dictionary));
    visit(menu->button(MainMenu::Tests), [](QWidget* w) { readTitle(w, 0); });
    visit(menu->button(MainMenu::Lectures), [](QWidget* w) { readTitle(w, 9); });
    visit(menu->button(MainMenu::Questions));
    visit(menu->button(MainMenu::About));
    menu->button(MainMenu::Exit)->click();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<ClosingScreen*>(w))
            for (int i = 0; i < ClosingScreen::TicksShown; ++i)
                QTimer::singleShot(SettleMs, screen, &ClosingScreen::tick);
}

} // namespace

int main(int argc, char* argv[])
{
    return runMorpheon(argc, argv, [](QWidget* w) {
        auto* menu = qobject_cast<MainMenu*>(w);
        if (!menu)
            qFatal("no main menu");
        // After the splash has finished handing over.
        QTimer::singleShot(SettleMs, menu, [menu] { runSession(menu); });
    });
}
