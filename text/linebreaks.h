#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The program's texts break lines in three ways: CR LF (documents), a lone CR
// (the notice) and LF CR (the printout). Each of them, and a lone LF, is one
// line break on screen and on paper; this turns them into the '\n' that Qt's
// text classes understand.
class LineBreaks final
{
public:
    LineBreaks() = delete;

    // With sourceOffsets, entry i gives the index in text of the first source
    // character behind display character i; one more entry gives text.size().
    static QString toDisplay(QStringView text, QList<qsizetype>* sourceOffsets = nullptr);
};
