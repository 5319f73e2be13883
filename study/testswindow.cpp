#include "testswindow.h"

#include "graphicalbutton.h"
#include "placement.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "selftestwindow.h"
#include "ticketcards.h"
#include "titlelist.h"
#include "twips.h"

#include <QFile>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

constexpr int TicketsTitle = 5;

} // namespace

TestsWindow::TestsWindow(QWidget* parent)
    : ReadingWindow({u"Tests"_s, u"Тесты"_s, titles(), u"выбрать набор тестов"_s,
                     {twipsRect(120, 480, 3372, 6960), u"Список тестов"_s},
                     {twipsRect(3600, 480, 6492, 6972), u"Текст теста"_s}, twipsRect(3600, 180, 1455, 255)},
                    parent,
                    {{u"Самопроверка"_s, {}},
                     {u"Ctrl+T, правая кнопка"_s, u"проверить себя по билетам, пока они открыты"_s},
                     {u"Клавиша меню, Shift+F10"_s, u"то же меню с клавиатуры, у курсора"_s}})
    , selfTestMenu(new QMenu(u"Самопроверка"_s, this))
{
    QFile tickets(ticketsResource());
    m_rtb1.emplace_back(tickets.open(QIODevice::ReadOnly) ? tickets.readAll() : QByteArray());

    // The list lies in front of the Print button here.
    List1->raise();

    setTabOrder(Command1, RichTextBox1);
    setTabOrder(RichTextBox1, List1);
    // Print starts disabled, so the pane is the first to take the focus.
    RichTextBox1->setFocus();

    selfTestMenu->setObjectName(u"selfTestMenu"_s);
    QAction* selfTest = selfTestMenu->addAction(u"&Самопроверка…"_s);
    selfTest->setObjectName(u"selfTest"_s);
    selfTest->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // One action for the key and the menu item: added to the window, its key
    // works wherever the focus is in it, and the menu shows that key.
    addAction(selfTest);
    connect(selfTest, &QAction::triggered, this, &TestsWindow::openSelfTest);
    connect(RichTextBox1, &RichTextBox::pressed, this, [this](Qt::MouseButton button, const QPoint& globalPos) {
        if (button == Qt::RightButton)
            showSelfTestMenu(globalPos);
    });
    // The same popup from the keyboard, at the caret.
    connect(RichTextBox1, &RichTextBox::menuKeyPressed, this, &TestsWindow::showSelfTestMenu);
}

void TestsWindow::showSelfTestMenu(const QPoint& globalPos)
{
    if (List1->selectedIndex() == TicketsTitle)
        runPopup(selfTestMenu, globalPos);
}

void TestsWindow::openSelfTest()
{
    if (List1->selectedIndex() != TicketsTitle)
        return;
    // The cards are read from the store's document as it is now, so they are
    // what the pane shows.
    const RichTextDocument* tickets = rtb1(storeIndex(TicketsTitle));
    if (!tickets)
        return;
    auto* window = new SelfTestWindow(TicketCards::parse(tickets->text()), cmd1(), this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    placement::openModal(window, this);
}

TestsWindow::~TestsWindow() = default;

QStringList TestsWindow::titles()
{
    return {
        u"Итоговые тесты по общей патологии (2 коллоквиум)"_s,
        u"Итоговые тесты по частной патологии (3 коллоквиум)"_s,
        u"Итоговые тесты по частной патологии (4 коллоквиум)"_s,
        u"Тесты по частной патологии (1)"_s,
        u"Тесты по частной патологии (2)"_s,
        u"Экзаменационные тесты (с ответами)"_s,
    };
}

int TestsWindow::storeIndex(int titleIndex)
{
    // The store's only document holds what the sixth title names.
    return titleIndex == TicketsTitle ? 0 : -1;
}

QString TestsWindow::ticketsResource()
{
    return u":/tests/00.rtf"_s;
}

RichTextDocument* TestsWindow::rtb1(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_rtb1.size())
        return nullptr;
    return &m_rtb1[static_cast<size_t>(index)];
}

RichTextDocument* TestsWindow::document(int titleIndex)
{
    return rtb1(storeIndex(titleIndex));
}
