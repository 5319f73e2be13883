#pragma once

class QDialog;
class QWidget;

// Where the windows open. The window manager may place a new window anywhere,
// so the layouts' start positions are set explicitly.
namespace placement {

// Shows window modally over opener, the window it is opened from, and
// returns when it has closed; the keys go back to opener then (Modality).
// The opener is passed, not guessed from the active window: there may be
// none, or another one.
int openModal(QDialog* window, QWidget* opener);

// Centres window's client area on the screen's available area.
void centreOnScreen(QWidget* window);
// Centres window's client area on owner's, or on the screen without an owner.
void centreOnOwner(QWidget* window, const QWidget* owner);

} // namespace placement
