#include "startup.h"

#include "classicpalette.h"
#include "look.h"
#include "modality.h"
#include "settings.h"
#include "splashwindow.h"
#include "toplevel.h"

#include <QApplication>
#include <QStringList>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>

#include <utility>

#include <algorithm>
#include <cstdio>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>
#endif

#ifdef Q_OS_WASM
#include "webpage.h"
#endif

#ifdef MORPHEON_HAVE_XCB
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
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

// Whether a platform Qt would try could find its display. Without one Qt's
// X11 and Wayland backends abort the program with an English message; the
// student is told instead, in both languages, and the program ends with a
// failure. Platforms that need no display (offscreen, minimal, VNC, a frame
// buffer) and names not known here are left to Qt.
bool graphicalDisplayMissing()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!wayland) {
        // Qt's Wayland backend connects to the compositor's default socket.
        const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
        struct stat socket {};
        wayland = !runtimeDir.isEmpty() && ::stat((runtimeDir + "/wayland-0").constData(), &socket) == 0
            && S_ISSOCK(socket.st_mode);
    }
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed();
    if (requested.isEmpty())
        return !x11 && !wayland;
    // A list of platforms is tried in turn, each name with its options after
    // a colon.
    for (const QString& entry : requested.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name == u"xcb"_s) {
            if (x11)
                return false;
        } else if (name.startsWith(u"wayland"_s)) {
            if (wayland)
                return false;
        } else {
            return false;
        }
    }
    return true;
#else
    return false;
#endif
}

#ifdef MORPHEON_HAVE_XCB
// The class X11 window managers, task bars and the desktop entry's
// StartupWMClass know the program's windows by. Qt writes the application
// name there, which is Cyrillic, as raw UTF-8 into a Latin-1 property: task
// bars show it garbled and match only the instance half. So every top-level
// window's class is replaced by an ASCII one as soon as its X window exists,
// before it is mapped; the application name, which the captions, the
// standard dialogs and screen readers show, stays as it is.
class AsciiWindowClass final : public QObject
{
public:
    explicit AsciiWindowClass(QObject* parent)
        : QObject(parent)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isTopLevel())
                setClass(window);
        }
        return false;
    }

private:
    void setClass(QWindow* window)
    {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return;
        const auto id = static_cast<xcb_window_t>(window->winId());
        // Qt gives every window the same instance half, so it is read back
        // from the first window only.
        if (m_value.isEmpty())
            m_value = instance(connection, id) + '\0' + windowClass() + '\0';
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(m_value.size()), m_value.constData());
        xcb_flush(connection);
    }

    // The instance half of "instance\0class\0", which stays Qt's own: the
    // executable's name or the one RESOURCE_NAME gives.
    static QByteArray instance(xcb_connection_t* connection, xcb_window_t id)
    {
        QByteArray instance;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
        if (reply) {
            const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
            const int length = xcb_get_property_value_length(reply);
            instance = QByteArray(value, int(strnlen(value, size_t(length))));
            std::free(reply);
        }
        if (instance.isEmpty())
            instance = QCoreApplication::applicationFilePath().section(u'/', -1).toLocal8Bit();
        return instance;
    }

    // The application id's last label, the name the desktop knows the
    // program by: "Morpheon".
    static QByteArray windowClass() { return QString::fromUtf16(settings::AppId).section(u'.', -1).toLatin1(); }

    QByteArray m_value;
};

void useAsciiWindowClass()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        return;
    static QPointer<AsciiWindowClass> filter;
    if (filter)
        return;
    filter = new AsciiWindowClass(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}
#else
void useAsciiWindowClass() {}
#endif

// Runs a function once, after the splash card's first paint has finished, or
// when run() is called before that.
class SplashShown final : public QObject
{
public:
    SplashShown(QWidget* splash, std::function<void()> function)
        : QObject(splash)
        , m_function(std::move(function))
    {
        splash->installEventFilter(this);
    }

    void run()
    {
        if (!m_function)
            return;
        parent()->removeEventFilter(this);
        std::exchange(m_function, {})();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &SplashShown::run);
        return false;
    }

private:
    std::function<void()> m_function;
};

} // namespace

void prepareSplash()
{
    const QString appId = QString::fromUtf16(settings::AppId);
    // The display name is left to follow this one: set explicitly, Qt would
    // append it to every window's caption in its title bar ("Лекции — Морфеон").
    QApplication::setApplicationName(u"Морфеон"_s);
    QApplication::setOrganizationDomain(organisationDomain(appId));
    QApplication::setOrganizationName(organisationDomain(appId));
    // Task switchers find the installed desktop entry, and with it the icon,
    // by this name; on Wayland it is the window's app id.
    QGuiApplication::setDesktopFileName(appId);
    useAsciiWindowClass();

    // Standard dialogs and message boxes speak Russian, whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* qtbase = new QTranslator(QCoreApplication::instance());
#ifdef Q_OS_WASM
    // The browser has no Qt installation to read it from: it is built in.
    const QString translations = u":/qt/translations"_s;
#else
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    if (qtbase->load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s, translations))
        QApplication::installTranslator(qtbase);

    look::installPalette();
}

void completeStartUp()
{
    look::installFonts();
    QApplication::setWindowIcon(look::windowIcon());
    Modality::install();
}

void prepareApplication()
{
    prepareSplash();
    completeStartUp();
}

void showSplash(std::function<void(QWidget* mainMenu)> onMainMenu)
{
    auto* splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (onMainMenu)
        QObject::connect(splash, &SplashWindow::mainMenuShown, qApp, std::move(onMainMenu));
    // Once the card has been painted, or at the latest on its first tick,
    // before the main menu is built.
    auto* whenShown = new SplashShown(splash, completeStartUp);
    QObject::connect(splash->timer(), &QTimer::timeout, whenShown, &SplashShown::run);
    showTopLevel(splash);
    // The card's own faces, now that it is mapped and before its first paint:
    // the first font registered has Qt read the whole list of the system's
    // fonts, which need not keep the card off the screen.
    look::installSplashFonts();
}

int runMorpheon(int argc, char** argv, std::function<void(QWidget* mainMenu)> onMainMenu)
{
    if (graphicalDisplayMissing()) {
        std::fputs("Морфеон: не найден графический дисплей (не заданы DISPLAY и WAYLAND_DISPLAY).\n"
                   "Morpheon: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n",
                   stderr);
        return 1;
    }
    keepDBusFromAutolaunching();
    // The program takes no arguments, and Qt is not given them either: its
    // own options would mirror every window (-reverse), restyle it or read a
    // style sheet from a file. Qt keeps the count and the list it is given
    // for as long as the application lives.
    static char fallbackName[] = "morpheon";
    static char* programOnly[] = {nullptr, nullptr};
    programOnly[0] = argc > 0 && argv[0] ? argv[0] : fallbackName;
    static int programOnlyCount = 1;
#ifdef Q_OS_WASM
    // In the browser, exec() hands control back to the page by unwinding
    // this stack, which with C++ exceptions on runs its destructors: the
    // application must outlive it.
    new QApplication(programOnlyCount, programOnly);
    webpage::announceEndOnQuit();
#else
    QApplication app(programOnlyCount, programOnly);
#endif
    prepareSplash();
    showSplash(std::move(onMainMenu));
    return QApplication::exec();
}
