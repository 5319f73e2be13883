#include "modality.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#ifdef MORPHEON_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#endif

namespace {

QPointer<Modality>& instance()
{
    static QPointer<Modality> modality;
    return modality;
}

// Each window open modally with the window it was opened over. It is kept
// apart from the installed object so that openModal() names openers, and
// windows centre on them, also where nothing is installed.
QHash<const QWidget*, QPointer<QWidget>>& openers()
{
    static QHash<const QWidget*, QPointer<QWidget>> windows;
    return windows;
}

#ifdef MORPHEON_HAVE_XCB
// The head of an XInput 2 device event as the X server sends it (the
// protocol's xXIDeviceEvent), far enough to tell a button press and its window.
struct XiDeviceEventHead
{
    std::uint8_t type;
    std::uint8_t extension;
    std::uint16_t sequenceNumber;
    std::uint32_t length;
    std::uint16_t evtype;
    std::uint16_t deviceid;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
};
constexpr std::uint16_t XiButtonPress = 4;

// The XInput extension's major opcode on the program's X connection, asked
// once; nullopt without the extension.
std::optional<std::uint8_t> xinputOpcode()
{
    static const std::optional<std::uint8_t> opcode = []() -> std::optional<std::uint8_t> {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return std::nullopt;
        static const char name[] = "XInputExtension";
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, std::strlen(name), name), nullptr);
        std::optional<std::uint8_t> result;
        if (reply && reply->present)
            result = reply->major_opcode;
        std::free(reply);
        return result;
    }();
    return opcode;
}

// The window an X button press went to; 0 for any other event. Qt takes its
// mouse from XInput 2 where the server has it, else from the core protocol.
std::uint32_t pressedWindow(const xcb_generic_event_t* event)
{
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_BUTTON_PRESS)
        return reinterpret_cast<const xcb_button_press_event_t*>(event)->event;
    if (type == XCB_GE_GENERIC) {
        const auto* xi = reinterpret_cast<const XiDeviceEventHead*>(event);
        const std::optional<std::uint8_t> opcode = xinputOpcode();
        if (opcode && xi->extension == *opcode && xi->evtype == XiButtonPress)
            return xi->event;
    }
    return 0;
}

// The window the X server gave the keys to; 0 for any other event, and for
// the focus that only follows the pointer into a window.
std::uint32_t focusedWindow(const xcb_generic_event_t* event)
{
    if ((event->response_type & 0x7F) != XCB_FOCUS_IN)
        return 0;
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    return focus->detail == XCB_NOTIFY_DETAIL_POINTER ? 0 : focus->event;
}
#endif

} // namespace

Modality::Modality(QObject* parent)
    : QObject(parent)
{
}

Modality::~Modality() = default;

void Modality::install()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || !instance().isNull())
        return;
    auto* modality = new Modality(app);
    instance() = modality;
    app->installEventFilter(modality);
    app->installNativeEventFilter(modality);
    connect(app, &QGuiApplication::focusWindowChanged, modality, &Modality::windowActivated);
}

QWidget* Modality::opener(const QWidget* window)
{
    return openers().value(window);
}

void Modality::setOpener(const QWidget* window, QWidget* opener)
{
    openers().insert(window, opener ? opener->window() : nullptr);
}

void Modality::forgetOpener(const QWidget* window)
{
    openers().remove(window);
}

bool Modality::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Qt tells each window when a modal one starts and stops blocking it;
    // the window, not its widget, is what presses and activation name.
    if (watched->isWindowType()) {
        if (type == QEvent::WindowBlocked) {
            m_blocked.insert(watched);
            connect(watched, &QObject::destroyed, this, &Modality::forgetBlocked, Qt::UniqueConnection);
        } else if (type == QEvent::WindowUnblocked) {
            m_blocked.remove(watched);
        }
        return false;
    }
    // Sent once the window system has been asked to map the window.
    if (type == QEvent::ShowToParent) {
        if (watched->isWidgetType())
            giveBackTransientParent(static_cast<QWidget*>(watched));
        return false;
    }
    // A window minimised or restored by the window system is sent a
    // spontaneous hide or show: it has neither closed nor opened, and its
    // opener stays blocked.
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    if (type == QEvent::Show) {
        modalShown(window);
    } else {
        giveBackTransientParent(window);
        modalClosed(window);
    }
    return false;
}

