#pragma once

#include "sectionwindow.h"
#include <QStringList>

#include <memory>

class DragHandle;
class GraphicalButton;
class OutlineRect;
class PrinterDialog;
class RichTextBox;
class TitleList;

// "Лекции": the fourteen lecture titles and a reading pane beside them. A title
// addresses the lecture store's document of the same index; the last title has
// none and shows the demo placeholder. Print is enabled only while the chosen
// title has a document, so it always prints an existing one.
class LecturesWindow final : public SectionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LecturesWindow)

public:
    explicit LecturesWindow(QWidget* parent = nullptr);
    ~LecturesWindow() override;

    // The list's titles in their order; a title's position is its lecture's index.
    static QStringList titles();

    // The printer dialog Print uses; tests put in one that answers by itself.
    PrinterDialog* cmd1() const;
    void setPrinterDialog(std::unique_ptr<PrinterDialog> dialog);

    // Declared back to front: a later control lies over an earlier one.
    DragHandle* const pic1;
    OutlineRect* const Shape1;
    RichTextBox* const RichTextBox1; // reading pane
    TitleList* const List1;          // titles
    GraphicalButton* const Command1; // Печать
    GraphicalButton* const Command3; // Словарь
    GraphicalButton* const Command2; // Сокращения

private:
    void showLecture();
    void printLecture();

    std::unique_ptr<PrinterDialog> m_cmd1;
};
