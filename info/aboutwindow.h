#pragma once

#include "sectionwindow.h"
#include <QUrl>

class DragHandle;
class LinkLabel;
class OutlineRect;
class QLabel;
class RuleLine;
class UrlOpener;

// "О программе...": the textbook's subject, its purpose in the authors' words,
// the publisher and the web site, which a click on the address opens in the
// student's browser; Tab brings the keys to the address, and Enter or Space
// open it too. Shown modally from the main menu:
//     Single<AboutWindow>::get()->exec();
class AboutWindow final : public SectionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWindow)

public:
    // The window for the program's own web address setting.
    explicit AboutWindow(QWidget* parent = nullptr);
    // The window for another web address, written without a scheme; both the
    // caption of the link and the address it opens come from it.
    explicit AboutWindow(const QString& webAddress, QWidget* parent = nullptr);
    ~AboutWindow() override;

    // The authors' paragraph.
    static QString authorsParagraph();
    // The address a click opens: the web address with its scheme.
    static QUrl siteUrl(const QString& webAddress);

    // The opener a click uses, not owned; nullptr puts the desktop's back.
    void setUrlOpener(UrlOpener* opener);

    // A click on the address, or Enter or Space on it: opens the site, again
    // each time. A failure is not the student's concern and leaves the window
    // as it is.
    void openWebAddress();

    OutlineRect* const Shape1;
    DragHandle* const pic1;
    QLabel* const Label2; // "патологическая"
    QLabel* const Label3; // "анатомия"
    RuleLine* const Line1;
    QLabel* const Label5; // "Материалы к экзамену"
    QLabel* const Label6; // the authors' paragraph
    QLabel* const Label1; // publisher line
    LinkLabel* const Label7; // web address

private:
    const QUrl m_siteUrl;
    UrlOpener* m_opener;
};
