#include "findbar.h"

#include "accessibility.h"
#include "richtextbox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Every match, and the one the caret is at.
const QColor MatchColour(0xFF, 0xF0, 0x80);
const QColor CurrentColour(0xFF, 0xA8, 0x40);
// The margin marked above and below the lines in sight, as a fraction of
// the text area's height: a few lines, so that a scroll by the wheel marks
// again only every other step or so.
constexpr int MarginFraction = 4;

QTextEdit::ExtraSelection marked(QTextDocument* document, int start, int length, const QColor& colour)
{
    QTextEdit::ExtraSelection s;
    s.cursor = QTextCursor(document);
    s.cursor.setPosition(start);
    s.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    s.format.setBackground(colour);
    s.format.setForeground(Qt::black);
    return s;
}

} // namespace

FindBar::FindBar(RichTextBox* pane)
    : QLineEdit(pane)
    , m_pane(pane)
    , m_textArea(pane->viewport())
    , m_status(new QLabel(this))
{
    setObjectName(u"findBar"_s);
    setPlaceholderText(u"Найти в тексте"_s);
    setAccessibleName(u"Найти в тексте"_s);
    setClearButtonEnabled(false);
    m_status->setObjectName(u"findStatus"_s);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette grey = m_status->palette();
    grey.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    m_status->setPalette(grey);
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();

    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(NoteMilliseconds);
    connect(&m_noteTimer, &QTimer::timeout, this, &FindBar::endNote);
    connect(this, &QLineEdit::textEdited, this, &FindBar::search);
    // A new text in the pane, such as another title chosen, ends the search.
    connect(m_pane, &QPlainTextEdit::textChanged, this, [this] {
        m_haystack.clear();
        dismiss();
    });
    m_textArea->installEventFilter(this);
    // Lines come into sight as the pane scrolls: its scroll bar says nothing
    // of a scroll by the page keys, but every scroll asks for a repaint of
    // the whole text area. They come too as the lines wrap to a new width.
    connect(m_pane, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0 || rect.contains(m_textArea->rect()))
            markIfUncovered();
    });
    connect(m_pane, &RichTextBox::resized, this, &FindBar::markIfUncovered);

    // The keys work wherever the focus is in the pane's window.
    QWidget* window = m_pane->window();
    connect(new QShortcut(QKeySequence::Find, window), &QShortcut::activated, this, &FindBar::open);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), window), &QShortcut::activated, this, [this] {
        if (!isHidden())
            findNext();
        else
            open();
    });
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), window), &QShortcut::activated, this, [this] {
        if (!isHidden())
            findPrevious();
        else
            open();
    });
    // Esc closes the field from anywhere in the window too, the pane
    // included; while the field is closed Esc is left to the window.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &FindBar::dismiss);
}

FindBar::~FindBar() = default;

QList<KeyRow> FindBar::keyRows()
{
    return {
        {u"Поиск в тексте"_s, {}},
        {u"Ctrl+F, F3"_s, u"открыть поле поиска внизу текста"_s},
        {u"Enter, F3"_s, u"следующее совпадение"_s},
        {u"Shift+Enter, Shift+F3"_s, u"предыдущее совпадение"_s},
        {u"Esc"_s, u"закрыть поиск"_s},
    };
}

QString FindBar::folded(const QString& text)
{
    QString f = text;
    for (QChar& c : f) {
        c = c.toLower();
        if (c == u'ё')
            c = u'е';
    }
    return f;
}

void FindBar::open()
{
    if (isHidden()) {
        QWidget* focus = m_pane->window()->focusWidget();
        m_focusBefore = focus == this ? nullptr : focus;
        m_pane->setBottomStrip(sizeHint().height());
        place();
        show();
        m_escape->setEnabled(true);
        raise();
        if (!text().isEmpty())
            search();
    }
    // Not the shortcut's reason: a line edit would select its text on taking
    // the focus, and a screen reader that hears of the selection first never
    // speaks the field; the text is selected once the field has the focus.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void FindBar::dismiss()
{
    if (isHidden())
        return;
    const bool hadFocus = hasFocus();
    hide();
    m_escape->setEnabled(false);
    m_noteTimer.stop();
    m_note.clear();
    m_matches.clear();
    m_current = -1;
    m_pane->setExtraSelections({});
    m_pane->setBottomStrip(0);
    if (hadFocus) {
        QWidget* back = m_focusBefore && m_focusBefore->isVisible() ? m_focusBefore.data() : m_pane;
        back->setFocus(Qt::OtherFocusReason);
    }
}

QList<int> FindBar::matches() const
{
    return m_matches;
}

int FindBar::currentMatch() const
{
    return m_current;
}

QString FindBar::status() const
{
    return m_status->text();
}

void FindBar::search()
{
    // From the caret: where it stood before the search, or at the match found
    // so far, so a longer word is found where its beginning was.
    const int origin = m_pane->textCursor().selectionStart();
    m_matches.clear();
    m_current = -1;
    const QString needle = folded(text());
    if (!needle.isEmpty()) {
        // Folded once for all the keys typed into one text.
        if (m_haystack.isNull())
            m_haystack = folded(m_pane->document()->toPlainText());
        const QString& haystack = m_haystack;
        for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size()))
            m_matches.append(static_cast<int>(at));
    }
    if (m_matches.isEmpty()) {
        m_note.clear();
        mark();
        showStatus();
        tellFound();
        return;
    }
    int first = 0;
    while (first < m_matches.size() && m_matches[first] < origin)
        ++first;
    if (first == m_matches.size())
        goTo(0, u"С начала"_s);
    else
        goTo(first, QString());
}

