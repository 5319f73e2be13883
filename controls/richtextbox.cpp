#include "richtextbox.h"

#include "linebreaks.h"
#include "twips.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

RichTextBox::RichTextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    // The documents' default tab stops, every 720 twips.
    setTabStopDistance(twips(720));
    m_offsets = {0};
}

RichTextBox::~RichTextBox() = default;

QString RichTextBox::text() const
{
    return m_text;
}

void RichTextBox::setText(const QString& text)
{
    m_text = text;
    setPlainText(LineBreaks::toDisplay(m_text, &m_offsets));
}

qsizetype RichTextBox::sourceIndex(int displayPosition) const
{
    const qsizetype i = std::clamp<qsizetype>(displayPosition, 0, m_offsets.size() - 1);
    return m_offsets.at(i);
}

int RichTextBox::displayPosition(qsizetype sourceIndex) const
{
    // The offsets rise strictly, so the display position is found by search.
    const auto it = std::lower_bound(m_offsets.cbegin(), m_offsets.cend(), sourceIndex);
    return static_cast<int>(std::min<qsizetype>(it - m_offsets.cbegin(), m_offsets.size() - 1));
}

QString RichTextBox::selText() const
{
    const QTextCursor c = textCursor();
    const qsizetype from = sourceIndex(c.selectionStart());
    const qsizetype to = sourceIndex(c.selectionEnd());
    return m_text.mid(from, to - from);
}

int RichTextBox::selStart() const
{
    return static_cast<int>(sourceIndex(textCursor().selectionStart()));
}

int RichTextBox::selLength() const
{
    return static_cast<int>(selText().size());
}

void RichTextBox::setSelection(int start, int length)
{
    QTextCursor c = textCursor();
    c.setPosition(displayPosition(start));
    c.setPosition(displayPosition(qsizetype(start) + length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichTextBox::setBottomStrip(int pixels)
{
    setViewportMargins(0, 0, 0, pixels);
}

std::pair<int, int> RichTextBox::shownSpan(int margin) const
{
    // Blocks are placed as the paint places them: one after another from the
    // first visible one, whose top is the content offset.
    const qreal top = -margin;
    const qreal bottom = viewport()->height() + margin;
    QTextBlock block = firstVisibleBlock();
    if (!block.isValid())
        return {0, 0};
    qreal y = contentOffset().y();
    while (y > top && block.previous().isValid()) {
        block = block.previous();
        y -= blockBoundingRect(block).height();
    }
    int from = -1;
    int to = block.position();
    for (; block.isValid(); block = block.next()) {
        const qreal height = blockBoundingRect(block).height();
        const QTextLayout* layout = block.layout();
        if (block.isVisible() && layout) {
            const qreal lineTop = y + layout->position().y();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                if (lineTop + line.y() > bottom)
                    return {from < 0 ? to : from, to};
                const int start = block.position() + line.textStart();
                if (from < 0 && lineTop + line.y() + line.height() >= top)
                    from = start;
                to = start + line.textLength();
            }
        }
        y += height;
    }
    return {from < 0 ? to : from, to};
}

void RichTextBox::resizeEvent(QResizeEvent* event)
{
    // Both the box's own resize and its text area's come here.
    QPlainTextEdit::resizeEvent(event);
    Q_EMIT resized();
}

void RichTextBox::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT pressed(event->button(), event->globalPosition().toPoint());
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        event->accept();
        Q_EMIT menuKeyPressed(caretPoint());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RichTextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The windows show their own popup menus on the right press, and on the
    // keys above. A platform that reports those keys only as a request for a
    // context menu is answered the same way; one that reports them as keys
    // too sends the request while the popup is open, and it goes there.
    if (event->reason() == QContextMenuEvent::Keyboard)
        Q_EMIT menuKeyPressed(caretPoint());
    event->accept();
}

QPoint RichTextBox::caretPoint() const
{
    const QRect caret = cursorRect();
    const QRect area = viewport()->rect();
    const QPoint at(std::clamp(caret.left(), area.left(), area.right()),
                    std::clamp(caret.bottom() + 1, area.top(), area.bottom()));
    return viewport()->mapToGlobal(at);
}
