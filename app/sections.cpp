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

void openSpecimens()
{
    Single<ViewerWindow>::get()->exec();
}

void openDictionary(QWidget* opener)
{
    placement::openModal(Single<DictionaryWindow>::get(), opener);
}

void openTests()
{
    Single<TestsWindow>::get()->exec();
}

void openLectures()
{
    Single<LecturesWindow>::get()->exec();
}

void openAbout()
{
    Single<AboutWindow>::get()->exec();
}

void showClosingScreen()
{
    auto* s = new ClosingScreen;
    s->setAttribute(Qt::WA_DeleteOnClose);
    showTopLevel(s);
}

} // namespace sections
