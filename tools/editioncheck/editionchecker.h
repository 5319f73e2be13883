#pragma once

#include <QList>
#include <QString>

// Reads an edition's folder, laid out like the program's data, as the built
// program would: every entry's document and photograph (each store's
// placeholder where there is one, the examination tickets), the photographs
// by the stores' own header check and decoder, the documents by the program's
// RTF reader, and the hard-wrapped lectures and tickets in the program's own
// reading panes, one line of text to one line of the pane.
class EditionChecker final
{
public:
    struct Finding
    {
        QString file; // relative to the folder: "micro/05.jpg"
        QString russian;
        QString english;
    };

    explicit EditionChecker(const QString& folder);

    // What keeps the folder from being a whole, sound edition, in the order
    // of the stores and their entries. Needs a QApplication with the
    // program's fonts (prepareApplication()).
    QList<Finding> faults() const;
    // Files in the folder that the program never reads: a misnamed file, or
    // one for a part of the program an edition does not replace.
    QList<Finding> unused() const;

private:
    QString m_folder;
};
