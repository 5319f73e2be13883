#include "sectionwindow.h"

#include "look.h"
#include "modality.h"
#include "placement.h"
#include "twips.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>

#include <utility>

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

void SectionWindow::runPopup(QMenu* popup, const QPoint& globalPos)
{
    // A popup may open while another one's call is still running, from a
    // press outside that one passed on as it closes; the outer call keeps
    // the guard until it returns itself.
    const QPointer<QMenu> outer = m_openPopup;
    const QPointer<SectionWindow> self(this);
    m_openPopup = popup;
    popup->exec(globalPos);
    if (!self)
        return;
    m_openPopup = outer;
    if (!m_openPopup && m_closeAfterPopup) {
        m_closeAfterPopup = false;
        close();
    }
}

void SectionWindow::closeEvent(QCloseEvent* event)
{
    if (m_openPopup) {
        // The window system may close the window while its popup is open.
        // The popup closes first, choosing nothing, and the window follows
        // once the popup's call has returned, so that the handler that opened
        // the popup never runs on in a deleted window.
        m_closeAfterPopup = true;
        m_openPopup->close();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Closed, the window is gone for the student.
    for (const QMenu* popup : findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        for (QAction* item : popup->actions())
            item->setEnabled(false);
}
