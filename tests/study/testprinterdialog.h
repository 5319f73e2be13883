#pragma once

#include "fakeprinter.h"
#include "printerdialog.h"

#include <QList>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

// A printer dialog that answers by itself. Its printer, when it has one,
// writes a PDF file, so a test can read back what was printed; a file that
// does not exist afterwards means nothing was printed.
class TestPrinterDialog final : public PrinterDialog
{
public:
    using Answer = fakeprinter::Answer;

    // Without a pdfPath the dialog hands back no device.
    explicit TestPrinterDialog(Answer answer, const QString& pdfPath = QString())
        : m_answer(answer)
    {
        if (!pdfPath.isEmpty())
            m_printer = fakeprinter::pdfPrinter(pdfPath);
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
        return fakeprinter::reply(m_answer, *this);
    }

    QPagedPaintDevice* device() override { return m_printer.get(); }

    // Prints to another file from now on, on the same printer.
    void setPdfPath(const QString& pdfPath) { m_printer->setOutputFileName(pdfPath); }

private:
    Answer m_answer;
    std::unique_ptr<QPrinter> m_printer;
};
