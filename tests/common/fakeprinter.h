#pragma once

#include "printerdialog.h"

#include <QPrinter>
#include <QString>

#include <memory>
#include <stdexcept>

// How the tests' printer dialogs answer: one set of answers, and one meaning
// of each, for every dialog a test puts in.
namespace fakeprinter {

enum class Answer {
    Print,     // the user picks the printer and confirms
    Cancel,    // the user cancels
    Fail,      // the dialog reports an error other than cancelling
    Throw,     // the dialog fails without reporting anything
    NoPrinter, // no printer is installed, so there is none to choose
};

// Any error number but the cancel code.
inline constexpr int OtherError = 28660;

// What dialog's showPrinter() returns for answer. Throw throws, as a dialog
// failing without a word would.
inline int reply(Answer answer, const PrinterDialog& dialog)
{
    switch (answer) {
    case Answer::Print:
        return 0;
    case Answer::Cancel:
        return dialog.cancelError() ? PrinterDialog::CancelError : 0;
    case Answer::Fail:
        return OtherError;
    case Answer::NoPrinter:
        return PrinterDialog::NoDefaultPrinter;
    case Answer::Throw:
        break;
    }
    throw std::runtime_error("printer dialog failed");
}

// A printer that writes a PDF file at path, so that a test can read back what
// was printed; no file afterwards means nothing was.
inline std::unique_ptr<QPrinter> pdfPrinter(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

} // namespace fakeprinter
