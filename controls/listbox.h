#pragma once

#include <QListWidget>

// A single-selection list box as the desktop's own: unsorted, and once the
// student has chosen an entry it stays chosen, since a click on the empty
// area below the entries or a Ctrl+click changes nothing. Only the left
// button and the keyboard choose; the other buttons neither choose nor move
// the current row.
//
// Taking the focus chooses nothing and makes no row current. Until a choice
// is made the keys act from the first entry, where the dotted focus mark
// shows: Up, Down, Home, Page Up and Space choose that entry, End and Page
// Down move from it as from any current row. Once an entry is chosen the mark
// follows the current row.
//
// A screen reader hears every move of the current row while the list has
// the focus, as a focus event on that row, and none while it has not: a
// search elsewhere that moves the row leaves the reader where the student is.
// Taking the focus is told as the focus of the entry the keys act on.
//
// chosen() comes with every choice the student makes, by mouse or keyboard,
// and with a click on the entry already chosen, which is a choice as well.
class ListBox : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListBox)

public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // The chosen entry's position, -1 when none is chosen.
    int selectedIndex() const;

Q_SIGNALS:
    void chosen();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the focus mark stands while the list has the focus, and the
    // entry the keys move from: the current row, or the first entry while
    // nothing is chosen; -1 for an empty list.
    int caretRow() const;

    // The rectangle of the focus mark in the viewport, whether or not the
    // list has the focus; in an empty list, the place of a first row.
    QRect focusMarkRect() const;

    // Makes row the current one, -1 none, choosing nothing.
    void setCurrentQuietly(int row);

    // The focus event of the entry in row, while the list has the focus.
    void tellFocus(int row);
};