bool Modality::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#ifdef MORPHEON_HAVE_XCB
    // Qt drops a press on a blocked window before any widget sees it, so it
    // is caught as the X server delivers it. The keys given to a blocked
    // window are caught there too: Qt hands them on to the modal window only
    // while it is on screen, and reports nothing while it is minimised, so a
    // window manager that activates the opener (after minimising the modal
    // window, or from its task bar) would leave the keys nowhere. On Wayland
    // and Windows the compositor or Qt itself activates the modal window,
    // which the activation path below covers.
    // A press while a popup menu is open only closes the menu.
    if (eventType != "xcb_generic_event_t" || m_blocked.isEmpty() || QApplication::activePopupWidget())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    std::uint32_t target = pressedWindow(event);
    if (target == 0)
        target = focusedWindow(event);
    if (target == 0)
        return false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() && window->winId() == target) {
            if (m_blocked.contains(window))
                bringBackModal();
            break;
        }
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    // The event goes on its way; Qt discards a press for the blocked window.
    return false;
}

void Modality::modalShown(QWidget* window)
{
    if (!window->isModal())
        return;
    if (!openers().contains(window)) {
        // Opened over its parent, where it has one. Otherwise the new window
        // is not active yet: the active one is its opener.
        QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
        if (opener != window)
            openers().insert(window, opener);
    }
    lendTransientParent(window);
}

void Modality::lendTransientParent(QWidget* window)
{
    // Qt's X11 platform marks a dialog without a transient parent transient
    // for all the program's windows (for its client leader), which window
    // managers keep above every one of them. Named transient for its opener
    // instead, a modal window would take the opener with it when minimised
    // (openbox minimises a window's whole family), leaving no window on
    // screen to bring it back from.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return;
    // Qt names the parent's window itself for a window with a parent.
    QWindow* handle = window->windowHandle();
    const QWidget* opener = openers().value(window);
    QWindow* openerHandle = opener ? opener->windowHandle() : nullptr;
    if (!handle || !openerHandle || openerHandle == handle || handle->transientParent())
        return;
    handle->setTransientParent(openerHandle);
    m_lent.insert(handle, openerHandle);
}

void Modality::giveBackTransientParent(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    const auto lent = m_lent.constFind(handle);
    if (!handle || lent == m_lent.constEnd())
        return;
    const bool stillLent = handle->transientParent() == lent.value();
    m_lent.erase(lent);
    if (stillLent)
        handle->setTransientParent(nullptr);
}

void Modality::modalClosed(QWidget* window)
{
    const auto found = openers().constFind(window);
    if (found == openers().constEnd())
        return;
    const QPointer<QWidget> opener = found.value();
    openers().erase(found);
    QWidget* next = QApplication::activeModalWidget();
    if (!next || next == window)
        next = opener;
    if (!next || next == window || !next->isVisible())
        return;
    // Qt has taken the keys from the window by now. Where the window system
    // has given them to another window, it knows best. The window to go back
    // to is asked for even when it has them still: a window closed before it
    // was given the keys may yet be given them, after it has gone.
    QWidget* active = QApplication::activeWindow();
    if (active && active != window && active != next)
        return;
    next->activateWindow();
}

void Modality::windowActivated(QWindow* window)
{
    if (window && m_blocked.contains(window))
        bringBackModal();
}

void Modality::forgetBlocked(QObject* window)
{
    m_blocked.remove(window);
}

void Modality::bringBackModal()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal->isMinimized())
            modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
        modal->raise();
        modal->activateWindow();
    } else if (QWindow* modal = QGuiApplication::modalWindow()) {
        if (modal->windowStates() & Qt::WindowMinimized)
            modal->setWindowStates(modal->windowStates() & ~Qt::WindowMinimized);
        modal->raise();
        modal->requestActivate();
    }
}
