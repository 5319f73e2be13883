/*
 * Asks in a message box whether to save, then collects the printout as a PDF in memory. device()
 * builds the buffer and writer and queues save() on the event loop, so painting must end before
 * control returns there. save() closes the PDF, passes its bytes on and clears the state, so the
 * next device() call starts a new printout.
 */
#include "webprinterdialog.h"

#include "qtprinterdialog.h"

#include <QBuffer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

WebPrinterDialog::WebPrinterDialog(QWidget* owner, Save save)
    : m_owner(owner)
    , m_save(save ? std::move(save) : Save([](const QByteArray& pdf, const QString& fileName) {
        QFileDialog::saveFileContent(pdf, fileName);
    }))
{
}

WebPrinterDialog::~WebPrinterDialog() = default;

int WebPrinterDialog::showPrinter()
{
    const QString fileName = QtPrinterDialog::proposedFileName(documentName());
    QMessageBox box(QMessageBox::Question, dialogTitle(),
                    u"Принтера в браузере нет: распечатка будет сохранена в PDF-файл «%1», "
                    u"который можно открыть и распечатать."_s.arg(fileName),
                    QMessageBox::NoButton, m_owner);
    box.setObjectName(u"webPrintDialog"_s);
    QPushButton* saveButton = box.addButton(u"Сохранить PDF"_s, QMessageBox::AcceptRole);
    box.addButton(u"Отмена"_s, QMessageBox::RejectRole);
    box.setDefaultButton(saveButton);
    box.exec();
    if (box.clickedButton() == saveButton)
        return 0;
    return cancelError() ? CancelError : 0;
}

QPagedPaintDevice* WebPrinterDialog::device()
{
    // Repeated calls before the save share one writer, and so one file.
    if (m_writer)
        return m_writer.get();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
    // As a high-resolution printer's PDF, with the document's name as its title.
    m_writer->setResolution(1200);
    m_writer->setTitle(documentName());
    m_writer->setCreator(u"Морфеон"_s);
    m_pending = std::make_unique<QObject>();
    QTimer::singleShot(0, m_pending.get(), [this] { save(); });
    return m_writer.get();
}

void WebPrinterDialog::save()
{
    // Destroying the writer completes the PDF in the buffer, so this comes before the bytes are
    // read and the buffer goes.
    m_writer.reset();
    const QByteArray pdf = m_buffer->data();
    m_buffer.reset();
    // Nothing painted, nothing to hand over: a writer writes only once painting begins.
    if (!pdf.isEmpty())
        m_save(pdf, QtPrinterDialog::proposedFileName(documentName()));
    // The timer's call is still running with this object as its context, so its deletion waits for
    // the event loop.
    m_pending.release()->deleteLater();
}
