#include "sections.h"

#include "aboutwindow.h"
#include "closingscreen.h"
#include "dictionarywindow.h"
#include "lectureswindow.h"
#include "single.h"
#include "testswindow.h"
#include "viewerwindow.h"

namespace sections {

void openSpecimens()
{
    Single<ViewerWindow>::get()->exec();
}

void openDictionary()
{
    Single<DictionaryWindow>::get()->exec();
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
    s->show();
}

} // namespace sections
