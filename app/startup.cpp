#include "startup.h"

#include "look.h"
#include "splashwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

int runMorpheon(int argc, char** argv, std::function<void(QWidget* mainMenu)> onMainMenu)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Морфеон"_s);
    QApplication::setWindowIcon(look::windowIcon());

    // Standard dialogs and message boxes speak Russian, whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtbase);

    look::installFonts();

    auto* splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (onMainMenu)
        QObject::connect(splash, &SplashWindow::mainMenuShown, &app, std::move(onMainMenu));
    splash->show();
    return QApplication::exec();
}
