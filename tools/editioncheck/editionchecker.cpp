/*
 * Checks an edition's folder against a list of relative paths worked out from the content stores
 * and the tests window. One query walks that list, reads each file, tests it as a photograph or as
 * RTF, and then measures hard-wrapped texts in the real reading panes; the other walks the folder
 * and reports whatever the list does not name. Findings carry Russian and English wording side by
 * side. Nothing is cached between calls, and the width check builds real windows, so it needs a
 * running QApplication.
 */
#include "editionchecker.h"

#include "contentstore.h"
#include "jpegheader.h"
#include "lectureswindow.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "testswindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Use {
    Photograph,
    Description, // flows in the viewer's description pane
    Lecture,     // hard-wrapped for the lectures window's pane
    Tickets,     // hard-wrapped for the tests window's pane
};

struct Expected
{
    QString file;
    Use use;
    bool required; // a placeholder that is not there stays the program's own
};

// The order here is the order in which faults are reported. Paths are relative to the edition's
// folder with forward slashes, since they are also compared with the names found on disk.
QList<Expected> expectedFiles()
{
    QList<Expected> files;
    for (const ContentStore::Kind kind :
         {ContentStore::Kind::Micro, ContentStore::Kind::Macro, ContentStore::Kind::Lectures}) {
        const ContentStore store(kind);
        const QString folder = store.folderName() + u'/';
        const bool lectures = kind == ContentStore::Kind::Lectures;
        const Use document = lectures ? Use::Lecture : Use::Description;
        files.append({folder + u"placeholder.rtf"_s, document, false});
        for (int i = 0; i < store.count(); ++i) {
            const QString name = folder + ContentStore::entryName(i);
            // An entry without a document is not asked for one, so an RTF file supplied under its
            // name turns up in unused().
            if (store.holdsDocument(i))
                files.append({name + u".rtf"_s, document, true});
            // The lecture store holds no photographs.
            if (!lectures)
                files.append({name + u".jpg"_s, Use::Photograph, true});
        }
    }
    // The first two characters of the resource path are dropped so that the rest can be looked up
    // inside the folder.
    files.append({TestsWindow::ticketsResource().mid(2), Use::Tickets, true});
    return files;
}

// Returns the Russian messages and appends the English ones in the same order, so the two lists
// stay in step. An empty result means no fault was found.
QStringList photographFaults(const QByteArray& bytes, QStringList& english)
{
    QStringList russian;
    const auto fault = [&](const QString& ru, const QString& en) {
        russian.append(ru);
        english.append(en);
    };
    const JpegHeader header = JpegHeader::read(bytes);
    // The later tests rely on header fields, so an unreadable header is reported alone.
    if (!header.isReadable()) {
        fault(u"не JPEG или испорчен его заголовок"_s, u"not a JPEG, or its header is broken"_s);
        return russian;
    }
    if (!header.isJfif())
        fault(u"нет маркера JFIF"_s, u"no JFIF marker"_s);
    if (!header.isBaseline())
        fault(u"не базовый (baseline) JPEG: прогрессивный, расширенный или не 8 бит"_s,
              u"not baseline JPEG: progressive, extended or not 8-bit"_s);
    if (header.components() != 3)
        fault(u"цветовых компонент: %1, а нужно 3"_s.arg(header.components()),
              u"%1 colour components instead of 3"_s.arg(header.components()));
    if (!header.isCompleteIn(bytes))
        fault(u"файл обрывается раньше конца снимка"_s, u"the file ends before the picture does"_s);
    // The decoder has its own say, because a file can pass the header tests and still hold picture
    // data that it rejects.
    if (QImage::fromData(bytes, "JPG").isNull())
        fault(u"не декодируется"_s, u"does not decode"_s);
    return russian;
}

// Whether the reader will find the whole document: it opens with {\rtf, and
// its groups close, the first one at its end.
QStringList documentFaults(const QByteArray& rtf, const QString& text, QStringList& english)
{
    QStringList russian;
    const auto fault = [&](const QString& ru, const QString& en) {
        russian.append(ru);
        english.append(en);
    };
    // Without the opening group the brace count below would mean nothing, so this is reported
    // alone.
    if (!rtf.startsWith("{\\rtf")) {
        fault(u"не RTF: не начинается с {\\rtf"_s, u"not RTF: it does not begin with {\\rtf"_s);
        return russian;
    }
    // Follows the braces until the first group closes. In {\rtf a\}b} the escaped brace is skipped
    // and the end is found at index 10, the last character.
    int depth = 0;
    qsizetype end = -1;
    for (qsizetype i = 0; i < rtf.size() && end < 0; ++i) {
        const char c = rtf.at(i);
        if (c == '\\')
            ++i; // \{ \} \\ are text, and no other control word starts with a brace
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            end = i;
    }
    // The count still open is the number of closing braces missing: {\rtf {a} ends with a depth of
    // 1.
    if (end < 0)
        fault(u"RTF не закрыт: не хватает «}» (%1)"_s.arg(depth), u"unclosed RTF: %1 closing braces missing"_s.arg(depth));
    else if (!rtf.mid(end + 1).trimmed().isEmpty())
        fault(u"после конца документа есть текст, он не будет прочитан"_s,
              u"text after the document's end, which is not read"_s);
    // Tested on the text the program's reader extracted, so a document of balanced braces and
    // formatting alone is caught here.
    if (text.isEmpty())
        fault(u"в документе нет текста"_s, u"the document holds no text"_s);
    return russian;
}

