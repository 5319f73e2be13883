#pragma once

#include "richtextdocument.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// One of the program's three hidden tables of specimen pictures and documents,
// addressed by the 0-based index of the line that offers an entry in its list.
// A store is built once and lives, unchanged but for printing, until the
// program ends; it is not a window and keeps nothing running.
class ContentStore final
{
public:
    enum class Kind { Micro, Macro, Lectures };

    // The program reads the three stores below; a store of its own is for
    // measuring and testing a load from scratch.
    explicit ContentStore(Kind kind);
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    static ContentStore& micro();
    static ContentStore& macro();
    static ContentStore& lectures();
    static ContentStore& store(Kind kind);

    Kind kind() const;
    // The number of entries the store is made of, loaded or not.
    int count() const;
    bool hasEntry(int index) const;

    // Builds every entry: decodes the photographs and parses the documents.
    // Loading a loaded store does nothing. The readers below load on first use.
    void load();
    bool isLoaded() const;

    // Holds the loaded photographs in three bytes a pixel instead of the four
    // they are decoded to: a quarter less memory for the whole run, the same
    // colours. It takes about a fifth of the time decoding does, so start-up
    // does it once the splash card has nothing else to do, not while loading.
    // Readers that hold a picture keep theirs; packing twice does nothing.
    void packPictures();

    // The entry's picture; the null image for an entry without one and for an
    // index that has no entry. Qt's implicit sharing hands every reader the
    // store's own picture, not a copy.
    QImage picture(int index);
    // The plain text of the entry's document, empty for an entry without one;
    // no value for an index that has no entry.
    std::optional<QString> text(int index);
    // The entry's document itself, for printing; null for an index that has
    // no entry.
    RichTextDocument* document(int index);
    // The plain text of the store's placeholder, which the entries without a
    // file of their own hold; a window shows it where it has nothing else.
    QString placeholder();

private:
    struct Entry
    {
        QImage picture;
        RichTextDocument document;
    };

    Kind m_kind;
    std::vector<Entry> m_entries;
    QString m_placeholder;
    bool m_loaded = false;
};
