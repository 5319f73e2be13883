#pragma once

#include "borderlesspanel.h"

class QTextEdit;

// The borderless panel "Sokrash" listing the abbreviations used in the
// descriptions and lectures. Callers show it modally, centred on the window
// it is opened from:
//     placement::openModal(Single<AbbreviationsWindow>::get(), this);
class AbbreviationsWindow final : public BorderlessPanel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbbreviationsWindow)

public:
    explicit AbbreviationsWindow(QWidget* parent = nullptr);
    ~AbbreviationsWindow() override;

    // The ten lines as stored, each ending in CR LF.
    static QString abbreviationText();

    QTextEdit* const Text1; // shows abbreviationText() as ten lines
};