// The lines of text that the pane, as the program lays it out, breaks over
// more than one of its lines; 1-based, with their text.
QList<std::pair<int, QString>> linesTooWide(RichTextBox* pane, const QString& text)
{
    // This replaces the pane's contents, so one pane can serve document after document.
    pane->setText(text);
    const QTextDocument* document = pane->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    QList<std::pair<int, QString>> tooWide;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out where it is not yet
        // Each hard-wrapped line is a block of its own; a second layout line means that the pane's
        // width forced a break.
        if (block.layout()->lineCount() > 1)
            tooWide.append({block.blockNumber() + 1, block.text()});
    }
    return tooWide;
}

QString beginning(const QString& line)
{
    constexpr int Shown = 40;
    // A line of exactly 40 characters is shown whole; a longer one is cut to 40, trimmed and given
    // an ellipsis.
    return line.size() <= Shown ? line : line.left(Shown).trimmed() + u'…';
}

// A window of the program that is never on screen, laid out as if it were.
template<typename Window>
std::unique_ptr<Window> offScreen()
{
    auto window = std::make_unique<Window>();
    // The attribute must be set before show(), which then gives the window its layout without
    // putting it on the screen.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    return window;
}

} // namespace

EditionChecker::EditionChecker(const QString& folder)
    : m_folder(QDir(folder).absolutePath())
{
}

QList<EditionChecker::Finding> EditionChecker::faults() const
{
    // Each window is built when the first sound document needs it and then reused for the rest of
    // the run, so an edition with none of those texts builds neither.
    std::unique_ptr<LecturesWindow> lectures;
    std::unique_ptr<TestsWindow> tests;
    const QDir folder(m_folder);
    QList<Finding> found;
    for (const Expected& expected : expectedFiles()) {
        QFile file(folder.filePath(expected.file));
        if (!file.exists()) {
            // A missing optional placeholder is passed over in silence; one that is present gets
            // the same tests as other documents.
            if (expected.required)
                found.append({expected.file, u"нет файла"_s, u"the file is missing"_s});
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            found.append({expected.file, u"файл не читается"_s, u"the file cannot be read"_s});
            continue;
        }
        const QByteArray bytes = file.readAll();
        QStringList english;
        QStringList russian;
        QString text;
        if (expected.use == Use::Photograph) {
            russian = photographFaults(bytes, english);
        } else {
            text = RichTextDocument(bytes).text();
            russian = documentFaults(bytes, text, english);
        }
        if (!russian.isEmpty()) {
            // All faults of one file are joined into a single finding. Its lines are not measured
            // then, since the text of a broken document may be incomplete.
            found.append({expected.file, russian.join(u"; "_s), english.join(u"; "_s)});
            continue;
        }

        RichTextBox* pane = nullptr;
        if (expected.use == Use::Lecture) {
            if (!lectures)
                lectures = offScreen<LecturesWindow>();
            pane = lectures->RichTextBox1;
        } else if (expected.use == Use::Tickets) {
            if (!tests)
                tests = offScreen<TestsWindow>();
            pane = tests->RichTextBox1;
        }
        // Photographs and descriptions leave the pane null: descriptions flow to the pane's width,
        // so a wrapped line is no fault there.
        if (!pane)
            continue;
        // One finding for each line that is too wide. The line's text is substituted last, so a
        // percent sign followed by a digit in it is not taken for a placeholder.
        for (const auto& [number, line] : linesTooWide(pane, text))
            found.append({expected.file, u"строка %1 не помещается в панель: «%2»"_s.arg(number).arg(beginning(line)),
                          u"line %1 does not fit its pane: \"%2\""_s.arg(number).arg(beginning(line))});
    }
    return found;
}

QList<EditionChecker::Finding> EditionChecker::unused() const
{
    QSet<QString> read;
    // Optional placeholders are included, so one that is present is not reported as unused.
    for (const Expected& expected : expectedFiles())
        read.insert(expected.file);
    QStringList others;
    const QDir folder(m_folder);
    // Hidden files and subfolders are searched too, so stray files left by other tools are listed
    // as well.
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = folder.relativeFilePath(it.next());
        if (!read.contains(name))
            others.append(name);
    }
    // The directory iterator promises no order; sorting makes the report the same from run to run.
    others.sort();
    QList<Finding> found;
    for (const QString& name : others)
        found.append({name, u"программа не прочтет этот файл из издания"_s,
                      u"the program will not read this file from an edition"_s});
    return found;
}
