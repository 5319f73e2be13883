#include "lectureswindow.h"

#include "abbreviationswindow.h"
#include "contentstore.h"
#include "demoplaceholder.h"
#include "dictionarywindow.h"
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
#include "single.h"
#include "titlelist.h"
#include "twips.h"

#include <QIcon>
#include <QKeyEvent>
#include <QShowEvent>

using namespace Qt::StringLiterals;

LecturesWindow::LecturesWindow(QWidget* parent)
    : SectionWindow(u"Lekcii"_s, u"Лекции"_s, 10212, 7692, Centre::OnScreen, parent)
    , pic1(new DragHandle(this))
    , Shape1(new OutlineRect(look::windowText(), this))
    , RichTextBox1(new RichTextBox(this))
    , List1(new TitleList(twipsRect(120, 480, 3852, 6960), titles(), this))
    , Command1(new GraphicalButton(this, u"Command1"_s, u"Печать"_s, twipsRect(4080, 120, 1455, 255),
                                   look::font(look::Face::Arial, 7.8), QColor(look::Periwinkle), u"Печать"_s))
    , Command3(new GraphicalButton(this, u"Command3"_s, u"Словарь"_s, twipsRect(7080, 120, 1455, 255),
                                   look::font(look::Face::Arial, 7.8), QColor(look::Periwinkle), u"Словарь"_s))
    , Command2(new GraphicalButton(this, u"Command2"_s, u"Сокращения"_s, twipsRect(8640, 120, 1455, 255),
                                   look::font(look::Face::ArialBlack, 8.4), QColor(look::Periwinkle),
                                   u"Сокращения"_s))
    , m_cmd1(std::make_unique<QtPrinterDialog>(this))
{
    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setGeometry(twipsRect(0, 0, 10215, 7695));

    RichTextBox1->setObjectName(u"RichTextBox1"_s);
    RichTextBox1->setAccessibleName(u"Текст лекции"_s);
    List1->setAccessibleName(u"Список лекций"_s);
    RichTextBox1->setGeometry(twipsRect(4080, 480, 6012, 6972));
    look::paintBase(RichTextBox1, look::highlightText());
    // Ctrl+F finds in the reading pane.
    new FindBar(RichTextBox1);

    connect(List1, &TitleList::chosen, this, &LecturesWindow::showLecture);

    Command1->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, &LecturesWindow::printLecture);
    connect(Command3, &QPushButton::clicked, this,
            [this] { placement::openModal(Single<DictionaryWindow>::get(), this); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { placement::openModal(Single<AbbreviationsWindow>::get(), this); });

    setTabOrder(List1, RichTextBox1);
    setTabOrder(RichTextBox1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    List1->setFocus();

    KeysPanel::install(this, TitleList::readingWindowKeys(u"Список лекций"_s, u"выбрать лекцию"_s));
}

LecturesWindow::~LecturesWindow() = default;

QStringList LecturesWindow::titles()
{
    return {
        u"Алкогольная болезнь печени"_s,
        u"Гепатиты"_s,
        u"Классификация амилоидоза"_s,
        u"Классификация анемий"_s,
        u"Классификация аутоиммунных заболеваний"_s,
        u"Классификация острых лейкозов (FAB)"_s,
        u"Классификация туберкулеза"_s,
        u"Классификация туберкулеза (клиническая)"_s,
        u"Опухолевый рост"_s,
        u"Рак желудка"_s,
        u"Рак легкого"_s,
        u"Рак матки"_s,
        u"Рак молочной железы"_s,
        u"Заболевания кишечника (аппендицит)"_s,
    };
}

PrinterDialog* LecturesWindow::cmd1() const
{
    return m_cmd1.get();
}

void LecturesWindow::setPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    m_cmd1 = std::move(dialog);
}

void LecturesWindow::showLecture()
{
    const int i = List1->selectedIndex();
    // With no title chosen the pane keeps what it shows.
    if (i < 0) {
        Command1->setEnabled(false);
        return;
    }
    // The lecture store has no document for the last title.
    const std::optional<QString> lecture = ContentStore::lectures().text(i);
    RichTextBox1->setText(lecture ? *lecture : demoPlaceholder());
    Command1->setEnabled(lecture.has_value());
}

void LecturesWindow::printLecture()
{
    const int i = List1->selectedIndex();
    RichTextDocument* document = ContentStore::lectures().document(i);
    if (!document || !m_cmd1)
        return;
    // A printout to a file is named after the lecture.
    m_cmd1->setDocumentName(titles().value(i));
    reportPrintResult(this, PrintWithBanner(*document, *m_cmd1));
}
