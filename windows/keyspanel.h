#pragma once

#include "keyrow.h"

#include <QDialog>
#include <QList>
#include <QString>

class DragHandle;
class GraphicalButton;
class OutlineRect;
class QLabel;

// The small borderless panel "Клавиши" that lists the keys of the window it is
// opened from, in the program's style: white, framed in periwinkle, with the
// drag handle and an "X" that Escape presses. F1 opens it modally over its
// window:
//     KeysPanel::install(this, rows);
class KeysPanel final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeysPanel)

public:
    explicit KeysPanel(const QList<KeyRow>& rows, QWidget* parent = nullptr);
    ~KeysPanel() override;

    // F1 anywhere in window shows the panel with rows, and F1 itself, over
    // it and waits until it is closed.
    static void install(QWidget* window, const QList<KeyRow>& rows);

    QList<KeyRow> rows() const;

    // Lines that many windows share.
    static KeyRow tabRow();
    static KeyRow buttonsRow();
    static KeyRow copyRow();
    static KeyRow dragHandleRow();

    OutlineRect* const Shape1;
    DragHandle* const pic1;
    GraphicalButton* const Exit;
    QLabel* const Caption;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<KeyRow> m_rows;
};
