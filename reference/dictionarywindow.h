#pragma once

#include "listbox.h"
#include "pressedkeys.h"
#include "sectionwindow.h"
#include "textbox.h"

class DragHandle;
class OutlineRect;
class QListWidget;
class RichTextBox;

// The dictionary of terms "Словарь терминов". Typing into the search box
// selects the first term that begins with the typed text; Enter or a double
// click shows that term and its definition in the pane below the list.
//
// Callers show it modally, centred on the window it is opened from, and go on
// when it has closed:
//     placement::openModal(Single<DictionaryWindow>::get(), this);
// A caller that looks a word up puts it into the search box first; setting
// the text creates the window without showing it and runs the search at once,
// exactly as typing it would, and the caret is then set as the caller wants:
//     DictionaryWindow* d = Single<DictionaryWindow>::get();
//     d->Edit1->setText(word);
//     d->Edit1->setCursorPosition(word.size());
//     placement::openModal(d, this);
// Showing it runs the search once more.
class DictionaryWindow final : public SectionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DictionaryWindow)

public:
    explicit DictionaryWindow(QWidget* parent = nullptr);
    ~DictionaryWindow() override;

    // After every change of the search box's text and whenever the window
    // becomes the program's active window.
    void termSearch();
    // Enter released in the search box or in the term list, double click on a term.
    void showDefinition();

    DragHandle* const pic1;
    OutlineRect* const Shape1;
    TextBox* const Edit1;     // search box
    ListBox* const List1;     // terms
    QListWidget* const List2; // definitions, never visible
    OutlineRect* const Shape2;
    RichTextBox* const edit2; // definition pane

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives the search box's accessible description the term the list is on.
    void tellFound();

    // Whether this window is the program's active one; leaving for another
    // program and coming back is not an activation of it.
    bool m_activeInProgram = false;
    // The release of a key pressed in another window, the one that opened
    // this one on that press, is not a key of this window's.
    PressedKeys m_pressed;
};
