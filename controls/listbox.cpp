#include "listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::chosen);
}

ListBox::~ListBox() = default;

int ListBox::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // Only the student's input is held back; code may still clear the list.
    // A press with nothing under the pointer, or with Ctrl on the chosen
    // entry, would take the choice back.
    if (event && (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect)))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    // Focus alone has made the first entry current without choosing it; the
    // first step from there chooses that entry rather than the next one.
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Down || key == Qt::Key_Up) && selectedIndex() < 0 && count() > 0) {
        setCurrentRow(0);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const int before = selectedIndex();
    const QListWidgetItem* pressed = itemAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
    // A press on the entry already chosen changes no selection, but is a
    // choice all the same.
    if (event->button() == Qt::LeftButton && pressed && before >= 0 && row(pressed) == before
        && selectedIndex() == before)
        Q_EMIT chosen();
}
