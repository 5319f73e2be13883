#pragma once

class QWidget;

// The composition root's knowledge of the sections behind the main menu. Each
// call opens its window modally and returns when that window has closed.
namespace sections {

void openSpecimens();
// The dictionary opens centred on the window it is opened from.
void openDictionary(QWidget* opener);
void openTests();
void openLectures();
void openAbout();
// Shows the closing screen; the main menu closes right after it.
void showClosingScreen();

} // namespace sections
