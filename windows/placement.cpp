#include "placement.h"

#include "modality.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace placement {

namespace {

// The window system draws no frame around these.
bool isFrameless(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return window->windowFlags().testFlag(Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip
        || type == Qt::SplashScreen;
}

// The frame the window manager last gave a framed window, the best guess for
// the next one's before it is shown; none until one has been seen.
QMargins& lastFrame()
{
    static QMargins frame;
    return frame;
}

// The frame of window as far as it is known; the last one seen where the
// window's own is not known yet. The window system is asked only once the
// window is on screen: Qt's X11 backend would keep the empty frame of a window
// not yet mapped as its answer until the window manager next moves it.
QMargins frameOf(const QWidget* window)
{
    if (isFrameless(window))
        return {};
    const QWindow* handle = window->windowHandle();
    if (handle && handle->isExposed())
        return handle->frameMargins();
    return lastFrame();
}

// The part of the screen windows may take up around point: the available
// area of the screen it is on, or of window's own screen.
QRect availableAreaAround(const QWidget* window, const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Where window's client area goes for its frame, as known now, to have its
// centre at centre. A window too wide or too tall for the screen's available
// area starts at that area's left or top edge instead: centred, its title
// bar, and with it the handle to drag it by, would be off the screen.
QRect placedAt(const QWidget* window, const QPoint& centre)
{
    const QMargins frame = frameOf(window);
    QRect outer(QPoint(0, 0), window->size().grownBy(frame));
    outer.moveCenter(centre);
    const QRect area = availableAreaAround(window, centre);
    if (area.isValid()) {
        if (outer.width() > area.width())
            outer.moveLeft(area.left());
        if (outer.height() > area.height())
            outer.moveTop(area.top());
    }
    return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window->size());
}

// Centres a window again by its own frame once it is on screen, when the
// window manager has framed it: until then its frame was a guess.
class FrameCentring final : public QObject
{
public:
    FrameCentring(QWidget* window, const QPoint& centre)
        : QObject(window)
        , m_window(window)
        , m_centre(centre)
    {
        window->installEventFilter(this);
        watchHandle();
    }

    static void follow(QWidget* window, const QPoint& centre)
    {
        for (QObject* child : window->children()) {
            if (auto* existing = dynamic_cast<FrameCentring*>(child)) {
                existing->m_centre = centre;
                return;
            }
        }
        new FrameCentring(window, centre);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            watchHandle();
        } else if (watched == m_window && event->type() == QEvent::Move && m_waitingForFrame) {
            // The window manager has moved the window into the frame it has
            // made for it by now, and tells the frame with the move.
            QMetaObject::invokeMethod(this, &FrameCentring::frameKnown, Qt::QueuedConnection);
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            // Not done here and now: the expose is still on its way to the
            // window, and the window is not to be moved under it.
            QMetaObject::invokeMethod(this, &FrameCentring::frameKnown, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void watchHandle()
    {
        QWindow* handle = m_window->windowHandle();
        if (!handle || handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        handle->installEventFilter(this);
    }

    void frameKnown()
    {
        const QMargins frame = m_handle ? m_handle->frameMargins() : QMargins();
        if (frame.isNull() && !lastFrame().isNull()) {
            // Shown before a busy window manager has framed it, as others it
            // has framed: placed by the guess until its own frame comes with
            // the move into it, and left there if none comes.
            if (!m_waitingForFrame) {
                m_waitingForFrame = true;
                QTimer::singleShot(FrameWaitMilliseconds, this, &QObject::deleteLater);
            }
            return;
        }
        if (!frame.isNull())
            lastFrame() = frame;
        const QRect placed = placedAt(m_window, m_centre);
        if (placed != m_window->geometry())
            m_window->setGeometry(placed);
        deleteLater();
    }

    static constexpr int FrameWaitMilliseconds = 3000;

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    QPoint m_centre;
    bool m_waitingForFrame = false;
};

void centreOn(QWidget* window, const QRect& area)
{
    const QPoint centre = area.center();
    window->setGeometry(placedAt(window, centre));
    const QWindow* handle = window->windowHandle();
    if (!isFrameless(window) && !(handle && handle->isExposed()))
        FrameCentring::follow(window, centre);
}

} // namespace

int openModal(QDialog* window, QWidget* opener)
{
    Modality::setOpener(window, opener);
    const int result = window->exec();
    Modality::forgetOpener(window);
    return result;
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        centreOn(window, screen->availableGeometry());
}

void centreOnOwner(QWidget* window, const QWidget* owner)
{
    if (owner)
        centreOn(window, owner->frameGeometry());
    else
        centreOnScreen(window);
}

} // namespace placement
