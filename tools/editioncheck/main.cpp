// morpheon-check-edition FOLDER: reads a publisher's edition, laid out like
// the program's data, and names every file that is missing, is not a whole
// baseline JFIF photograph in three colour components, is not readable RTF,
// or holds a line that does not fit its reading pane; in Russian and English.
// Exits with 0 when there is none, 1 when there is, 2 when FOLDER is no folder.
#include "editionchecker.h"
#include "startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void print(const QString& line)
{
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    // It shows no window, so it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2 || !QFileInfo(arguments.at(1)).isDir()) {
        std::fputs(qUtf8Printable(u"Использование: morpheon-check-edition ПАПКА — папка издания, устроенная как content/data/\n"
                                  u"Usage: morpheon-check-edition FOLDER, an edition's folder laid out like content/data/\n"_s),
                   stderr);
        return 2;
    }
    prepareApplication();

    const EditionChecker checker(arguments.at(1));
    const QList<EditionChecker::Finding> faults = checker.faults();
    for (const EditionChecker::Finding& f : faults)
        print(f.file + u": "_s + f.russian + u" / "_s + f.english);
    for (const EditionChecker::Finding& f : checker.unused())
        print(f.file + u": "_s + f.russian + u" (замечание) / "_s + f.english + u" (note)"_s);
    if (faults.isEmpty())
        print(u"Издание в порядке. / The edition is sound."_s);
    else
        print(u"Ошибок: %1. / Faults: %1."_s.arg(faults.size()));
    return faults.isEmpty() ? 0 : 1;
}
