#pragma once

#include <QList>
#include <QPlainTextEdit>

#include <utility>

// The rich-text box of the layouts as a reading pane: it shows a plain text
// whose line breaks may be CR LF, LF CR or a lone CR, gives that text back
// exactly as set, and reports the selection in the characters of that text.
// The student can select and copy but not change what it shows.
class RichTextBox final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RichTextBox)

public:
    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    QString text() const;
    void setText(const QString& text);

    QString selText() const;
    int selStart() const;
    int selLength() const;
    // Selects length characters of text() from start.
    void setSelection(int start, int length);

    // Keeps a strip of the given height free along the bottom edge, under the
    // text, for a bar that lies there; 0 gives it back to the text.
    void setBottomStrip(int pixels);

    // The lines in the text area, and those within margin pixels above and
    // below it, as the display positions of the first one's start and the
    // last one's end.
    std::pair<int, int> shownSpan(int margin) const;

Q_SIGNALS:
    // Any mouse button pressed over the text, before the box handles it; a
    // right press never changes the selection.
    void pressed(Qt::MouseButton button, const QPoint& globalPos);
    // The context-menu key or Shift+F10: a popup for the selection goes to
    // globalPos, at the caret. The selection stays as it is.
    void menuKeyPressed(const QPoint& globalPos);
    // After a change of size, with the lines wrapped anew to it.
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Below the caret, kept inside the text area when the caret is scrolled
    // out of it; on the screen.
    QPoint caretPoint() const;

    qsizetype sourceIndex(int displayPosition) const;
    int displayPosition(qsizetype sourceIndex) const;

    QString m_text;
    QList<qsizetype> m_offsets;
};
