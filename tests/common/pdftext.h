#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

// What a printout says, read back from its PDF by poppler's pdftotext, which
// the test command installs.
namespace pdftext {

// The text in the order it was drawn; no value where the tool is missing.
inline std::optional<QString> read(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                         QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The printed lines: page breaks and blank lines dropped, runs of spaces and
// tabs made one space.
inline QStringList lines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\n\f]"));
    QStringList lines;
    for (const QString& line : text.split(breaks)) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines.append(simple);
    }
    return lines;
}

} // namespace pdftext
