#pragma once

#include "printerdialog.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QBuffer;
class QObject;
class QPdfWriter;
class QWidget;

// The printer dialog where there is no printer device for Qt, as in a web
// browser: the dialog asks, under the same title, whether to save the
// printout as a PDF file, and the printout is handed over as a download
// named after the document once it has been painted. Its outcomes are the
// printer dialog's: confirming is a printer chosen, cancelling is
// CancelError when cancelError() is set.
class WebPrinterDialog final : public PrinterDialog
{
public:
    // Hands a finished printout over: its bytes, and the file name proposed.
    using Save = std::function<void(const QByteArray& pdf, const QString& fileName)>;

    // The dialog opens over owner, modal to it. Without save, the printout
    // goes to the browser as a download (QFileDialog::saveFileContent).
    explicit WebPrinterDialog(QWidget* owner = nullptr, Save save = {});
    ~WebPrinterDialog() override;

    int showPrinter() override;

    // A PDF writer on memory. What is painted on it is saved as soon as the
    // event loop runs again, after the print routine has finished painting.
    QPagedPaintDevice* device() override;

private:
    void save();

    QWidget* m_owner;
    Save m_save;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    // Owns the pending save, so that it goes with this dialog.
    std::unique_ptr<QObject> m_pending;
};
