#include "look.h"
#include "printwithbanner.h"
#include "richtextdocument.h"
#include "testprinterdialog.h"

#include <QApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

// Prints a long document to the PDF file its first argument names, as the
// reading windows print: for a test that ends this process while it prints.
// The second argument is the number of lines.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    look::installFonts();
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;

    QString text;
    const int lines = arguments.at(2).toInt();
    for (int i = 1; i <= lines; ++i)
        text += u"%1. Рак желудка: строка длинного документа, который печатается долго.\r\n"_s.arg(i);
    RichTextDocument document;
    document.setText(text);
    TestPrinterDialog dialog(TestPrinterDialog::Answer::Print, arguments.at(1));
    PrintWithBanner(document, dialog);
    return 0;
}
