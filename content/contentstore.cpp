#include "contentstore.h"

#include "jpegheader.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdint>

#if defined(Q_OS_LINUX)
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

struct Layout
{
    int count;
    QString folder;
    // Entries whose rich-text box holds no document at all, so their text is
    // empty rather than the store's placeholder.
    std::initializer_list<int> withoutDocument;
};

const Layout& layoutOf(ContentStore::Kind kind)
{
    static const Layout micro{25, u"micro"_s, {10}};
    static const Layout macro{33, u"macro"_s, {}};
    static const Layout lectures{13, u"lectures"_s, {}};
    switch (kind) {
    case ContentStore::Kind::Micro:
        return micro;
    case ContentStore::Kind::Macro:
        return macro;
    case ContentStore::Kind::Lectures:
        break;
    }
    return lectures;
}

#if defined(Q_OS_LINUX)
// Whether [begin, end) lies in a segment of the program or a library that is
// mapped from its file and never written: its pages are the file's own, and
// the kernel reads them again whenever they are touched.
bool inReadOnlyImage(const char* begin, const char* end)
{
    struct Range
    {
        uintptr_t begin;
        uintptr_t end;
        bool found;
    } range{reinterpret_cast<uintptr_t>(begin), reinterpret_cast<uintptr_t>(end), false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* r = static_cast<Range*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W))
                    continue;
                const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (r->begin >= start && r->end <= start + segment.p_filesz) {
                    r->found = true;
                    return 1;
                }
            }
            return 0;
        },
        &range);
    return range.found;
}
#endif

// Unmaps the pages wholly inside [begin, end), photographs stored in the
// program itself. Touching a page of one maps a whole window of pages around it (the kernel's
// fault-around), so reading the headers would keep megabytes of a full edition
// counted as the program's memory for its whole run, and a decoded one would
// keep all of its file. The pages stay in the page cache and come back when
// the photograph is read again. Memory a store does not know to be such a
// copy of the program's file is left alone.
void releasePages(const char* begin, const char* end)
{
#if defined(Q_OS_LINUX)
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~(page - 1);
    if (last > first && inReadOnlyImage(begin, end))
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    Q_UNUSED(begin);
    Q_UNUSED(end);
#endif
}

// QResource lists a folder's names only to its subclasses.
struct ResourceFolder : QResource
{
    using QResource::children;
    using QResource::QResource;
};

// A store's folder of files, listed once: an entry costs a look-up in a set,
// not a failed open for each of the many entries without a file.
class Folder
{
public:
    explicit Folder(const QString& path)
        : m_path(path)
    {
        // A resource folder's names straight from the resource tree: QDir
        // would make a file info of each, which in a full edition's folder
        // costs more than reading the files.
        const QStringList names =
            path.startsWith(u':') ? ResourceFolder(path).children() : QDir(path).entryList(QDir::Files);
        m_names = QSet<QString>(names.begin(), names.end());
    }

