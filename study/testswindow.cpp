#include "testswindow.h"

#include "demoplaceholder.h"
#include "draghandle.h"
#include "findbar.h"
#include "keyspanel.h"
#include "graphicalbutton.h"
#include "look.h"
#include "outlinerect.h"
#include "placement.h"
#include "printwithbanner.h"
#include "qtprinterdialog.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "titlelist.h"
#include "twips.h"

#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

// The examination tickets with answers; a publisher replaces the file.
constexpr auto TicketsResource = u":/tests/00.rtf";
constexpr int TicketsTitle = 5;

} // namespace

TestsWindow::TestsWindow(QWidget* parent)
    : SectionWindow(u"Tests"_s, u"Тесты"_s, 10212, 7692, Centre::OnScreen, parent)
    , pic1(new DragHandle(this))
    , Shape1(new OutlineRect(look::windowText(), this))
    , RichTextBox1(new RichTextBox(this))
    , Command1(new GraphicalButton(this, u"Command1"_s, u"Печать"_s, twipsRect(3600, 180, 1455, 255),
                                   look::font(look::Face::Arial, 7.8), QColor(look::Periwinkle), u"Печать"_s))
    , List1(new TitleList(twipsRect(120, 480, 3372, 6960), titles(), this))
    , m_cmd1(std::make_unique<QtPrinterDialog>(this))
{
    QFile tickets(QString::fromUtf16(TicketsResource));
    m_rtb1.emplace_back(tickets.open(QIODevice::ReadOnly) ? tickets.readAll() : QByteArray());

    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setGeometry(twipsRect(0, 0, 10215, 7695));

    RichTextBox1->setObjectName(u"RichTextBox1"_s);
    RichTextBox1->setAccessibleName(u"Текст теста"_s);
    List1->setAccessibleName(u"Список тестов"_s);
    RichTextBox1->setGeometry(twipsRect(3600, 480, 6492, 6972));
    look::paintBase(RichTextBox1, look::highlightText());
    // Ctrl+F finds in the reading pane.
    new FindBar(RichTextBox1);

    Command1->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, &TestsWindow::printTest);

    connect(List1, &TitleList::chosen, this, &TestsWindow::showTest);

    setTabOrder(Command1, RichTextBox1);
    setTabOrder(RichTextBox1, List1);
    // Print starts disabled, so the pane is the first to take the focus.
    RichTextBox1->setFocus();

    KeysPanel::install(this, TitleList::readingWindowKeys(u"Список тестов"_s, u"выбрать набор тестов"_s));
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

RichTextDocument* TestsWindow::rtb1(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_rtb1.size())
        return nullptr;
    return &m_rtb1[static_cast<size_t>(index)];
}

PrinterDialog* TestsWindow::cmd1() const
{
    return m_cmd1.get();
}

void TestsWindow::setPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    m_cmd1 = std::move(dialog);
}

void TestsWindow::showTest()
{
    const int i = List1->selectedIndex();
    // With no title chosen the pane keeps what it shows.
    if (i < 0) {
        Command1->setEnabled(false);
        return;
    }
    const RichTextDocument* document = rtb1(storeIndex(i));
    RichTextBox1->setText(document ? document->text() : demoPlaceholder());
    Command1->setEnabled(document != nullptr);
}

void TestsWindow::printTest()
{
    const int i = List1->selectedIndex();
    RichTextDocument* document = rtb1(storeIndex(i));
    if (!document || !m_cmd1)
        return;
    // Named after the title chosen, not the store's element.
    m_cmd1->setDocumentName(titles().value(i));
    reportPrintResult(this, PrintWithBanner(*document, *m_cmd1));
}
