#pragma once

#include <QString>

class PrinterDialog;
class QWidget;
class RichTextDocument;

// What became of one print.
struct PrintOutcome
{
    int dialogResult = 0; // what the printer dialog reported
    QString lost;         // why the printout the student asked for was lost; empty when it was not
};

// Prints document on the printer the user picks in dialog, framed by the
// product banner: banner, separator, the document's text, separator, banner,
// each break written LF CR. The document holds the framed text only while the
// dialog is open and printing runs; its characters are put back afterwards
// whatever happens, its former formatting is not. A printout to a file takes
// the chosen name only when complete (see Printout). Shows no message.
PrintOutcome PrintWithBanner(RichTextDocument& document, PrinterDialog& dialog);

// Tells the student, over window, why nothing was printed: the printout was
// lost, or the dialog had no printer to offer. Any other outcome needs no word.
void reportPrintResult(QWidget* window, const PrintOutcome& outcome);
