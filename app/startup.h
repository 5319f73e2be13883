#pragma once

#include <functional>

class QWidget;

// What the program sets on the application before its first window: its
// names and desktop entry, the Russian standard dialogs, the fixed classic
// palette, the fonts and the window icon. Call once, after QApplication
// exists; runMorpheon does, and so do tests that start the windows as the
// program would.
void prepareApplication();

// The program's whole run: the application object, what prepareApplication()
// sets, the splash card, and the event loop until the program ends. main()
// calls it with nothing more; a test driver passes onMainMenu, which is called
// with the main menu as soon as the splash has shown it.
int runMorpheon(int argc, char** argv, std::function<void(QWidget* mainMenu)> onMainMenu = {});
