#include "contentstore.h"

#include <QDir>
#include <QResource>
#include <QStringList>

#include <algorithm>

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

// A store's folder of files, listed once: an entry costs a look-up in a short
// list, not a failed open for each of the many entries without a file.
class Folder
{
public:
    explicit Folder(const QString& path)
        : m_path(path)
        , m_names(QDir(path).entryList(QDir::Files))
    {
    }

    // The file's bytes, in place where the resource is stored uncompressed;
    // empty for a file that is not there.
    QByteArray read(const QString& name) const
    {
        return m_names.contains(name) ? QResource(m_path + name).uncompressedData() : QByteArray();
    }

private:
    QString m_path;
    QStringList m_names;
};

} // namespace

ContentStore::ContentStore(Kind kind)
    : m_kind(kind)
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
    const Folder folder(u":/"_s + layout.folder + u'/');
    // Parsed once; each entry still gets a document object of its own, since
    // printing changes a document in place.
    const RichTextDocument placeholder(folder.read(u"placeholder.rtf"_s));
    m_placeholder = placeholder.text();
    Q_ASSERT_X(!m_placeholder.isEmpty(), "ContentStore::load", "the store's placeholder is missing");

    m_entries.resize(static_cast<size_t>(layout.count));
    for (int i = 0; i < layout.count; ++i) {
        Entry& entry = m_entries[static_cast<size_t>(i)];
        const QString name = u"%1"_s.arg(i, 2, 10, QChar(u'0'));
        if (std::find(layout.withoutDocument.begin(), layout.withoutDocument.end(), i)
            != layout.withoutDocument.end()) {
            entry.document.setText(QString());
        } else {
            const QByteArray own = folder.read(name + u".rtf"_s);
            entry.document = own.isEmpty() ? placeholder : RichTextDocument(own);
        }
        const QByteArray photograph = folder.read(name + u".jpg"_s);
        if (!photograph.isEmpty())
            entry.picture = QImage::fromData(photograph, "JPG");
    }
}

void ContentStore::packPictures()
{
    for (Entry& entry : m_entries)
        if (entry.picture.format() == QImage::Format_RGB32)
            entry.picture.convertTo(QImage::Format_RGB888);
}

QImage ContentStore::picture(int index)
{
    load();
    return hasEntry(index) ? m_entries[static_cast<size_t>(index)].picture : QImage();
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
