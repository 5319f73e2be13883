#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSet>

class QWindow;

// While a modal window is open, the windows it blocks take no input; and a
// window manager may let the student minimise the modal window itself, which
// leaves on screen only windows that do not react. As the desktop does, a
// press on a blocked window, or its activation from the task bar or the
// keyboard, brings the modal window back instead: restored if minimised,
// raised and active.
class ModalGuard final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalGuard)

public:
    // Installs the guard on the application, once; it lives as long as the
    // application does. Call before the first modal window opens.
    static void install();

    ~ModalGuard() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    explicit ModalGuard(QObject* parent);

    void windowActivated(QWindow* window);
    void forget(QObject* window);
    static void bringBackModal();

    // The windows Qt has told blocked, and not yet unblocked.
    QSet<const QObject*> m_blocked;
};
