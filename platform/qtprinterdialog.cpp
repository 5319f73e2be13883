#include "qtprinterdialog.h"

#include <QAbstractButton>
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

} // namespace

QtPrinterDialog::QtPrinterDialog(QWidget* owner)
    : m_owner(owner)
    , m_printer(QPrinter::HighResolution)
{
}

QtPrinterDialog::~QtPrinterDialog() = default;

int QtPrinterDialog::showPrinter()
{
    PrintDialog dialog(&m_printer, m_owner, (flags() & NoPageNums) == 0);
    dialog.setWindowTitle(dialogTitle());
    const bool selection = (flags() & Selection) != 0;
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Each showing starts from the range the flags name, not from the last choice.
    m_printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);

    if (dialog.exec() == QDialog::Accepted)
        return 0;
    return cancelError() ? CancelError : 0;
}

QPagedPaintDevice* QtPrinterDialog::device()
{
    return &m_printer;
}

QPrinter* QtPrinterDialog::printer()
{
    return &m_printer;
}
