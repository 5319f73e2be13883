#include "closingscreen.h"

#include "accessibility.h"
#include "look.h"
#include "outlinerect.h"
#include "placement.h"
#include "twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

using look::Face;

namespace {

OutlineRect* box(QWidget* parent, const QString& name, const QColor& colour, const QRect& geometry)
{
    auto* r = new OutlineRect(colour, parent);
    r->setObjectName(name);
    r->setGeometry(geometry);
    return r;
}

// A picture drawn stretched to its box, whatever its own size; a screen reader
// announces what it shows.
QLabel* picture(QWidget* parent, const QString& name, const QString& file, const QRect& geometry,
                const QString& shows)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAccessibleName(shows);
    l->setPixmap(QPixmap(file));
    l->setScaledContents(true);
    l->setGeometry(geometry);
    return l;
}

QLabel* line(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    return look::label(parent, name, text, geometry, look::font(Face::MsSansSerif, 7.8, true), look::buttonText());
}

const QString FullEditionNote =
    u"Данный перечень включает все препараты, вошедшие в итоговый экзамен по патологической анатомии."_s;

} // namespace

ClosingScreen::ClosingScreen(QWidget* parent)
    // Borderless and without a task-bar button.
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    // Created in the order of the layout: a later one paints over an earlier one.
    , Shape1(box(this, u"Shape1"_s, look::windowText(), twipsRect(0, 0, 7575, 7455)))
    , Label1(look::label(this, u"Label1"_s, u"В полной версии Морфеон"_s, twipsRect(480, 120, 6855, 375),
                         look::font(Face::ArialBlack, 12, true), QColor(look::Magenta)))
    , Shape2(box(this, u"Shape2"_s, QColor(look::Periwinkle), twipsRect(120, 600, 7335, 2175)))
    , Image4(picture(this, u"Image4"_s, u":/pictures/closing-micro-1.jpg"_s, twipsRect(360, 840, 1500, 1215),
                    u"Предметное стекло с препаратом"_s))
    , Image3(picture(this, u"Image3"_s, u":/pictures/closing-micro-2.jpg"_s, twipsRect(1080, 1440, 1500, 1215),
                    u"Препарат под микроскопом"_s))
    , Label2(look::label(this, u"Label2"_s,
                         u"Более 25 микропрепаратов цифрового качества с подробным описанием и пояснениями."_s,
                         twipsRect(2760, 840, 4605, 735), look::font(Face::MsSansSerif, 9.6, true),
                         look::buttonText()))
    , Label4(line(this, u"Label4"_s, FullEditionNote, twipsRect(2760, 1680, 4605, 615)))
    , Shape3(box(this, u"Shape3"_s, QColor(look::Periwinkle), twipsRect(120, 2880, 7335, 2175)))
    , Image2(picture(this, u"Image2"_s, u":/pictures/closing-macro-1.jpg"_s, twipsRect(360, 3000, 1515, 1215),
                    u"Почка на лотке"_s))
    // An upright picture squeezed into a landscape box.
    , Image1(picture(this, u"Image1"_s, u":/pictures/closing-macro-2.jpg"_s, twipsRect(1080, 3720, 1515, 1215),
                    u"Препарат в банке"_s))
    , Label3(look::label(this, u"Label3"_s,
                         u"Более 25 макропрепаратов цифрового качества с описанием и пояснениями."_s,
                         twipsRect(2760, 3120, 4605, 555), look::font(Face::MsSansSerif, 9.6, true),
                         look::buttonText()))
    , Label5(line(this, u"Label5"_s, FullEditionNote, twipsRect(2760, 3720, 4605, 615)))
    , Shape4(box(this, u"Shape4"_s, QColor(look::Periwinkle), twipsRect(120, 5160, 7335, 2175)))
    , Label6(look::label(this, u"Label6"_s, u"А также:"_s, twipsRect(360, 5280, 1005, 315),
                         look::font(Face::MsSansSerif, 9.6, true), look::buttonText()))
    , Label7(line(this, u"Label7"_s, u"- лекции по наиболее сложным разделам курса;"_s,
                  twipsRect(1440, 5535, 4605, 240)))
    , Label8(line(this, u"Label8"_s, u"- тесты для подготовки к каждому занятию;"_s, twipsRect(1440, 5760, 4605, 240)))
    , Label10(line(this, u"Label10"_s, u"- экзаменационные тестовые задания;"_s, twipsRect(1440, 6000, 4605, 240)))
    , Label9(line(this, u"Label9"_s, u"- полный словарь патолого-анатомических терминов;"_s,
                  twipsRect(1440, 6240, 5085, 240)))
    , Label11(line(this, u"Label11"_s, u"- перечень экзаменационных вопросов;"_s, twipsRect(1440, 6480, 4605, 240)))
    , Label12(line(this, u"Label12"_s, u"- новые классификации патологических состояний."_s,
                   twipsRect(1440, 6720, 4965, 240)))
    , Timer1(new QTimer(this))
{
    setObjectName(u"EndLog"_s);
    setWindowTitle(u"EndLog"_s);
    // The title is the form's own name; a screen reader says what the screen is.
    setAccessibleName(u"Морфеон – завершение работы"_s);
    setFixedSize(twips(7572), twips(7476));
    look::paintWhite(this);
    // Qt leaves a splash-type window out of the windows whose closing ends the
    // program. This one is the program's last window: while it is open the
    // program runs on although the main menu has closed, and its closing ends it.
    setAttribute(Qt::WA_QuitOnClose, true);

    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &ClosingScreen::tick);
    Timer1->start();
    placement::centreOnScreen(this);
}

ClosingScreen::~ClosingScreen() = default;

qint16 ClosingScreen::counter() const
{
    return m_counter;
}

void ClosingScreen::tick()
{
    // The count stops at the closing tick, so it cannot overflow.
    if (m_counter < TicksShown)
        ++m_counter;
    if (m_counter != TicksShown)
        return;
    Timer1->stop();
    m_closing = true;
    close();
    // Whatever else may still be loaded, the program ends with this window.
    QCoreApplication::quit();
}

void ClosingScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A splash-type window takes no focus, so a screen reader would not say
    // that it has come; it is told once, by its name.
    if (!event->spontaneous())
        accessibility::announce(this, accessibility::windowName(this));
}

void ClosingScreen::closeEvent(QCloseEvent* event)
{
    // Neither the window system nor a key closes the screen before its time.
    if (!m_closing) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
