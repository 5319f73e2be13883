#pragma once

#include <QString>

class QPagedPaintDevice;

// The standard printer dialog as the print routine drives it: a title, whether
// cancelling is reported as an error, the Windows print-dialog flags, a modal
// showing, and the device of the printer chosen. Tests put in a dialog that
// answers by itself.
class PrinterDialog
{
public:
    // The flags this program uses; other bits are kept but mean nothing here.
    enum Flag : int {
        Selection = 1,    // open with the selection chosen as the print range
        NoPageNums = 8,   // offer no page range
        ReturnDc = 256,   // hand back the chosen printer's device
    };

    // What showPrinter() reports when the user cancels and cancelling is an error.
    static constexpr int CancelError = 32755;
    // What showPrinter() reports when there is no printer to choose, so the
    // dialog could not be shown; device() is then null.
    static constexpr int NoDefaultPrinter = 28663;

    PrinterDialog() = default;
    virtual ~PrinterDialog() = default;
    PrinterDialog(const PrinterDialog&) = delete;
    PrinterDialog& operator=(const PrinterDialog&) = delete;

    void setDialogTitle(const QString& title) { m_title = title; }
    QString dialogTitle() const { return m_title; }

    void setCancelError(bool isError) { m_cancelError = isError; }
    bool cancelError() const { return m_cancelError; }

    void setFlags(int flags) { m_flags = flags; }
    int flags() const { return m_flags; }

    // The name of what is printed: the printout's title, and the file name
    // the dialog proposes for printing to a file.
    void setDocumentName(const QString& name) { m_documentName = name; }
    QString documentName() const { return m_documentName; }

    // Shows the dialog modally and waits for the user. Returns 0 when a printer
    // was chosen, or an error number: CancelError when the user cancelled and
    // cancelError() is set, NoDefaultPrinter when there was none to offer.
    virtual int showPrinter() = 0;

    // The chosen printer's device, to print on after showPrinter(); may be null.
    virtual QPagedPaintDevice* device() = 0;

private:
    QString m_title;
    QString m_documentName;
    bool m_cancelError = false;
    int m_flags = 0;
};
