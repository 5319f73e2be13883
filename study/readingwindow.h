#pragma once

#include "keyrow.h"
#include "sectionwindow.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <memory>

class DragHandle;
class GraphicalButton;
class OutlineRect;
class PrinterDialog;
class RichTextBox;
class RichTextDocument;
class TitleList;

// A window of titles beside a reading pane. Choosing a title puts the plain
// text of its document into the pane, or the demo placeholder where it has
// none; Print is enabled only while the chosen title has a document, so it
// always prints an existing one, framed by the banner. Ctrl+F finds in the
// pane and F1 lists the window's keys.
class ReadingWindow : public SectionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReadingWindow)

public:
    ~ReadingWindow() override;

    // The printer dialog Print uses; tests put in one that answers by itself.
    PrinterDialog* cmd1() const;
    void setPrinterDialog(std::unique_ptr<PrinterDialog> dialog);

    // Declared back to front: a later control lies over an earlier one.
    DragHandle* const pic1;
    OutlineRect* const Shape1;
    RichTextBox* const RichTextBox1; // reading pane
    TitleList* const List1;          // titles
    GraphicalButton* const Command1; // Печать

protected:
    // A control's place, in twips, and the name a screen reader gives it.
    struct Control
    {
        QRect place;
        QString name;
    };
    // What tells one reading window from another.
    struct Layout
    {
        QString objectName;
        QString caption;
        QStringList titles;
        QString choose; // what ↑ ↓ Home End do in the list
        Control list;   // its name heads the list's keys in the keys panel
        Control pane;
        QRect print;
    };

    // ownKeys: the window's own lines for its keys panel, listed before the
    // lines of the window as a whole.
    ReadingWindow(const Layout& layout, QWidget* parent, const QList<KeyRow>& ownKeys = {});

    // The document a title shows and prints; null for a title without one.
    virtual RichTextDocument* document(int titleIndex) = 0;

private:
    // The keys of the list, of the pane's find field, then the window's own
    // lines, where the panel adds F1.
    static QList<KeyRow> keys(const QString& heading, const QString& choose, const QList<KeyRow>& ownKeys);

    void showChosen();
    void printChosen();

    std::unique_ptr<PrinterDialog> m_cmd1;
};
