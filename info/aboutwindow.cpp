#include "aboutwindow.h"

#include "draghandle.h"
#include "keyspanel.h"
#include "linklabel.h"
#include "look.h"
#include "outlinerect.h"
#include "placement.h"
#include "ruleline.h"
#include "settings.h"
#include "twips.h"
#include "urlopener.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

using look::Face;

namespace {

LinkLabel* linkLabel(QWidget* parent, const QString& text)
{
    auto* l = new LinkLabel(parent);
    l->setObjectName(u"Label7"_s);
    l->setAccessibleDescription(u"Открыть сайт пособия в браузере"_s);
    l->setText(text);
    l->setGeometry(twipsRect(2160, 4200, 1980, 195));
    l->setFont(look::font(Face::MsSansSerif, 7.8, false, true));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(look::Blue));
    l->setPalette(p);
    return l;
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : AboutWindow(QString::fromUtf16(settings::WebAddress), parent)
{
}

AboutWindow::AboutWindow(const QString& webAddress, QWidget* parent)
    : SectionWindow(u"about"_s, u"О программе..."_s, 6132, 4704, Centre::OnScreen, parent)
    // Created in the order of the layout: a later one paints over an earlier one.
    , Shape1(new OutlineRect(look::windowText(), this))
    // In the very corner, not shifted up as in the other windows.
    , pic1(new DragHandle(this, 0, 0))
    , Label2(look::label(this, u"Label2"_s, u"патологическая"_s, twipsRect(3240, 120, 4095, 375),
                         look::font(Face::ArialBlack, 14.4, true), QColor(look::DarkGrey)))
    , Label3(look::label(this, u"Label3"_s, u"анатомия"_s, twipsRect(3240, 480, 2775, 375),
                         look::font(Face::ArialBlack, 14.4), Qt::black))
    , Line1(new RuleLine(twips(3240), twips(6120), twips(920), look::windowText(), this))
    , Label5(look::label(this, u"Label5"_s, u"Материалы к экзамену"_s, twipsRect(3480, 960, 2535, 255),
                         look::font(Face::Arial, 8.4, true), look::buttonText(), Qt::AlignRight | Qt::AlignTop))
    , Label6(look::label(this, u"Label6"_s, authorsParagraph(), twipsRect(240, 1440, 5772, 2292),
                         look::font(Face::MsSansSerif, 7.8, true), QColor(look::Blue), Qt::AlignHCenter | Qt::AlignTop))
    , Label1(look::label(this, u"Label1"_s, QString::fromUtf16(settings::PublisherLine),
                         twipsRect(0, 3960, 6135, 255), look::font(Face::Arial, 8.4, true), look::buttonText(),
                         Qt::AlignHCenter | Qt::AlignTop))
    , Label7(linkLabel(this, webAddress))
    , m_siteUrl(siteUrl(webAddress))
    , m_opener(&DesktopUrlOpener::instance())
{

    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setGeometry(twipsRect(0, 0, 6135, 4695));
    Line1->setObjectName(u"Line1"_s);
    // The paragraph is plain text; the publisher line and the address are
    // settings and must never be read as markup.
    Label6->setTextFormat(Qt::PlainText);
    Label1->setTextFormat(Qt::PlainText);

    connect(Label7, &LinkLabel::clicked, this, &AboutWindow::openWebAddress);
    // The window opens with the keys on itself, the address unmarked; Tab
    // brings them to the address.
    setFocus();

    KeysPanel::install(this, {
                                 {u"Щелчок по адресу"_s, u"открыть сайт пособия в браузере"_s},
                                 {u"Tab, затем Enter или Пробел"_s, u"открыть сайт с клавиатуры"_s},
                                 KeysPanel::dragHandleRow(),
                             });
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::authorsParagraph()
{
    return u"Настоящее учебное пособие не претендует на исчерпывающую полноту изложения и не заменяет ни учебников, "
           u"ни лекционного курса. Его основная задача – облегчить студентам медицинских вузов подготовку к итоговому "
           u"экзамену по патологической анатомии. Пособие позволяет студентам в домашних условиях просматривать микро- "
           u"и макропрепараты, рядом с каждым из которых приведены подробные пояснения. Кроме того, в пособии "
           u"публикуются учебные материалы, которые уже давно нуждаются в издании, но из-за отсутствия средств до сих "
           u"пор не были напечатаны."_s;
}

QUrl AboutWindow::siteUrl(const QString& webAddress)
{
    // The setting is a host name, perhaps with a path; the scheme is ours, so
    // the address can only ever name a web site.
    return QUrl(u"https://"_s + webAddress, QUrl::StrictMode);
}

void AboutWindow::setUrlOpener(UrlOpener* opener)
{
    m_opener = opener ? opener : &DesktopUrlOpener::instance();
}

void AboutWindow::openWebAddress()
{
    if (m_siteUrl.isValid())
        m_opener->open(m_siteUrl);
}
