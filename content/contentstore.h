#pragma once

#include "richtextdocument.h"

#include <QImage>
#include <QSize>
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
    // measuring and testing a load from scratch. dataRoot is the folder laid
    // out like the program's data that the store reads: the resources' root
    // for the program, another edition's data registered under a root of its
    // own, or a folder of files a test has written.
    explicit ContentStore(Kind kind, const QString& dataRoot = QStringLiteral(":/"));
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
    // The store's folder among the data files ("micro"): entry i reads its
    // document and photograph from "NN.rtf" and "NN.jpg" there.
    QString folderName() const;
    // The name of entry index's files without their extension: "NN".
    static QString entryName(int index);
    // Whether the entry holds a document at all; one that does not yields
    // the empty text whatever its folder holds, not the placeholder.
    bool holdsDocument(int index) const;

    // Builds every entry: checks each photograph's header and parses the
    // documents. A photograph stays the JPEG file it is stored as, in place in
    // the program's data, until it is first shown. Loading a loaded store does
    // nothing. The readers below load on first use.
    void load();
    bool isLoaded() const;

    // The entry's picture; the null image for an entry without one, for one
    // whose photograph does not decode and for an index that has no entry.
    // The photograph is decoded when it is asked for and kept while it is one
    // of the last DecodedKept asked for, so a full edition costs the memory
    // of the pictures being looked at, not of every one it holds. Qt's
    // implicit sharing hands every reader the store's own picture, not a
    // copy, and a reader keeps its picture when the store lets it go.
    QImage picture(int index);
    // The size of the entry's picture, known from its header without
    // decoding it; empty where picture() is null for want of a photograph.
    QSize pictureSize(int index);
    // How many decoded photographs the store holds now, at most DecodedKept.
    int decodedCount() const;
    static constexpr int DecodedKept = 2;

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
        // The whole JPEG file, shared with the program's data; empty for an
        // entry without a photograph.
        QByteArray photograph;
        QSize pictureSize;
        RichTextDocument document;
    };
    struct Decoded
    {
        int index;
        QImage picture;
    };

    Kind m_kind;
    QString m_root;
    std::vector<Entry> m_entries;
    // The last photographs shown, the latest first.
    std::vector<Decoded> m_decoded;
    QString m_placeholder;
    bool m_loaded = false;
};
