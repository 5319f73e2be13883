/*
 * Builds the frame, handle and "X" that derived panels share, then places the panel as it is
 * shown. Clicking "X" and the cancel key end in the same close().
 */
#include "borderlesspanel.h"

#include "draghandle.h"
#include "graphicalbutton.h"
#include "look.h"
#include "modality.h"
#include "outlinerect.h"
#include "placement.h"
#include "twips.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

BorderlessPanel::BorderlessPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , Shape1(new OutlineRect(QColor(look::Periwinkle), this))
    , pic1(new DragHandle(this))
    , Exit(new GraphicalButton(u"X"_s, this))
{
    look::paintWhite(this);

    Shape1->setObjectName(u"Shape1"_s);

    Exit->setObjectName(u"Exit"_s);
    Exit->setAccessibleName(u"Закрыть"_s);
    Exit->setGeometry(twipsRect(240, 0, 255, 195));
    Exit->setFaceColour(Qt::white);
    Exit->setFont(look::font(look::Face::MsSansSerif, 7.8, true));
    connect(Exit, &QPushButton::clicked, this, &QWidget::close);
}

BorderlessPanel::~BorderlessPanel() = default;

void BorderlessPanel::showEvent(QShowEvent* event)
{
    // The base class comes first because QDialog may position the dialog itself here; centring
    // afterwards has the last word.
    QDialog::showEvent(event);
    // A restore from minimised arrives as a spontaneous show, and must not undo where the student
    // dragged the panel.
    if (event->spontaneous())
        return;
    // The parent may be a control inside a window, so its top-level window is taken. Without a
    // parent the recorded opener serves, which may be null.
    QWidget* owner = parentWidget() ? parentWidget()->window() : Modality::opener(this);
    placement::centreOnOwner(this, owner);
    // Owned by the window that shows it, the panel has no task-bar button of
    // its own and stays above its owner.
    if (owner && owner->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
}

void BorderlessPanel::keyPressEvent(QKeyEvent* event)
{
    // "X" is the cancel button, wherever the focus is.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        Exit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
