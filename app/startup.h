#pragma once

#include <functional>

class QWidget;

// The program's whole run: the application object, the Russian standard
// dialogs, the fonts, the splash card, and the event loop until the program
// ends. main() calls it with nothing more; a test driver passes onMainMenu,
// which is called with the main menu as soon as the splash has shown it.
int runMorpheon(int argc, char** argv, std::function<void(QWidget* mainMenu)> onMainMenu = {});
