#include "qtprinterdialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>

using namespace Qt::StringLiterals;

namespace {

class PrintDialog final : public QPrintDialog
{
public:
    PrintDialog(QPrinter* printer, QWidget* parent, bool pageRange)
        : QPrintDialog(printer, parent)
        , m_pageRange(pageRange)
    {
        setOption(PrintPageRange, pageRange);
    }

    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (!visible || m_pageRange)
            return;
        // Where CUPS can pick pages on the server, Qt offers its page range
        // even when the option is off; no page numbers means none at all.
        for (const QString& name : {u"printRange"_s, u"pagesRadioButton"_s})
            if (auto* button = findChild<QAbstractButton*>(name))
                button->setEnabled(false);
    }

private:
    bool m_pageRange;
};

// Qt proposes a file named after the document only on some platforms and
// keeps the last file once one was printed to; the student sees the chosen
// document's name every time, in the folder Qt proposes or used last.
void proposeFile(QPrintDialog& dialog, const QString& documentName)
{
    auto* field = dialog.findChild<QLineEdit*>(u"filename"_s);
    if (!field)
        return;
    const QString folder = QFileInfo(field->text()).path();
    field->setText(QDir(folder).filePath(QtPrinterDialog::proposedFileName(documentName)));
}

// A printer no print has used, with the choices the student made in last's
// dialog: the printer or file, the paper, and how the copies come out.
std::unique_ptr<QPrinter> freshPrinter(const QPrinter& last)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // An empty file name would switch the printer to its queue.
    if (!last.outputFileName().isEmpty())
        printer->setOutputFileName(last.outputFileName());
    printer->setOutputFormat(last.outputFormat());
    // A printer's name brings that printer's own paper, so it comes first.
    if (last.outputFormat() == QPrinter::NativeFormat && !last.printerName().isEmpty())
        printer->setPrinterName(last.printerName());
    printer->setPageLayout(last.pageLayout());
    printer->setColorMode(last.colorMode());
    printer->setDuplex(last.duplex());
    printer->setCopyCount(last.copyCount());
    printer->setCollateCopies(last.collateCopies());
    printer->setPageOrder(last.pageOrder());
    printer->setCreator(last.creator());
    printer->setPdfVersion(last.pdfVersion());
    return printer;
}

} // namespace

QtPrinterDialog::QtPrinterDialog(QWidget* owner)
    : m_owner(owner)
{
}

QtPrinterDialog::~QtPrinterDialog() = default;

int QtPrinterDialog::showPrinter()
{
    // Built while the last one lives, so the two are never one address.
    if (m_printer)
        m_printer = freshPrinter(*m_printer);
    QPrinter* printer = this->printer();
    m_noPrinter = !canShowDialog(*printer);
    if (m_noPrinter)
        return NoDefaultPrinter;

    // The title of a PDF printout, and the name a print queue shows.
    printer->setDocName(documentName());
    PrintDialog dialog(printer, m_owner, (flags() & NoPageNums) == 0);
    dialog.setWindowTitle(dialogTitle());
    proposeFile(dialog, documentName());
    const bool selection = (flags() & Selection) != 0;
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Each showing starts from the range the flags name, not from the last choice.
    printer->setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);

    if (dialog.exec() == QDialog::Accepted)
        return 0;
    return cancelError() ? CancelError : 0;
}

QPagedPaintDevice* QtPrinterDialog::device()
{
    return m_noPrinter ? nullptr : printer();
}

QPrinter* QtPrinterDialog::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

QString QtPrinterDialog::proposedFileName(const QString& documentName)
{
    // No folder separators, none of the characters some file systems refuse,
    // no control characters, and no leading dot that would hide the file.
    QString name;
    for (const QChar c : documentName)
        name += (c.category() == QChar::Other_Control || u"/\\:*?\"<>|"_s.contains(c)) ? u'_' : c;
    name = name.trimmed();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return (name.isEmpty() ? u"print"_s : name) + u".pdf"_s;
}

bool QtPrinterDialog::canShowDialog(const QPrinter& printer)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // Here Qt opens the system's own dialog, which offers installed printers
    // only: without one the printer falls back to PDF output, and Qt would
    // close the dialog before it appears.
    return printer.outputFormat() == QPrinter::NativeFormat;
#else
    // Qt's own dialog offers a PDF file even where no printer is installed.
    Q_UNUSED(printer);
    return true;
#endif
}
