#pragma once

#include "fakeprinter.h"
#include "printerdialog.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QPrinter;
class QWidget;

// What the monkey's printer dialogs report to the monkey.
struct PrintLog
{
    using Answer = fakeprinter::Answer;
    struct Outcome
    {
        Answer answer;
        QString pdf; // where the printer writes, whether or not it was used
    };

    QString folder;       // every printout goes here
    int shown = 0;        // dialogs shown so far; numbers the printouts
    bool open = false;    // a dialog is on screen: a print is under way
    QList<Outcome> done;  // answered since the monkey last looked
};

// A printer dialog the monkey answers like any other window: a small modal
// dialog over the window that prints, with one button for each answer. Its
// printer writes a PDF file into the log's folder, so nothing reaches a real
// printer. Closing it or Escape cancels.
class MonkeyPrinterDialog final : public PrinterDialog
{
public:
    MonkeyPrinterDialog(QWidget* owner, PrintLog& log);
    ~MonkeyPrinterDialog() override;

    int showPrinter() override;
    QPagedPaintDevice* device() override;

private:
    QPointer<QWidget> m_owner;
    PrintLog& m_log;
    std::unique_ptr<QPrinter> m_printer;
};
