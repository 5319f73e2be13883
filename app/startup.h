#pragma once

#include <functional>

class QWidget;

// What the program sets on the application before its first window: its
// names and desktop entry, the Russian standard dialogs, the fixed classic
// palette, the fonts and the window icon. Call once, after QApplication
// exists; tests that start the windows as the program would do.
void prepareApplication();

// prepareApplication() in two halves, as runMorpheon calls it: what the splash
// card needs before it shows, and the rest (the other fonts, the window
// icon), which waits until the card is on screen.
void prepareSplash();
void completeStartUp();

// The program's first window, the splash card, after prepareSplash(): it
// registers the card's own faces once the card is mapped, before its first
// paint, runs completeStartUp() once it has been painted and hands over to
// the main menu by itself; onMainMenu is called with the menu as soon as it
// is shown.
// runMorpheon starts with it; a test that starts the program afresh inside
// one application calls it for every start.
void showSplash(std::function<void(QWidget* mainMenu)> onMainMenu = {});

// The program's whole run: the application object, what prepareApplication()
// sets, the splash card, and the event loop until the program ends. main()
// calls it with nothing more; a test driver passes onMainMenu, which is called
// with the main menu as soon as the splash has shown it. Of the command line
// only the program's name is used: any argument, Qt's own options among them,
// starts the program just the same.
int runMorpheon(int argc, char** argv, std::function<void(QWidget* mainMenu)> onMainMenu = {});
