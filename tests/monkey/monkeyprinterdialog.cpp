/*
 * Runs a modal dialog of four buttons and turns the one that ended it into the reply the printing
 * code gets. The PDF printer is made before the dialog opens, and the answer goes into the shared
 * log with that file's path before the reply is given.
 */
#include "monkeyprinterdialog.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>

#include <iterator>

using namespace Qt::StringLiterals;

MonkeyPrinterDialog::MonkeyPrinterDialog(QWidget* owner, PrintLog& log)
    : m_owner(owner)
    , m_log(log)
{
}

MonkeyPrinterDialog::~MonkeyPrinterDialog() = default;

int MonkeyPrinterDialog::showPrinter()
{
    using Answer = PrintLog::Answer;
    const QString pdf = QDir(m_log.folder).filePath(u"print-%1.pdf"_s.arg(++m_log.shown));
    m_printer = fakeprinter::pdfPrinter(pdf);
    m_printer->setDocName(documentName());

    // If the owner is gone, m_owner is null and the dialog has no parent.
    QDialog dialog(m_owner);
    dialog.setObjectName(u"monkeyPrinter"_s);
    dialog.setWindowTitle(dialogTitle());
    auto* row = new QHBoxLayout(&dialog);
    const struct
    {
        QString caption;
        Answer answer;
    } buttons[] = {
        {u"Печать"_s, Answer::Print},
        {u"Отмена"_s, Answer::Cancel},
        {u"Ошибка"_s, Answer::Fail},
        {u"Сбой"_s, Answer::Throw},
    };
    for (int i = 0; i < int(std::size(buttons)); ++i) {
        auto* button = new QPushButton(buttons[i].caption, &dialog);
        row->addWidget(button);
        // 0 is a rejection: a button ends the dialog with its place plus one.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(i + 1); });
        if (buttons[i].answer == Answer::Print)
            button->setDefault(true);
    }

    m_log.open = true;
    const int code = dialog.exec();
    m_log.open = false;
    // Code 2, from the second button, reads buttons[1], Cancel; code 0 has no button and would
    // read before the array.
    const Answer answer = code == 0 ? Answer::Cancel : buttons[code - 1].answer;
    m_log.done.append({answer, pdf});
    // A throw comes once the dialog's own event loop is over, as from a
    // failing dialog.
    return fakeprinter::reply(answer, *this);
}

QPagedPaintDevice* MonkeyPrinterDialog::device()
{
    // Null until showPrinter() has run. This object keeps ownership, and another showPrinter()
    // replaces the printer, so an earlier pointer must not be kept.
    return m_printer.get();
}
