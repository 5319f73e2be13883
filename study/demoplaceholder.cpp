/*
 * Reads the RTF resource on the first call alone; a failed open leaves the text empty from then
 * on.
 */
#include "demoplaceholder.h"

#include "richtextdocument.h"

#include <QFile>

using namespace Qt::StringLiterals;

QString demoPlaceholder()
{
    static const QString text = [] {
        QFile file(u":/lectures/placeholder.rtf"_s);
        return file.open(QIODevice::ReadOnly) ? RichTextDocument(file.readAll()).text() : QString();
    }();
    return text;
}
