#pragma once

#include "sectionwindow.h"
#include <QStringList>

#include <memory>
#include <vector>

class DragHandle;
class GraphicalButton;
class OutlineRect;
class PrinterDialog;
class RichTextBox;
class TitleList;
class RichTextDocument;

// "Тесты": six titles of test sets and a reading pane. The window keeps its
// own test store, loaded afresh each time the window is made, so whatever
// printing did to a document is gone at the next opening. The store's one
// document, the examination tickets with answers, is the sixth title's
// material; the other titles show the demo placeholder and cannot be printed.
class TestsWindow final : public SectionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestsWindow)

public:
    explicit TestsWindow(QWidget* parent = nullptr);
    ~TestsWindow() override;

    static QStringList titles();
    // The test store element a title shows and prints, -1 for none.
    static int storeIndex(int titleIndex);

    // Element index of the test store; null when there is none.
    RichTextDocument* rtb1(int index);

    // The printer dialog Print uses; tests put in one that answers by itself.
    PrinterDialog* cmd1() const;
    void setPrinterDialog(std::unique_ptr<PrinterDialog> dialog);

    // Declared back to front: a later control lies over an earlier one.
    DragHandle* const pic1;
    OutlineRect* const Shape1;
    RichTextBox* const RichTextBox1; // reading pane
    GraphicalButton* const Command1; // Печать
    TitleList* const List1;          // titles

private:
    void showTest();
    void printTest();

    std::vector<RichTextDocument> m_rtb1;
    std::unique_ptr<PrinterDialog> m_cmd1;
};
