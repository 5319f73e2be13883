/*
 * Opens the windows behind the main menu: five sections pass through Single and
 * placement::openModal, while the closing screen is built anew.
 */
#include "sections.h"

#include "aboutwindow.h"
#include "closingscreen.h"
#include "dictionarywindow.h"
#include "lectureswindow.h"
#include "placement.h"
#include "single.h"
#include "testswindow.h"
#include "toplevel.h"
#include "viewerwindow.h"

namespace sections {

void openSpecimens(QWidget* opener)
{
    placement::openModal(Single<ViewerWindow>::get(), opener);
}

void openDictionary(QWidget* opener)
{
    placement::openModal(Single<DictionaryWindow>::get(), opener);
}

void openTests(QWidget* opener)
{
    placement::openModal(Single<TestsWindow>::get(), opener);
}

void openLectures(QWidget* opener)
{
    placement::openModal(Single<LecturesWindow>::get(), opener);
}

void openAbout(QWidget* opener)
{
    placement::openModal(Single<AboutWindow>::get(), opener);
}

void showClosingScreen()
{
    auto* s = new ClosingScreen;
    // The screen has no parent and no pointer to it is kept, so closing must delete it.
    s->setAttribute(Qt::WA_DeleteOnClose);
    // Returns without waiting, so MainMenu::leave() can go on to close the menu.
    showTopLevel(s);
}

} // namespace sections
