#pragma once

class QWidget;

// Where the windows open. The window manager may place a new window anywhere,
// so the layouts' start positions are set explicitly.
namespace placement {

// The program's active window at the moment window is being shown, which is
// the one that shows it; nullptr when the program has no other active window.
QWidget* opener(const QWidget* window);

// Centres window's client area on the screen's available area.
void centreOnScreen(QWidget* window);
// Centres window's client area on owner's, or on the screen without an owner.
void centreOnOwner(QWidget* window, const QWidget* owner);

} // namespace placement
