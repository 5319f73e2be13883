#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

// Gives the keys back to the window a modal window was opened over, once the
// modal window closes. Windows and most window managers do that themselves;
// where nothing does (an X server without a window manager, the offscreen
// platform) the program would be left without an active window: keys would
// reach no window, and the next window would find no opener to centre on.
class ModalActivation final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalActivation)

public:
    // Watches the application's windows from now on; once is enough.
    static void install();
    ~ModalActivation() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ModalActivation(QObject* parent);

    // Each open modal window with the window that was active when it opened.
    QHash<const QObject*, QPointer<QWidget>> m_openers;
};
