#include "mainmenu.h"

#include "graphicalbutton.h"
#include "keyspanel.h"
#include "linebreaks.h"
#include "look.h"
#include "outlinerect.h"
#include "placement.h"
#include "sections.h"
#include "twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

struct ButtonRow
{
    const char16_t* caption;
    QRgb face;
    qreal pointSize;
    int top;
};

constexpr ButtonRow Rows[MainMenu::ButtonCount] = {
    {u"Препараты", look::Periwinkle, 10.2, 360},
    {u"Словарь", look::Periwinkle, 9.6, 840},
    {u"Тесты", look::Periwinkle, 9.6, 1320},
    {u"Вопросы к экзамену", look::Periwinkle, 9.6, 1800},
    {u"Лекции", look::Periwinkle, 9.6, 2280},
    {u"О программе...", look::Periwinkle, 9.6, 2760},
    {u"Выход", look::Orchid, 9.6, 3240},
};

} // namespace

MainMenu::MainMenu(QWidget* parent)
    // A title bar with the title only: no system menu, no close, minimise or
    // maximise button. Exit is the way out.
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(u"Form2"_s);
    setWindowTitle(u"    Морфеон"_s);
    setWindowIcon(look::windowIcon());
    setFixedSize(twips(4452), twips(3996));
    look::paintWhite(this);

    // Taller than the window: its bottom edge is never seen.
    auto* frame = new OutlineRect(look::windowText(), this);
    frame->setObjectName(u"Shape1"_s);
    frame->setGeometry(twipsRect(0, 0, 4452, 4092));

    for (int i = 0; i < ButtonCount; ++i) {
        const ButtonRow& row = Rows[i];
        auto* b = new GraphicalButton(this, u"BtnEnh1"_s, QString::fromUtf16(row.caption),
                                      twipsRect(600, row.top, 3255, 375),
                                      look::font(look::Face::ArialBlack, row.pointSize), QColor(row.face));
        b->setProperty("index", i);
        connect(b, &QPushButton::clicked, this, [this, i] { buttonClicked(i); });
        m_buttons[static_cast<size_t>(i)] = b;
    }
    // The tab order follows the index.
    for (int i = 1; i < ButtonCount; ++i)
        setTabOrder(m_buttons[static_cast<size_t>(i - 1)], m_buttons[static_cast<size_t>(i)]);
    m_buttons[0]->setFocus();
    placement::centreOnScreen(this);

    KeysPanel::install(this, {
                                 {u"Tab, Shift+Tab, стрелки"_s, u"к следующей или предыдущей кнопке"_s},
                                 KeysPanel::buttonsRow(),
                                 {u"Esc"_s, u"выход из программы, как кнопка «Выход»"_s},
                             });
}

MainMenu::~MainMenu() = default;

GraphicalButton* MainMenu::button(int index) const
{
    return index >= 0 && index < ButtonCount ? m_buttons[static_cast<size_t>(index)] : nullptr;
}

QString MainMenu::noticeText()
{
    return u"В данный раздел будут включены"_s + QChar(13) + u"экзаменационные вопросы по патологической анатомии"_s
        + QChar(13) + u"за весь учебный год, включая вопросы по лекционному курсу."_s;
}

void MainMenu::keyPressEvent(QKeyEvent* event)
{
    // The exit button is the window's cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_buttons[Exit]->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainMenu::buttonClicked(int index)
{
    // Clicks still queued for the menu once Exit has closed it, such as the
    // second half of a double click on Exit, open nothing.
    if (m_leaving)
        return;
    switch (index) {
    case Specimens:
        sections::openSpecimens(this);
        break;
    case Dictionary:
        sections::openDictionary(this);
        break;
    case Tests:
        sections::openTests(this);
        break;
    case Questions:
        showNotice();
        break;
    case Lectures:
        sections::openLectures(this);
        break;
    case About:
        sections::openAbout(this);
        break;
    case Exit:
        leave();
        break;
    default:
        break;
    }
}

void MainMenu::showNotice()
{
    QMessageBox box(QMessageBox::Information, u"Демо версия"_s, LineBreaks::toDisplay(noticeText()),
                    QMessageBox::Ok, this);
    box.setObjectName(u"notice"_s);
    box.exec();
}

void MainMenu::leave()
{
    // The closing screen is on screen before the menu goes, so the program
    // never has no window.
    sections::showClosingScreen();
    m_leaving = true;
    close();
}

void MainMenu::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closed by the window system rather than by Exit: the program ends at
    // once, without the closing screen.
    if (!m_leaving)
        QCoreApplication::quit();
}
