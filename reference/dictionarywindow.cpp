#include "dictionarywindow.h"

#include "accessibility.h"
#include "draghandle.h"
#include "keyspanel.h"
#include "glossary.h"
#include "listbox.h"
#include "look.h"
#include "outlinerect.h"
#include "placement.h"
#include "richtextbox.h"
#include "twips.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void setWhiteBase(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::white);
    w->setPalette(p);
}

// The definitions are kept in a list that is never shown; it tells a screen
// reader nothing, neither the row the shown definition comes from nor its
// selection.
class DefinitionList final : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QAbstractItemView::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        QAbstractItemView::selectionChanged(selected, deselected);
    }
};

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

DictionaryWindow::DictionaryWindow(QWidget* parent)
    : SectionWindow(u"Dictionary"_s, u"Словарь терминов"_s, 6660, 6828, Centre::OnOpener, parent)
    // Created in the order of the layout, which is also the tab order.
    , pic1(new DragHandle(this))
    , Shape1(new OutlineRect(QColor(look::Periwinkle), this))
    , Edit1(new TextBox(this))
    , List1(new ListBox(this))
    , List2(new DefinitionList(this))
    , Shape2(new OutlineRect(QColor(look::Orchid), this))
    , edit2(new RichTextBox(this))
{

    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setGeometry(twipsRect(135, 480, 6360, 4335));

    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(twipsRect(240, 600, 6135, 285));
    Edit1->setToolTip(u"Введите термин"_s);
    Edit1->setAccessibleName(u"Поиск термина"_s);
    setWhiteBase(Edit1);

    List1->setObjectName(u"List1"_s);
    List1->setGeometry(twipsRect(240, 960, 6135, 3696));
    List1->setToolTip(u"Двойной щелчок для выбора"_s);
    List1->setAccessibleName(u"Список терминов"_s);
    setWhiteBase(List1);

    List2->setObjectName(u"List2"_s);
    List2->setGeometry(twipsRect(5280, 960, 1092, 3696));
    List2->setVisible(false);

    for (int i = 0; i < glossary::Count; ++i) {
        List1->addItem(glossary::term(i));
        List2->addItem(glossary::definition(i));
    }
    // The list was sized for the 17 terms in the desktop's 8 pt interface
    // font; the shipped face is taller, so its rows are drawn closer, never
    // further apart than their own height, to show every term without scrolling.
    const int room = (List1->height() - 2 * List1->frameWidth()) / glossary::Count;
    const int rowHeight = std::min(List1->sizeHintForRow(0), room);
    const int rowWidth = List1->width() - 2 * List1->frameWidth();
    for (int i = 0; i < List1->count(); ++i)
        List1->item(i)->setSizeHint(QSize(rowWidth, rowHeight));

    Shape2->setObjectName(u"Shape2"_s);
    Shape2->setGeometry(twipsRect(135, 4920, 6360, 1695));

    edit2->setObjectName(u"edit2"_s);
    edit2->setAccessibleName(u"Определение термина"_s);
    edit2->setGeometry(twipsRect(240, 5040, 6132, 1452));
    edit2->setTabChangesFocus(true);
    setWhiteBase(edit2);

    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        const int before = List1->selectedIndex();
        termSearch();
        // Typed into the open window, a term newly found is spoken, while the
        // focus and the echo of the letters stay with the box.
        const int row = List1->selectedIndex();
        if (row != before && row >= 0 && isVisible())
            accessibility::announce(Edit1, List1->item(row)->text());
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, &DictionaryWindow::showDefinition);
    Edit1->installEventFilter(this);
    List1->installEventFilter(this);

    Edit1->setFocus();

    KeysPanel::install(this, {
                                 {u"Ввод текста"_s, u"выбрать первый термин, который начинается с набранного"_s},
                                 {u"↑ ↓ в поле поиска"_s, u"перейти к списку терминов"_s},
                                 {u"↑ ↓ в списке"_s, u"выбрать термин"_s},
                                 {u"Enter, двойной щелчок"_s, u"показать определение"_s},
                                 {u"← → в списке"_s, u"вернуться в поле поиска"_s},
                                 KeysPanel::tabRow(),
                                 KeysPanel::copyRow(),
                                 KeysPanel::dragHandleRow(),
                             });
}

