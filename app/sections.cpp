#include "sections.h"

// Sections whose windows are not part of this build yet do nothing.

namespace sections {

void openSpecimens()
{
}

void openDictionary()
{
}

void openTests()
{
}

void openLectures()
{
}

void openAbout()
{
}

void showClosingScreen()
{
}

} // namespace sections
