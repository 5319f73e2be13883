#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;
class QWindow;

// What the desktop does around a modal window, done by the program wherever
// the window system leaves it undone:
// - A window manager may let the student minimise the modal window, which
//   leaves on screen only windows that do not react. A press on a blocked
//   window, or its activation from the task bar, the keyboard or by the
//   window manager itself (which hands the keys on to the next window once
//   the modal one is minimised), brings the modal window back instead:
//   restored if minimised, raised and active. Nothing else does.
// - When a modal window closes, the keys go back to the window it was opened
//   over. Windows and most window managers do that themselves; where nothing
//   does (an X server without a window manager, the offscreen platform) the
//   program would be left without an active window: keys would reach no
//   window, and the next window would find no opener to centre on.
// - The window system is told which window a modal one is opened over, its
//   opener, as it maps it: a Wayland compositor keeps the modal window above
//   that one only so (without it, a click on the blocked opener raises the
//   opener over its modal window, and the program looks frozen). The opener
//   is the modal window's transient parent while it is mapped, which is when
//   the Wayland and Windows platforms read it. Not on X11, where Qt already
//   marks the window transient for the whole program. It is taken back
//   once the window is on screen: Qt counts a window whose transient parent
//   is active as active itself (QWindow::isActive), so the modal window
//   would claim the keys while its opener still has them, and whatever
//   waits for it to have them would go on before it does. A window with a
//   parent keeps the transient parent Qt gives it.
class Modality final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Modality)

public:
    // Watches the application's windows from now on, as long as the
    // application lives; a second call does nothing. Call before the first
    // modal window opens.
    static void install();

    ~Modality() override;

    // The window that window is opened over, while it is open modally: the
    // one named by setOpener(); else, once installed, its parent's window or
    // the window that was active when it opened. nullptr for any other window.
    static QWidget* opener(const QWidget* window);

    // Names the window that window is opened over (nullptr: none) until it
    // closes or forgetOpener() is called, whichever window is active
    // meanwhile. For placement::openModal().
    static void setOpener(const QWidget* window, QWidget* opener);
    static void forgetOpener(const QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    explicit Modality(QObject* parent);

    void modalShown(QWidget* window);
    void modalClosed(QWidget* window);
    void lendTransientParent(QWidget* window);
    void giveBackTransientParent(QWidget* window);
    void windowActivated(QWindow* window);
    void forgetBlocked(QObject* window);
    static void bringBackModal();

    // The windows Qt has told blocked, and not yet unblocked.
    QSet<const QObject*> m_blocked;
    // The windows being mapped with their opener lent as transient parent.
    QHash<const QWindow*, QPointer<QWindow>> m_lent;
};
