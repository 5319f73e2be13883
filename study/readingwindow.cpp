/*
 * Builds the list, pane and Print button that reading windows share and carries a choice from one
 * to the next. A chosen row goes through the subclass's document() into showChosen(), which fills
 * the pane and switches Print; printChosen() asks document() for the row again and hands the
 * result to PrintWithBanner with the dialog held here. The constructor works from Layout alone and
 * calls no document(), since the subclass does not exist yet at that point.
 */
#include "readingwindow.h"

#include "contentstore.h"
#include "draghandle.h"
#include "findbar.h"
#include "graphicalbutton.h"
#include "keyspanel.h"
#include "look.h"
#include "outlinerect.h"
#include "printwithbanner.h"
#include "qtprinterdialog.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "titlelist.h"
#include "twips.h"

#ifdef Q_OS_WASM
#include "webprinterdialog.h"
// The browser has no printer for Qt: a printout becomes a PDF download.
using SystemPrinterDialog = WebPrinterDialog;
#else
using SystemPrinterDialog = QtPrinterDialog;
#endif

using namespace Qt::StringLiterals;

ReadingWindow::ReadingWindow(const Layout& layout, QWidget* parent, const QList<KeyRow>& ownKeys)
    : SectionWindow(layout.objectName, layout.caption, 10212, 7692, Centre::OnScreen, parent)
    , pic1(new DragHandle(this))
    , Shape1(new OutlineRect(look::windowText(), this))
    , RichTextBox1(new RichTextBox(this))
    , List1(new TitleList(layout.list.place, layout.titles, this))
    , Command1(new GraphicalButton(this, u"Command1"_s, u"Печать"_s, layout.print, look::font(look::Face::Arial, 7.8),
                                   QColor(look::Periwinkle), u"Печать"_s))
    , m_cmd1(std::make_unique<SystemPrinterDialog>(this))
{
    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setGeometry(twipsRect(0, 0, 10215, 7695));

    RichTextBox1->setObjectName(u"RichTextBox1"_s);
    RichTextBox1->setAccessibleName(layout.pane.name);
    List1->setAccessibleName(layout.list.name);
    RichTextBox1->setGeometry(layout.pane.place);
    look::paintBase(RichTextBox1, look::highlightText());
    // Ctrl+F finds in the reading pane.
    new FindBar(RichTextBox1);

    connect(List1, &TitleList::chosen, this, &ReadingWindow::showChosen);

    // Print stays off until showChosen() finds a document for a chosen row.
    Command1->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, &ReadingWindow::printChosen);

    KeysPanel::install(this, keys(layout.list.name, layout.choose, ownKeys));
}

ReadingWindow::~ReadingWindow() = default;

PrinterDialog* ReadingWindow::cmd1() const
{
    return m_cmd1.get();
}

// Takes ownership and destroys the dialog held before, so a pointer got earlier from cmd1() is no
// longer valid. After a null dialog printChosen() does nothing.
void ReadingWindow::setPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    m_cmd1 = std::move(dialog);
}

QList<KeyRow> ReadingWindow::keys(const QString& heading, const QString& choose, const QList<KeyRow>& ownKeys)
{
    QList<KeyRow> keys = {
        {heading, {}},
        {u"↑ ↓, Home, End"_s, choose},
    };
    keys += FindBar::keyRows();
    keys += ownKeys;
    keys += {
        {u"Окно"_s, {}},
        KeysPanel::tabRow(),
        KeysPanel::buttonsRow(),
        KeysPanel::copyRow(),
        KeysPanel::dragHandleRow(),
    };
    return keys;
}

void ReadingWindow::showChosen()
{
    const int i = List1->selectedIndex();
    // With no title chosen the pane keeps what it shows.
    if (i < 0) {
        Command1->setEnabled(false);
        return;
    }
    const RichTextDocument* chosen = document(i);
    RichTextBox1->setText(chosen ? chosen->text() : ContentStore::lectures().placeholder());
    Command1->setEnabled(chosen != nullptr);
}

void ReadingWindow::printChosen()
{
    const int i = List1->selectedIndex();
    // Not const, unlike in showChosen(): PrintWithBanner replaces the document's own text while it
    // prints and puts it back afterwards.
    RichTextDocument* chosen = document(i);
    if (!chosen || !m_cmd1)
        return;
    // A printout to a file is named after the title chosen.
    m_cmd1->setDocumentName(List1->item(i)->text());
    reportPrintResult(this, PrintWithBanner(*chosen, *m_cmd1));
}
