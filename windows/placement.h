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

// Both centre a window, frame and all; one wider or taller than the screen's
// available area starts at that area's left or top edge instead, so that its
// title bar stays on the screen.

// Centres window, frame and all, on the screen's available area.
void centreOnScreen(QWidget* window);
// Centres window's frame on owner's, or on the screen without an owner.
//
// A window's frame is the window system's affair: none without a window
// manager or for a borderless window (the client area is centred then), and
// not known under one before the window is first on screen. Until then the
// frame of a window already seen stands in for it, and once the window's own
// is known the window is centred again by it.
void centreOnOwner(QWidget* window, const QWidget* owner);

} // namespace placement
