#pragma once

#include "printerdialog.h"

#include <QPrinter>

#include <memory>

class QWidget;

// The printer dialog on Qt's own QPrintDialog. The printer it configures is
// built when first needed, since building one loads the system's whole
// printing stack, and then lives as long as this object, so its device stays
// valid after the dialog closes.
class QtPrinterDialog final : public PrinterDialog
{
public:
    // The dialog opens over owner, modal to it.
    explicit QtPrinterDialog(QWidget* owner = nullptr);
    ~QtPrinterDialog() override;

    int showPrinter() override;
    QPagedPaintDevice* device() override;

    // Builds the printer on first use.
    QPrinter* printer();

    // The file a printout to a file is proposed to go to: the document's
    // name, made safe as a file name in any folder, with ".pdf".
    static QString proposedFileName(const QString& documentName);

private:
    static bool canShowDialog(const QPrinter& printer);

    QWidget* m_owner;
    std::unique_ptr<QPrinter> m_printer;
    bool m_noPrinter = false;
};
