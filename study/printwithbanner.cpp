#include "printwithbanner.h"

#include "printerdialog.h"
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

} // namespace

int PrintWithBanner(RichTextDocument& document, PrinterDialog& dialog)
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

    int result = 0;
    ignoringFailure([&] { result = dialog.showPrinter(); });
    // Any other error still prints, on whatever device the dialog holds.
    if (result != PrinterDialog::CancelError)
        ignoringFailure([&] { document.selPrint(dialog.device()); });
    ignoringFailure([&] { document.setText(kept); });
    return result;
}

void reportPrintResult(QWidget* window, int result)
{
    if (result != PrinterDialog::NoDefaultPrinter)
        return;
    QMessageBox::warning(window, printTitle(),
                         u"Печать невозможна: в системе не установлен ни один принтер.\n"
                         u"Установите принтер и повторите печать."_s);
}
