#include "printwithbanner.h"

#include "printerdialog.h"
#include "printout.h"
#include "richtextdocument.h"
#include "settings.h"

#include <QMessageBox>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// The title of the printer dialog and of what it has to say.
QString printTitle()
{
    return u"Морфеон. Печать"_s;
}

// Once the dialog is up, nothing may keep the document's text from coming
// back: a step that fails is skipped and the next one runs.
template <class Step>
void ignoringFailure(Step step) noexcept
{
    try {
        step();
    } catch (...) {
    }
}

// Prints document on device; returns why the printout was lost, or nothing.
// No device means the dialog failed and nothing was asked of a printer.
QString printOn(const RichTextDocument& document, QPagedPaintDevice* device)
{
    if (!device)
        return QString();
    Printout printout(device);
    if (!printout.device())
        return printout.error();
    bool painted = false;
    ignoringFailure([&] { painted = document.selPrint(printout.device()); });
    return printout.finish(painted) ? QString() : printout.error();
}

} // namespace

PrintOutcome PrintWithBanner(RichTextDocument& document, PrinterDialog& dialog)
{
    const QString kept = document.text();

    const QString banner = QString::fromUtf16(settings::ProductBanner);
    const QString separator(47, u'-');
    const QString lfcr = u"\n\r"_s;
    document.setText(banner + lfcr + separator + lfcr + kept + lfcr + separator + lfcr + banner);

    dialog.setDialogTitle(printTitle());
    dialog.setCancelError(true);
    // Replacing the text dropped any selection, so the dialog always offers
    // the whole framed text as the print range.
    dialog.setFlags(PrinterDialog::ReturnDc | PrinterDialog::NoPageNums);

    PrintOutcome outcome;
    ignoringFailure([&] { outcome.dialogResult = dialog.showPrinter(); });
    // Any other error still prints, on whatever device the dialog holds.
    if (outcome.dialogResult != PrinterDialog::CancelError)
        ignoringFailure([&] { outcome.lost = printOn(document, dialog.device()); });
    ignoringFailure([&] { document.setText(kept); });
    return outcome;
}

void reportPrintResult(QWidget* window, const PrintOutcome& outcome)
{
    if (!outcome.lost.isEmpty()) {
        QMessageBox::warning(window, printTitle(), u"Не удалось напечатать: "_s + outcome.lost);
        return;
    }
    if (outcome.dialogResult != PrinterDialog::NoDefaultPrinter)
        return;
    QMessageBox::warning(window, printTitle(),
                         u"Печать невозможна: в системе не установлен ни один принтер.\n"
                         u"Установите принтер и повторите печать."_s);
}