    // The file's bytes, in place where the resource is stored uncompressed;
    // empty for a file that is not there. A folder outside the resources
    // (a test's) is read into memory.
    QByteArray read(const QString& name) const
    {
        if (!m_names.contains(name))
            return QByteArray();
        if (m_path.startsWith(u':'))
            return QResource(m_path + name).uncompressedData();
        QFile file(m_path + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_path;
    // A set: a full edition's folder holds a file for nearly every entry.
    QSet<QString> m_names;
};

} // namespace

ContentStore::ContentStore(Kind kind, const QString& dataRoot)
    : m_kind(kind)
    , m_root(dataRoot.endsWith(u'/') ? dataRoot : dataRoot + u'/')
{
}

ContentStore& ContentStore::micro()
{
    static ContentStore store(Kind::Micro);
    return store;
}

ContentStore& ContentStore::macro()
{
    static ContentStore store(Kind::Macro);
    return store;
}

ContentStore& ContentStore::lectures()
{
    static ContentStore store(Kind::Lectures);
    return store;
}

ContentStore& ContentStore::store(Kind kind)
{
    switch (kind) {
    case Kind::Micro:
        return micro();
    case Kind::Macro:
        return macro();
    case Kind::Lectures:
        break;
    }
    return lectures();
}

ContentStore::Kind ContentStore::kind() const
{
    return m_kind;
}

int ContentStore::count() const
{
    return layoutOf(m_kind).count;
}

bool ContentStore::hasEntry(int index) const
{
    return index >= 0 && index < count();
}

QString ContentStore::folderName() const
{
    return layoutOf(m_kind).folder;
}

QString ContentStore::entryName(int index)
{
    return u"%1"_s.arg(index, 2, 10, QChar(u'0'));
}

bool ContentStore::holdsDocument(int index) const
{
    const Layout& layout = layoutOf(m_kind);
    return hasEntry(index)
        && std::find(layout.withoutDocument.begin(), layout.withoutDocument.end(), index)
               == layout.withoutDocument.end();
}

bool ContentStore::isLoaded() const
{
    return m_loaded;
}

void ContentStore::load()
{
    if (m_loaded)
        return;
    m_loaded = true;

    // A publisher replaces a document or a photograph by replacing its file,
    // ":/micro/00.rtf" or ":/micro/00.jpg"; an entry without a file of its own
    // takes the store's placeholder and no picture.
    const Layout& layout = layoutOf(m_kind);
    const Folder folder(m_root + layout.folder + u'/');
    // Parsed once; each entry still gets a document object of its own, since
    // printing changes a document in place.
    const RichTextDocument placeholder(folder.read(u"placeholder.rtf"_s));
    m_placeholder = placeholder.text();
    Q_ASSERT_X(!m_placeholder.isEmpty(), "ContentStore::load", "the store's placeholder is missing");

    m_entries.resize(static_cast<size_t>(layout.count));
    for (int i = 0; i < layout.count; ++i) {
        Entry& entry = m_entries[static_cast<size_t>(i)];
        const QString name = entryName(i);
        if (!holdsDocument(i)) {
            entry.document.setText(QString());
        } else {
            const QByteArray own = folder.read(name + u".rtf"_s);
            entry.document = own.isEmpty() ? placeholder : RichTextDocument(own);
        }
        // Only the header is read, so the photograph's pages stay where they
        // are stored until it is shown. A file that is no JPEG a decoder can
        // begin on is no photograph, as if it did not decode.
        const QByteArray photograph = folder.read(name + u".jpg"_s);
        const JpegHeader header = JpegHeader::read(photograph);
        if (header.isReadable()) {
            entry.photograph = photograph;
            entry.pictureSize = header.size();
        }
    }
    // Once every header is read, as a window mapped for one may cover
    // another; all at once, as the store's photographs lie side by side.
    const char* begin = nullptr;
    const char* end = nullptr;
    for (const Entry& entry : m_entries) {
        if (entry.photograph.isEmpty())
            continue;
        const char* data = entry.photograph.constData();
        const char* past = data + entry.photograph.size();
        begin = begin ? std::min(begin, data) : data;
        end = end ? std::max(end, past) : past;
    }
    if (begin)
        releasePages(begin, end);
}

QImage ContentStore::picture(int index)
{
    load();
    if (!hasEntry(index))
        return QImage();
    const auto kept = std::find_if(m_decoded.begin(), m_decoded.end(),
                                   [index](const Decoded& d) { return d.index == index; });
    if (kept != m_decoded.end()) {
        std::rotate(m_decoded.begin(), kept, kept + 1);
        return m_decoded.front().picture;
    }

    Entry& entry = m_entries[static_cast<size_t>(index)];
    if (entry.photograph.isEmpty())
        return QImage();
    // Four bytes a pixel, the screen's own format, which the picture area
    // paints from without converting.
    QImage picture = QImage::fromData(entry.photograph, "JPG");
    releasePages(entry.photograph.constData(), entry.photograph.constData() + entry.photograph.size());
    if (picture.isNull()) {
        // Broken past its header: no photograph from now on, and no second
        // try at every click on its line.
        entry.photograph.clear();
        entry.pictureSize = QSize();
        return QImage();
    }
    if (picture.format() != QImage::Format_RGB32)
        picture.convertTo(QImage::Format_RGB32);
    if (m_decoded.size() >= static_cast<size_t>(DecodedKept))
        m_decoded.pop_back();
    m_decoded.insert(m_decoded.begin(), Decoded{index, picture});
    return picture;
}

QSize ContentStore::pictureSize(int index)
{
    load();
    return hasEntry(index) ? m_entries[static_cast<size_t>(index)].pictureSize : QSize();
}

int ContentStore::decodedCount() const
{
    return static_cast<int>(m_decoded.size());
}

std::optional<QString> ContentStore::text(int index)
{
    load();
    if (!hasEntry(index))
        return std::nullopt;
    return m_entries[static_cast<size_t>(index)].document.text();
}

RichTextDocument* ContentStore::document(int index)
{
    load();
    return hasEntry(index) ? &m_entries[static_cast<size_t>(index)].document : nullptr;
}

QString ContentStore::placeholder()
{
    load();
    return m_placeholder;
}
