#pragma once

class QWidget;

// The composition root's knowledge of the sections behind the main menu. Each
// call opens its window modally over opener, the window it is opened from,
// and returns when that window has closed.
namespace sections {

void openSpecimens(QWidget* opener);
// The dictionary opens centred on the window it is opened from.
void openDictionary(QWidget* opener);
void openTests(QWidget* opener);
void openLectures(QWidget* opener);
void openAbout(QWidget* opener);
// Shows the closing screen; the main menu closes right after it.
void showClosingScreen();

} // namespace sections
