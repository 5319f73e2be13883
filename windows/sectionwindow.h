#pragma once

#include <QDialog>

// A secondary window with a title bar: a fixed single border with the close
// box only, a white client area of its layout's size and the program's icon.
// It opens centred, on the screen or on the window that opens it, and Escape
// does not close it; a window whose layout names a cancel button handles
// Escape itself.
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

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Centre m_centre;
};
