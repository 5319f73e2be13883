#pragma once

class QWidget;

// Where the windows open. The window manager may place a new window anywhere,
// so the layouts' start positions are set explicitly, frame included.
namespace placement {

void centreOnScreen(QWidget* window);
// Centres window on owner, or on the screen when there is none.
void centreOnOwner(QWidget* window, const QWidget* owner);

} // namespace placement
