#pragma once

#include "printerdialog.h"

#include <QPrinter>

class QWidget;

// The printer dialog on Qt's own QPrintDialog. The printer it configures lives
// as long as this object, so its device stays valid after the dialog closes.
class QtPrinterDialog final : public PrinterDialog
{
public:
    // The dialog opens over owner, modal to it.
    explicit QtPrinterDialog(QWidget* owner = nullptr);
    ~QtPrinterDialog() override;

    int showPrinter() override;
    QPagedPaintDevice* device() override;

    QPrinter* printer();

private:
    QWidget* m_owner;
    QPrinter m_printer;
};