DictionaryWindow::~DictionaryWindow() = default;

void DictionaryWindow::termSearch()
{
    edit2->setText(QString());
    // Only the typed side is folded; the terms are compared as stored,
    // character for character, so "ё" never finds "е".
    const QString typed = Edit1->text().toLower();
    for (int i = 0; i < List1->count(); ++i) {
        // A term shorter than the text cannot begin with it.
        if (!List1->item(i)->text().startsWith(typed, Qt::CaseSensitive))
            continue;
        List1->setCurrentRow(i);
        Edit1->setCursorPosition(static_cast<int>(Edit1->text().size()));
        break;
    }
    // With nothing found the list keeps its selection and the caret its
    // place; either way the box tells what the list now shows.
    tellFound();
}

void DictionaryWindow::tellFound()
{
    // The focus stays in the box while the list follows the typing, so the
    // box is what tells a screen reader the term the list is on.
    const int row = List1->selectedIndex();
    Edit1->setAccessibleDescription(row >= 0 ? List1->item(row)->text() : QString());
    // The search has cleared the pane, and with it the definition told.
    List1->setAccessibleDescription(QString());
}

void DictionaryWindow::showDefinition()
{
    const int chosen = List1->selectedIndex();
    // Runs the term search unless the box already holds the term; either way
    // a term is selected afterwards, the first one for an empty box.
    Edit1->setText(chosen >= 0 ? List1->item(chosen)->text() : QString());
    const int row = List1->selectedIndex();
    if (row < 0 || row >= List2->count())
        return;
    List2->setCurrentRow(row);
    edit2->setText(List1->item(row)->text() + u" - "_s + List2->item(row)->text());
    Edit1->setCursorPosition(static_cast<int>(Edit1->text().size()));
    // Told where the focus is, the box or the term list; the pane holds the
    // same text for a reader that goes there.
    const QString shown = edit2->toPlainText();
    Edit1->setAccessibleDescription(shown);
    List1->setAccessibleDescription(shown);
    accessibility::announce(this, shown);
}

bool DictionaryWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!m_activeInProgram) {
            m_activeInProgram = true;
            termSearch();
        }
        break;
    case QEvent::WindowDeactivate:
        // When another program takes over, the program has no active window
        // left and this one is still its active window on return. The keys
        // panel opened over it only shows help, so coming back from it is no
        // new activation either: the definition shown stays.
        if (QApplication::activeWindow() != nullptr && !qobject_cast<KeysPanel*>(QApplication::activeWindow()))
            m_activeInProgram = false;
        break;
    case QEvent::Hide:
        m_activeInProgram = false;
        break;
    default:
        break;
    }
    return SectionWindow::event(event);
}

void DictionaryWindow::showEvent(QShowEvent* event)
{
    SectionWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Being shown makes it the program's active window: the search runs here,
    // where every platform comes, and the activation that follows adds nothing.
    m_activeInProgram = true;
    termSearch();
}

bool DictionaryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Edit1 && watched != List1)
        return SectionWindow::eventFilter(watched, event);
    const bool ownRelease = m_pressed.isOwnRelease(watched, event);

    if (event->type() == QEvent::KeyPress && watched == Edit1) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Consumed, so the list's selection does not move on this press.
            List1->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (ownRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isEnter(key)) {
            showDefinition();
        } else if (watched == List1 && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            Edit1->setFocus(Qt::OtherFocusReason);
            Edit1->setCursorPosition(static_cast<int>(Edit1->text().size()));
        }
    }
    return SectionWindow::eventFilter(watched, event);
}
