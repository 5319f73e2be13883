#pragma once

#include <QListWidget>

// A single-selection list box as the desktop's own: unsorted, and once the
// student has chosen an entry it stays chosen, since a click on the empty
// area below the entries or a Ctrl+click changes nothing. Taking the focus
// chooses nothing; the first Up or Down then chooses the first entry.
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
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
