#pragma once

#include "keyrow.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTimer>

class QLabel;
class QShortcut;
class RichTextBox;

// A find field along the bottom edge of a reading pane, over the pane. Ctrl+F
// in the pane's window opens it (so does F3 while it is closed); typing finds
// every match, marks those in sight and moves the caret to the first one from
// where it stood; Enter or F3 goes to the next match, Shift with either to the
// one before, wrapping at the ends. Letter case does not count, nor the
// difference between "е" and "ё". Esc closes it, wherever the focus is in the
// window, and so does a new text in the pane. Only the pane's marks and caret
// change: its text never does.
class FindBar final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindBar)

public:
    // How long a wrap at either end is announced.
    static constexpr int NoteMilliseconds = 1500;

    explicit FindBar(RichTextBox* pane);
    ~FindBar() override;

    void open();
    void dismiss();
    void findNext();
    void findPrevious();

    // The matches in the pane's shown text, as start positions; the one the
    // caret is at, -1 for none. All of them count, but only those on the
    // pane's lines in sight and near them are marked, as extra selections,
    // and the one the caret is at wherever it is; scrolling and resizing
    // mark the others as they come near.
    QList<int> matches() const;
    int currentMatch() const;
    // What the field shows at its right: "3 из 17", with the wrap note while
    // it lasts.
    QString status() const;

    // Its keys, for the keys panel of the window it is in.
    static QList<KeyRow> keyRows();

    // The text as it is compared: lower case, "ё" read as "е". It keeps every
    // character's position.
    static QString folded(const QString& text);

    // The note's end; the timer calls it, tests may too.
    void endNote();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void goTo(int index, const QString& note);
    void mark();
    // Marks again when lines come into sight that the marks do not cover.
    void markIfUncovered();
    void showStatus();
    // Tells a screen reader the count and the line found.
    void tellFound();
    void place();

    RichTextBox* m_pane;
    // The pane's text area, under the pane's frame and beside its scroll bar.
    QWidget* m_textArea;
    QLabel* m_status;
    // Esc anywhere in the window, while the field is open.
    QShortcut* m_escape = nullptr;
    QTimer m_noteTimer;
    QPointer<QWidget> m_focusBefore;
    // The pane's text as compared; null until the first search in it.
    QString m_haystack;
    QList<int> m_matches;
    int m_current = -1;
    // The display positions whose matches are marked: the lines in sight
    // when they were marked, and a margin around them.
    int m_markedFrom = 0;
    int m_markedTo = 0;
    // Set while the caret moves to a match, which marks afresh after it.
    bool m_moving = false;
    QString m_note;
};
