#pragma once

#include "readingwindow.h"

#include <QStringList>

// "Лекции": the fourteen lecture titles and a reading pane beside them. A title
// addresses the lecture store's document of the same index; the last title has
// none and shows the demo placeholder. The dictionary and the abbreviations
// open over it.
class LecturesWindow final : public ReadingWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LecturesWindow)

public:
    explicit LecturesWindow(QWidget* parent = nullptr);
    ~LecturesWindow() override;

    // The list's titles in their order; a title's position is its lecture's index.
    static QStringList titles();

    // Over the base's controls, back to front.
    GraphicalButton* const Command3; // Словарь
    GraphicalButton* const Command2; // Сокращения

protected:
    RichTextDocument* document(int titleIndex) override;
};
