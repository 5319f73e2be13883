#pragma once

class PrinterDialog;
class QWidget;
class RichTextDocument;

// Prints document on the printer the user picks in dialog, framed by the
// product banner: banner, separator, the document's text, separator, banner,
// each break written LF CR. The document holds the framed text only while the
// dialog is open and printing runs; its characters are put back afterwards
// whatever happens, its former formatting is not. Shows no message; returns
// what the dialog reported.
int PrintWithBanner(RichTextDocument& document, PrinterDialog& dialog);

// Tells the student, over window, why nothing was printed when the dialog
// had no printer to offer; any other result needs no word.
void reportPrintResult(QWidget* window, int result);
