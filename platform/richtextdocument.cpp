/*
 * Holds RTF bytes beside the plain text read from them once, at construction. Selection and
 * printing use that plain text, so RTF formatting never reaches the page.
 */
#include "richtextdocument.h"

#include "linebreaks.h"
#include "rtfreader.h"

#include <QPagedPaintDevice>
#include <QTextDocument>

#include <utility>

using namespace Qt::StringLiterals;

// Reads m_rtf, not the moved-from parameter, so m_rtf must be declared before m_plain.
RichTextDocument::RichTextDocument(QByteArray rtf)
    : m_rtf(std::move(rtf))
    , m_plain(RtfReader::plainText(m_rtf))
    , m_isRtf(true)
{
}

bool RichTextDocument::isRtf() const
{
    return m_isRtf;
}

QByteArray RichTextDocument::rtf() const
{
    return m_rtf;
}

QString RichTextDocument::text() const
{
    return m_plain;
}

void RichTextDocument::setText(const QString& text)
{
    m_plain = text;
    m_rtf.clear();
    m_isRtf = false;
    // Old offsets could lie past the end of the new text.
    m_selStart = 0;
    m_selLength = 0;
}

int RichTextDocument::selStart() const
{
    return m_selStart;
}

int RichTextDocument::selLength() const
{
    return m_selLength;
}

void RichTextDocument::setSelection(int start, int length)
{
    const int size = static_cast<int>(m_plain.size());
    m_selStart = qBound(0, start, size);
    // With 10 characters, start 8 and length 5 give 8 and 2.
    m_selLength = qBound(0, length, size - m_selStart);
}

bool RichTextDocument::selPrint(QPagedPaintDevice* device) const
{
    if (!device)
        return false;
    const QString all = text();
    // Cut before toDisplay, since the offsets count stored characters; an empty selection prints
    // everything.
    const QString printed = m_selLength > 0 ? all.mid(m_selStart, m_selLength) : all;

    QTextDocument layout;
    // The program's shipped Arial-compatible face; it carries Cyrillic.
    layout.setDefaultFont(QFont(u"Liberation Sans"_s, 10));
    layout.setPlainText(LineBreaks::toDisplay(printed));
    layout.print(device);
    return true;
}
