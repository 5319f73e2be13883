#pragma once

#include <QLineEdit>

// A single-line text box. Focus that comes by the keyboard, with the window
// that is shown, or from code puts the caret after the text with nothing
// selected, so the next key typed adds to the text rather than replacing it.
// A click places the caret where it points, and a return from the box's own
// popup menu keeps the selection it had.
class TextBox final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextBox)

public:
    explicit TextBox(QWidget* parent = nullptr);
    ~TextBox() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
};
