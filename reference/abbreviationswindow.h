#pragma once

#include <QDialog>

class DragHandle;
class GraphicalButton;
class OutlineRect;
class QTextEdit;

// The borderless panel "Sokrash" listing the abbreviations used in the
// descriptions and lectures. Callers show it modally, centred on the window
// it is opened from:
//     placement::openModal(Single<AbbreviationsWindow>::get(), this);
// It closes with its "X" button or with Escape; its handle is the only way to
// move it.
class AbbreviationsWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbbreviationsWindow)

public:
    explicit AbbreviationsWindow(QWidget* parent = nullptr);
    ~AbbreviationsWindow() override;

    // The ten lines as stored, each ending in CR LF.
    static QString abbreviationText();

    OutlineRect* const Shape1;
    DragHandle* const pic1;
    GraphicalButton* const Exit;
    QTextEdit* const Text1; // shows abbreviationText() as ten lines

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
