#pragma once

#include "borderlesspanel.h"
#include "keyrow.h"

#include <QList>
#include <QString>

class QLabel;

// The borderless panel "Клавиши" that lists the keys of the window it is
// opened from. F1 opens it modally over its window:
//     KeysPanel::install(this, rows);
class KeysPanel final : public BorderlessPanel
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

    QLabel* const Caption;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<KeyRow> m_rows;
};
