/*
 * Fills the shared reading window with the lecture titles and ties a chosen row to the lecture
 * store's document of that number. The base lays out the list and the pane and calls document()
 * when a title is shown or printed; this class adds the two buttons that open the dictionary and
 * the abbreviations over it.
 */
#include "lectureswindow.h"

#include "abbreviationswindow.h"
#include "contentstore.h"
#include "dictionarywindow.h"
#include "graphicalbutton.h"
#include "look.h"
#include "placement.h"
#include "richtextbox.h"
#include "single.h"
#include "titlelist.h"
#include "twips.h"

using namespace Qt::StringLiterals;

// titles() is static, so it can be called here, while the base is still to be constructed.
LecturesWindow::LecturesWindow(QWidget* parent)
    : ReadingWindow({u"Lekcii"_s, u"Лекции"_s, titles(), u"выбрать лекцию"_s,
                     {twipsRect(120, 480, 3852, 6960), u"Список лекций"_s},
                     {twipsRect(4080, 480, 6012, 6972), u"Текст лекции"_s}, twipsRect(4080, 120, 1455, 255)},
                    parent)
    , Command3(new GraphicalButton(this, u"Command3"_s, u"Словарь"_s, twipsRect(7080, 120, 1455, 255),
                                   look::font(look::Face::Arial, 7.8), QColor(look::Periwinkle), u"Словарь"_s))
    , Command2(new GraphicalButton(this, u"Command2"_s, u"Сокращения"_s, twipsRect(8640, 120, 1455, 255),
                                   look::font(look::Face::ArialBlack, 8.4), QColor(look::Periwinkle),
                                   u"Сокращения"_s))
{
    connect(Command3, &QPushButton::clicked, this,
            [this] { placement::openModal(Single<DictionaryWindow>::get(), this); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { placement::openModal(Single<AbbreviationsWindow>::get(), this); });

    // Without these calls Tab would follow the order of creation, in which the pane comes before
    // the list and Command3 before Command2.
    setTabOrder(List1, RichTextBox1);
    setTabOrder(RichTextBox1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    List1->setFocus();
}

LecturesWindow::~LecturesWindow() = default;

QStringList LecturesWindow::titles()
{
    // document() passes the row straight to the store, so a title inserted or moved here shifts
    // the text that the rows after it open.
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

RichTextDocument* LecturesWindow::document(int titleIndex)
{
    // The lecture store has no document for the last title.
    return ContentStore::lectures().document(titleIndex);
}
