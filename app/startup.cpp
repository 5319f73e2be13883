#include "startup.h"

#include "classicpalette.h"
#include "look.h"
#include "settings.h"
#include "splashwindow.h"

#include <QApplication>
#include <QStringList>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The reverse of the application id's leading labels: org.example.Morpheon
// is published under example.org.
QString organisationDomain(const QString& appId)
{
    QStringList labels = appId.split(u'.');
    labels.removeLast();
    std::reverse(labels.begin(), labels.end());
    return labels.join(u'.');
}

// With no session bus address, libdbus starts a bus of its own
// ("dbus-launch --autolaunch") the moment the accessibility bridge asks for
// one: the program would start a program nobody asked for. So where neither
// the address nor the user's bus socket tells of a bus, the address names
// libdbus's "disabled:" transport, which fails at once; a bus that is there
// is used as before, and screen readers keep working.
void keepDBusFromAutolaunching()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    struct stat userBus {};
    if (!runtimeDir.isEmpty() && ::stat((runtimeDir + "/bus").constData(), &userBus) == 0 && S_ISSOCK(userBus.st_mode))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

} // namespace

void prepareApplication()
{
    const QString appId = QString::fromUtf16(settings::AppId);
    QApplication::setApplicationName(u"Морфеон"_s);
    QApplication::setApplicationDisplayName(u"Морфеон"_s);
    QApplication::setOrganizationDomain(organisationDomain(appId));
    QApplication::setOrganizationName(organisationDomain(appId));
    // Task switchers find the installed desktop entry, and with it the icon,
    // by this name; on Wayland it is the window's app id.
    QGuiApplication::setDesktopFileName(appId);

    // Standard dialogs and message boxes speak Russian, whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* qtbase = new QTranslator(QCoreApplication::instance());
    if (qtbase->load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtbase);

    look::installPalette();
    look::installFonts();
    QApplication::setWindowIcon(look::windowIcon());
}

int runMorpheon(int argc, char** argv, std::function<void(QWidget* mainMenu)> onMainMenu)
{
    keepDBusFromAutolaunching();
    QApplication app(argc, argv);
    prepareApplication();

    auto* splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (onMainMenu)
        QObject::connect(splash, &SplashWindow::mainMenuShown, &app, std::move(onMainMenu));
    splash->show();
    return QApplication::exec();
}
