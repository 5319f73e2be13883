#pragma once

#include <QDialog>

class DragHandle;
class GraphicalButton;
class OutlineRect;

// A small borderless panel in the program's style: white, framed in
// periwinkle, with the drag handle in its corner as the only way to move it
// and an "X" over the handle's right part that closes it. Escape presses the
// "X" wherever the focus is. It opens centred on the window it is opened
// from and stays above that window, without a task-bar button of its own.
class BorderlessPanel : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BorderlessPanel)

public:
    ~BorderlessPanel() override;

    // Made in this order, so the button lies over the handle and both over
    // the frame; the controls a panel adds come after them.
    OutlineRect* const Shape1;
    DragHandle* const pic1;
    GraphicalButton* const Exit;

protected:
    explicit BorderlessPanel(QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
