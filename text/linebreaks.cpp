/*
 * Walks the text once, writing one character per step and noting its source index before a pair's
 * second half is skipped.
 */
#include "linebreaks.h"

QString LineBreaks::toDisplay(QStringView text, QList<qsizetype>* sourceOffsets)
{
    QString out;
    out.reserve(text.size());
    if (sourceOffsets) {
        sourceOffsets->clear();
        sourceOffsets->reserve(text.size() + 1);
    }
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (sourceOffsets)
            sourceOffsets->append(i);
        if (c == u'\r' || c == u'\n') {
            // A CR LF or LF CR pair is a single break.
            const QChar partner = c == u'\r' ? u'\n' : u'\r';
            // CR CR LF gives two breaks, since only the second CR has its partner next.
            if (i + 1 < n && text[i + 1] == partner)
                ++i;
            out.append(u'\n');
        } else {
            out.append(c);
        }
    }
    // For "a\r\nb" the offsets are 0, 1, 3 and 4.
    if (sourceOffsets)
        sourceOffsets->append(n);
    return out;
}
