#include "richtextdocument.h"

#include "fontfamilies.h"
#include "linebreaks.h"
#include "rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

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
    m_selLength = qBound(0, length, size - m_selStart);
}

bool RichTextDocument::selPrint(QPagedPaintDevice* device) const
{
    if (!device)
        return false;
    const QString all = text();
    const QString printed = m_selLength > 0 ? all.mid(m_selStart, m_selLength) : all;

    QPainter painter(device);
    if (!painter.isActive())
        return false;

    // Laid out in the device's own units, so the line breaks on paper are the
    // ones measured for it.
    QTextDocument layout;
    layout.documentLayout()->setPaintDevice(device);
    // The program's shipped Arial-compatible face; it carries Cyrillic.
    QFont font(QString::fromUtf16(fontfamilies::ArialCompatible), 10);
    font.setStyleHint(QFont::SansSerif);
    layout.setDefaultFont(font);
    QTextOption option = layout.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setDefaultTextOption(option);
    layout.setDocumentMargin(0);
    layout.setPlainText(LineBreaks::toDisplay(printed));

    // 2 cm from every edge of the sheet, or the printer's own margin where it
    // is wider. The painter's origin is the corner of the printable area.
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    const QPageLayout pageLayout = device->pageLayout();
    const QRectF sheet = pageLayout.fullRect(QPageLayout::Point);
    const QRectF printable = pageLayout.paintRect(QPageLayout::Point);
    const qreal margin = 72.0 * 2.0 / 2.54;
    const QRectF wanted = sheet.adjusted(margin, margin, -margin, -margin).intersected(printable);
    const auto toDevice = [&](const QRectF& points) {
        return QRectF((points.left() - printable.left()) * dpiX / 72.0, (points.top() - printable.top()) * dpiY / 72.0,
                      points.width() * dpiX / 72.0, points.height() * dpiY / 72.0);
    };
    const QRectF body = wanted.isEmpty() ? QRectF(0, 0, device->width(), device->height()) : toDevice(wanted);

    // A line that would cross the foot of a page starts the next one. Each
    // line is drawn on its own page only, so no page carries clipped text.
    layout.setPageSize(body.size());
    const QAbstractTextDocumentLayout* flow = layout.documentLayout();
    int page = 0;
    for (QTextBlock block = layout.begin(); block.isValid(); block = block.next()) {
        const QPointF blockTop = flow->blockBoundingRect(block).topLeft();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal middle = blockTop.y() + line.y() + line.height() / 2;
            const int linePage = std::max(page, static_cast<int>(middle / body.height()));
            for (; page < linePage; ++page)
                if (!device->newPage())
                    return false;
            line.draw(&painter, body.topLeft() + blockTop - QPointF(0, page * body.height()));
        }
    }
    return true;
}
