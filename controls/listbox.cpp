#include "listbox.h"

#include "focusrect.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws the entries as the style does but leaves the focus to the list, which
// marks its caret row itself, chosen or not, in the program's dotted mark.
class EntryDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setItemDelegate(new EntryDelegate(this));
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::chosen);
}

ListBox::~ListBox() = default;

int ListBox::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

int ListBox::caretRow() const
{
    if (count() == 0)
        return -1;
    const int chosen = selectedIndex();
    if (chosen < 0)
        return 0;
    const int current = currentRow();
    return current >= 0 ? current : chosen;
}

QRect ListBox::focusMarkRect() const
{
    const int row = caretRow();
    if (row >= 0)
        return visualItemRect(item(row));
    return QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
}

void ListBox::setCurrentQuietly(int row)
{
    // Only the current row moves; the list stays scrolled where it is and
    // the selection as it is.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(row >= 0 ? model()->index(row, 0) : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The list view's own report is left out: it tells of a new current row
    // even while the focus is elsewhere. The row a key moves to is told
    // here, whichever path of the keys above made it current.
    QAbstractItemView::currentChanged(current, previous);
    tellFocus(current.isValid() ? current.row() : -1);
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

void ListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    // The item view makes its first entry current on taking the focus, unless
    // code has set a current row before; a list box has no current row until
    // a choice, whatever came first.
    if (selectedIndex() < 0 && currentRow() >= 0)
        setCurrentQuietly(-1);
    // Qt tells of the list itself taking the focus once this returns, and a
    // screen reader then speaks only the bare list and its count; the entry
    // the keys act on, told right after, is what it speaks instead.
    QMetaObject::invokeMethod(this, [this] { tellFocus(caretRow()); }, Qt::QueuedConnection);
}

void ListBox::tellFocus(int row)
{
    if (!hasFocus() || row < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    if (selectedIndex() >= 0 || count() == 0) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // Nothing chosen: the keys act from the first entry, where the focus mark
    // stands. A step that would stay on it (Up, Home, Page Up), the first
    // Down and Space choose that entry; End and Page Down move from it.
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain
        && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_PageUp
            || key == Qt::Key_Space)) {
        setCurrentRow(0);
        event->accept();
        return;
    }
    const bool fromCaret = key == Qt::Key_End || key == Qt::Key_PageDown;
    if (fromCaret)
        setCurrentQuietly(0);
    QListWidget::keyPressEvent(event);
    if (fromCaret && selectedIndex() < 0) {
        // A list of one entry, where the step cannot leave the first.
        setCurrentRow(0);
        event->accept();
    }
}

bool ListBox::viewportEvent(QEvent* event)
{
    // Presses, releases and double clicks of the other buttons choose
    // nothing and leave the current row where it is; a context menu, where a
    // list has one, comes with its own event.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QListWidget::viewportEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const int before = selectedIndex();
    const QListWidgetItem* pressed = itemAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
    // A press on the entry already chosen changes no selection, but is a
    // choice all the same.
    if (pressed && before >= 0 && row(pressed) == before && selectedIndex() == before)
        Q_EMIT chosen();
}

void ListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!hasFocus())
        return;
    const int row = caretRow();
    const bool onChosen = row >= 0 && item(row)->isSelected();
    QPainter p(viewport());
    drawFocusRect(p, focusMarkRect(), palette().color(onChosen ? QPalette::Highlight : QPalette::Base));
}
