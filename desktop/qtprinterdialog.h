#pragma once

#include "printerdialog.h"

#include <QPrinter>

#include <memory>

class QWidget;

// The printer dialog on Qt's own QPrintDialog. The printer it configures is
// built when first needed, since building one loads the system's whole
// printing stack. Each showing then builds a fresh one that keeps the choices
// of the one before: a printer Qt has printed on carries its engine's state,
// a failed write's too, into the next print. The printer lives until the next
// showing, so its device stays valid after the dialog closes.
class QtPrinterDialog final : public PrinterDialog
{
public:
    // The dialog opens over owner, modal to it.
    explicit QtPrinterDialog(QWidget* owner = nullptr);
    ~QtPrinterDialog() override;

    int showPrinter() override;
    QPagedPaintDevice* device() override;

    // The printer the next showing configures, or the last one configured;
    // built on first use.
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