void FindBar::findNext()
{
    if (m_matches.isEmpty())
        return;
    const bool wraps = m_current + 1 >= m_matches.size();
    goTo(wraps ? 0 : m_current + 1, wraps ? u"С начала"_s : QString());
}

void FindBar::findPrevious()
{
    if (m_matches.isEmpty())
        return;
    const bool wraps = m_current <= 0;
    goTo(wraps ? static_cast<int>(m_matches.size()) - 1 : m_current - 1, wraps ? u"С конца"_s : QString());
}

void FindBar::goTo(int index, const QString& note)
{
    m_current = index;
    QTextCursor caret(m_pane->document());
    caret.setPosition(m_matches[index]);
    m_moving = true;
    m_pane->setTextCursor(caret);
    m_pane->ensureCursorVisible();
    m_moving = false;
    m_note = note;
    if (note.isEmpty())
        m_noteTimer.stop();
    else
        m_noteTimer.start();
    mark();
    showStatus();
    tellFound();
}

void FindBar::tellFound()
{
    // The count is drawn, and the match only marked; a screen reader is told
    // both, the count and the line the caret has gone to.
    QString told = m_status->text();
    if (m_current >= 0) {
        const int at = m_matches[m_current];
        const QTextBlock block = m_pane->document()->findBlock(at);
        const QTextLine line = block.layout() ? block.layout()->lineForTextPosition(at - block.position()) : QTextLine();
        const QString found = line.isValid() ? block.text().mid(line.textStart(), line.textLength()) : block.text();
        told += u". "_s + found.trimmed();
    }
    accessibility::announce(this, told);
}

void FindBar::endNote()
{
    m_noteTimer.stop();
    m_note.clear();
    showStatus();
}

void FindBar::mark()
{
    // A mark for every match of a long text would cost the pane a repaint
    // area each, whenever they change: with the first letter typed that is
    // hundreds of them, nearly all out of sight. So only the matches on the
    // lines in sight and a margin above and below are marked, and the
    // current one wherever it is.
    QList<QTextEdit::ExtraSelection> marks;
    const int length = static_cast<int>(text().size());
    if (!m_matches.isEmpty()) {
        const auto [from, to] = m_pane->shownSpan(m_textArea->height() / MarginFraction);
        m_markedFrom = from;
        m_markedTo = to;
        // The matches that end after from and start before to.
        const auto first = std::upper_bound(m_matches.cbegin(), m_matches.cend(), from - length);
        const auto last = std::lower_bound(first, m_matches.cend(), to);
        const int begin = static_cast<int>(first - m_matches.cbegin());
        const int end = static_cast<int>(last - m_matches.cbegin());
        // The pane repaints only the marks it did not have already, so after
        // a scroll only those new to the margin cost a repaint.
        QTextDocument* document = m_pane->document();
        const auto add = [&](int i) {
            marks.append(marked(document, m_matches[i], length, i == m_current ? CurrentColour : MatchColour));
        };
        marks.reserve(end - begin + 1);
        if (m_current >= 0 && m_current < begin)
            add(m_current);
        for (int i = begin; i < end; ++i)
            add(i);
        if (m_current >= end)
            add(m_current);
    }
    m_pane->setExtraSelections(marks);
}

void FindBar::markIfUncovered()
{
    if (m_moving || isHidden() || m_matches.isEmpty())
        return;
    // While the pane takes a new text the matches are those of the old one,
    // and the text area scrolls as the old text goes; the pane's textChanged
    // ends the search once the new text is in.
    if (m_pane->document()->characterCount() != m_haystack.size() + 1)
        return;
    const auto [from, to] = m_pane->shownSpan(0);
    if (from < m_markedFrom || to > m_markedTo)
        mark();
}

void FindBar::showStatus()
{
    QString shown;
    if (!m_matches.isEmpty())
        shown = u"%1 из %2"_s.arg(m_current + 1).arg(m_matches.size());
    else if (!text().isEmpty())
        shown = u"Не найдено"_s;
    if (!m_note.isEmpty())
        shown = m_note + u" · "_s + shown;
    m_status->setText(shown);
    // The count is drawn over the field; a screen reader hears it as the
    // field's description, changed with every search and step.
    setAccessibleDescription(shown);
    const int width = shown.isEmpty() ? 0 : m_status->fontMetrics().horizontalAdvance(shown) + 8;
    setTextMargins(0, 0, width, 0);
    m_status->setGeometry(this->width() - width - 4, 0, width, height());
}

void FindBar::place()
{
    const QRect text = m_textArea->geometry();
    setGeometry(text.left(), text.bottom() + 1, text.width(), sizeHint().height());
    showStatus();
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        // Taken here, so no default button of the window fires.
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    // The text area shrinks or grows as its scroll bar comes and goes.
    if (watched == m_textArea && event->type() == QEvent::Resize && !isHidden())
        place();
    return QLineEdit::eventFilter(watched, event);
}
