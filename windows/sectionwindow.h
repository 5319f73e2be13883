#pragma once

#include <QDialog>
#include <QPointer>

class QMenu;

// A secondary window with a title bar: a fixed single border with the close
// box only, a white client area of its layout's size and the program's icon.
// It opens centred, on the screen or on the window that opens it, and Escape
// does not close it; a window whose layout names a cancel button handles
// Escape itself.
//
// The window runs its popup menus itself (runPopup), so that a close request
// while one is open never deletes the window under the running menu. Its
// popups are the menus it is the parent of: once it has closed, none of their
// items acts any more, however it is reached.
class SectionWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionWindow)

public:
    enum class Centre { OnScreen, OnOpener };

    ~SectionWindow() override;

protected:
    SectionWindow(const QString& objectName, const QString& caption, int widthTwips, int heightTwips, Centre centre,
                  QWidget* parent);

    // Shows popup at globalPos and returns when it has closed, after the
    // chosen command. A close request meanwhile closes the popup, choosing
    // nothing, then the window.
    void runPopup(QMenu* popup, const QPoint& globalPos);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Centre m_centre;
    // The popup open now, and whether a close request came while it was.
    QPointer<QMenu> m_openPopup;
    bool m_closeAfterPopup = false;
};
