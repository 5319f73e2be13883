#pragma once

#include <QWidget>

// Shows a top-level window at its own size and place. Qt's WebAssembly
// platform would turn show() of a plain top-level window into full screen,
// filling the whole page with the main menu or the splash card.
inline void showTopLevel(QWidget* window)
{
#ifdef Q_OS_WASM
    window->setVisible(true);
#else
    window->show();
#endif
}
