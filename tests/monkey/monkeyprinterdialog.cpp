#include "monkeyprinterdialog.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Any error number but the cancel code.
constexpr int OtherError = 28660;

} // namespace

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
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(pdf);
    m_printer->setDocName(documentName());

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
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.caption, &dialog);
        row->addWidget(button);
        const int code = static_cast<int>(b.answer) + 1; // 0 is a rejection
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, code] { dialog.done(code); });
        if (b.answer == Answer::Print)
            button->setDefault(true);
    }

    m_log.open = true;
    const int code = dialog.exec();
    m_log.open = false;
    const Answer answer = code == 0 ? Answer::Cancel : static_cast<Answer>(code - 1);
    m_log.done.append({answer, pdf});

    switch (answer) {
    case Answer::Print:
        return 0;
    case Answer::Cancel:
        return cancelError() ? CancelError : 0;
    case Answer::Fail:
        return OtherError;
    case Answer::Throw:
        break;
    }
    // Thrown once the dialog's own event loop is over, as a failing dialog would.
    throw std::runtime_error("printer dialog failed");
}

QPagedPaintDevice* MonkeyPrinterDialog::device()
{
    return m_printer.get();
}
