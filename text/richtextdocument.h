#pragma once

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;

// A rich-text document as the content stores hold it: RTF until its content
// is replaced by plain text. The RTF is read once, when the document is made,
// as a rich-text box parses what it loads; replacing the content keeps the
// given characters byte for byte.
class RichTextDocument final
{
public:
    RichTextDocument() = default;
    explicit RichTextDocument(QByteArray rtf);

    bool isRtf() const;
    QByteArray rtf() const;

    // The document's plain text: every paragraph mark is CR LF.
    QString text() const;
    // Replaces the whole content, formatting included, with plain text.
    void setText(const QString& text);

    // A stored document has no selection; a selection is dropped whenever the
    // content is replaced.
    int selStart() const;
    int selLength() const;
    void setSelection(int start, int length);

    // Prints the selection, or the whole content when nothing is selected, in
    // one plain character format; every line break of the text is one line on
    // paper and long lines wrap to the page. Returns false when the device
    // cannot be painted on.
    bool selPrint(QPagedPaintDevice* device) const;

private:
    QByteArray m_rtf;
    QString m_plain;
    bool m_isRtf = false;
    int m_selStart = 0;
    int m_selLength = 0;
};
