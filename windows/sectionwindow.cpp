#include "sectionwindow.h"

#include "look.h"
#include "modality.h"
#include "placement.h"
#include "twips.h"

#include <QIcon>
#include <QKeyEvent>
#include <QShowEvent>

using namespace Qt::StringLiterals;

SectionWindow::SectionWindow(const QString& objectName, const QString& caption, int widthTwips, int heightTwips,
                             Centre centre, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_centre(centre)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowIcon(look::windowIcon());
    setFixedSize(twips(widthTwips), twips(heightTwips));
    look::paintWhite(this);
}

SectionWindow::~SectionWindow() = default;

void SectionWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_centre == Centre::OnOpener)
        placement::centreOnOwner(this, Modality::opener(this));
    else
        placement::centreOnScreen(this);
}

void SectionWindow::keyPressEvent(QKeyEvent* event)
{
    // Only the close box closes the window.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
