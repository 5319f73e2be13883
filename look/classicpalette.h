#pragma once

#include <QPalette>

namespace look {

// The system colours the layouts name, fixed at the standard light values of
// the classic desktop scheme they were drawn for: window text black on white,
// white text on a navy selection, grey button faces. The desktop's theme,
// light or dark, changes none of them.
QPalette classicPalette();

// Makes the classic palette the application's, for every widget class and
// for tooltips. Call once, after QApplication exists and before any window.
void installPalette();

} // namespace look
