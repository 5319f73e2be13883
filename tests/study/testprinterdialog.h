#pragma once

#include "printerdialog.h"

#include <QList>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// A printer dialog that answers by itself. Its printer, when it has one,
// writes a PDF file, so a test can read back what was printed; a file that
// does not exist afterwards means nothing was printed.
class TestPrinterDialog final : public PrinterDialog
{
public:
    enum class Answer {
        Print,  // the user picks the printer and confirms
        Cancel, // the user cancels
        Fail,   // the dialog reports an error other than cancelling
        Throw,  // the dialog fails without reporting anything
        NoPrinter, // no printer is installed, so there is none to choose
    };
    // Any error number but the cancel code.
    static constexpr int OtherError = 28660;

    // Without a pdfPath the dialog hands back no device.
    explicit TestPrinterDialog(Answer answer, const QString& pdfPath = QString())
        : m_answer(answer)
    {
        if (!pdfPath.isEmpty()) {
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setOutputFileName(pdfPath);
        }
    }

    struct Showing
    {
        QString title;
        bool cancelError;
        int flags;
    };
    // The settings the dialog had each time it was shown.
    QList<Showing> showings;
    // Runs while the dialog is open, before it answers.
    std::function<void()> whileOpen;

    int showPrinter() override
    {
        showings.append({dialogTitle(), cancelError(), flags()});
        if (m_printer)
            m_printer->setDocName(documentName());
        if (whileOpen)
            whileOpen();
        switch (m_answer) {
        case Answer::Print:
            return 0;
        case Answer::Cancel:
            return cancelError() ? CancelError : 0;
        case Answer::Fail:
            return OtherError;
        case Answer::NoPrinter:
            return NoDefaultPrinter;
        case Answer::Throw:
            break;
        }
        throw std::runtime_error("printer dialog failed");
    }

    QPagedPaintDevice* device() override { return m_printer.get(); }

private:
    Answer m_answer;
    std::unique_ptr<QPrinter> m_printer;
};
