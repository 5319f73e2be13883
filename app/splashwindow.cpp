#include "splashwindow.h"

#include "accessibility.h"
#include "contentstore.h"
#include "iconpicture.h"
#include "look.h"
#include "mainmenu.h"
#include "outlinerect.h"
#include "placement.h"
#include "ruleline.h"
#include "settings.h"
#include "toplevel.h"
#include "twips.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Form1"_s);
    // The title is the form's own name; a screen reader says what the card is.
    setAccessibleName(u"Морфеон – заставка"_s);
    // The application's icon, once start-up has set it: the card has no
    // title bar or task-bar button that would show it before.
    setFixedSize(twips(5772), twips(3252));
    look::paintWhite(this);

    using look::Face;
    const QColor buttonText = look::buttonText();

    // Created bottom to top: a later sibling paints over an earlier one.
    look::label(this, u"Label1"_s, u"патологическая"_s, twipsRect(1200, 720, 4455, 615),
                look::font(Face::ArialBlack, 24, true), QColor(look::DarkGrey));
    auto* shape1 = new OutlineRect(QColor(look::Periwinkle), this);
    shape1->setObjectName(u"Shape1"_s);
    shape1->setFilled(true);
    shape1->setGeometry(twipsRect(0, 0, 4332, 252));
    auto* shape2 = new OutlineRect(QColor(look::Periwinkle), this);
    shape2->setObjectName(u"Shape2"_s);
    shape2->setFilled(true);
    shape2->setGeometry(twipsRect(1560, 3000, 4335, 255)); // runs past the edges, which clip it
    look::label(this, u"Label2"_s, u"Интерактивное учебное пособие для студентов медицинских ВУЗов"_s,
                twipsRect(600, 2400, 4245, 435), look::font(Face::Arial, 8.4), buttonText);
    auto* shape3 = new OutlineRect(look::windowText(), this);
    shape3->setObjectName(u"Shape3"_s);
    shape3->setGeometry(twipsRect(0, 0, 5772, 3252));
    auto* disc = new IconPicture(look::iconSet(u"cd"_s), QSize(32, 32), this);
    disc->setObjectName(u"Image1"_s);
    disc->setAccessibleName(u"Компакт-диск"_s);
    disc->move(twips(120), twips(2352));
    look::label(this, u"Label3"_s, u"анатомия"_s, twipsRect(1200, 1200, 2775, 735),
                look::font(Face::ArialBlack, 21.6), Qt::black);
    auto* line1 = new RuleLine(twips(1200), twips(5760), twips(1800), QColor(look::DarkGrey), this);
    line1->setObjectName(u"Line1"_s);
    look::label(this, u"Label5"_s, u"Материалы к экзамену (Демо версия)"_s, twipsRect(840, 1920, 4812, 252),
                look::font(Face::Arial, 8.4, true), buttonText, Qt::AlignRight | Qt::AlignTop);
    look::label(this, u"Label4"_s, QString::fromUtf16(settings::PublisherLine), twipsRect(1680, 3000, 4215, 255),
                look::font(Face::Arial, 8.4, true), buttonText);

    m_timer.setObjectName(u"Timer1"_s);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &SplashWindow::tick);
    m_timer.start();
    placement::centreOnScreen(this);
}

SplashWindow::~SplashWindow() = default;

qint16 SplashWindow::counter() const
{
    return m_counter;
}

QTimer* SplashWindow::timer()
{
    return &m_timer;
}

void SplashWindow::tick()
{
    // Loading a loaded store does nothing, so only the first tick does work.
    ContentStore::micro().load();
    ContentStore::macro().load();
    ContentStore::lectures().load();
    setCursor(Qt::WaitCursor);
    if (m_counter < 2000)
        m_counter = static_cast<qint16>(m_counter + 1000);
    if (m_counter != 2000)
        return;

    // The main menu is on screen before the card goes, so the program always
    // has a visible window.
    auto* menu = new MainMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    showTopLevel(menu);
    Q_EMIT mainMenuShown(menu);
    m_handedOver = true;
    m_timer.stop();
    close();
}

void SplashWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The card takes no focus, so a screen reader would not say that the
    // program has started; it is told once, by the card's name.
    if (!event->spontaneous())
        accessibility::announce(this, accessibility::windowName(this));
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (m_handedOver)
        return;
    // Closed by the window system before the hand-over: no main menu will
    // come, and a splash card does not end the program by closing, as a
    // main window would. Quitting waits until this close is complete, since
    // quitting closes every window first and this one is closing already.
    m_timer.stop();
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
