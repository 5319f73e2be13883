#include "textbox.h"

#include <QFocusEvent>

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
}

TextBox::~TextBox() = default;

void TextBox::focusInEvent(QFocusEvent* event)
{
    // The base class selects the whole text on Tab; a dialog being shown
    // gives its focus widget that same reason.
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason: // back from another program: as it was left
        break;
    default:
        end(false);
        break;
    }
}
