/*
 * Builds the specimen viewer's window: two lists of which one shows at a time, a picture with zoom
 * and centring controls, and a description below. A choice in a list runs choose(), which uses the
 * entry's index to fetch a picture and a text from that list's store and hands them to the picture
 * area and the description pane. The option buttons swap the lists; the zoom buttons and the popup
 * menu end in the same three methods. Text selected in the description goes through lookUp() into
 * the dictionary's search box.
 */
#include "viewerwindow.h"

#include "abbreviationswindow.h"
#include "contentstore.h"
#include "dictionarywindow.h"
#include "draghandle.h"
#include "frame.h"
#include "graphicalbutton.h"
#include "imageelement.h"
#include "keyspanel.h"
#include "listbox.h"
#include "look.h"
#include "picturearea.h"
#include "richtextbox.h"
#include "placement.h"
#include "single.h"
#include "twips.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The entry at index i of a list is entry i of its store; there is no other key.
const char16_t* const MicroEntries[] = {
    u"Аденокарцинома желудка",
    u"Амилоидоз фолликулов селезенки",
    u"Атеросклеротическая бляшка в аорте",
    u"Бронхопневмония",
    u"Гидропическая дистрофия почки",
    u"Гипертрофия миокарда",
    u"Гнойный лептоменингит",
    u"Казеозная пневмония",
    u"Коллоидная струма",
    u"Кровоизлияние в головной мозг",
    u"Лимфоузел при лимфогрануломатозе",
    u"Милиарный туберкулез легких",
    u"Некроз скелетной мышцы с петрификацией",
    u"Ороговевающий рак пищевода",
    u"Острый массивный некроз печени",
    u"Печень при лимфолейкозе",
    u"Печень при механической желтухе",
    u"Смешанный тромб с началом организации",
    u"Трансмуральный инфаркт миокарда",
    u"Фибринозный перикардит",
    u"Фиброаденома молочной железы",
    u"Флегмона П/Ж клетчатки",
    u"Флегмонозно-язвенный аппендицит",
    u"Хронический бронхит с бронхоэктазами",
    u"Эмболический абсцесс почки",
};

// The order here is the key into ContentStore::macro(), so an entry added or moved needs the store
// to match. An index means nothing without its list: 8 is "Гипертрофия миокарда" here but
// "Коллоидная струма" in MicroEntries.
const char16_t* const MacroEntries[] = {
    u"Абсцесс печени",
    u"Амилоидный нефроз",
    u"Бородавчатый эндокардит",
    u"Брюшной тиф (тонкий кишечник)",
    u"Бурая индурация легких с ГР инфарктом",
    u"Гангрена кишки",
    u"Гангрена стопы",
    u"Гидронефроз",
    u"Гипертрофия миокарда",
    u"Гнойный эндометрит",
    u"Диффузный рак желудка",
    u"Жировая дистрофия печени",
    u"Зоб (струма)",
    u"Ишемический инфаркт селезенки",
    u"Калькулезный холецистит",
    u"Кровоизлияние в головной мозг",
    u"Крупозный трахеит",
    u"Лейомиома матки",
    u"Мускатная печень",
    u"Набор органов при лейкозе",
    u"Нефросклероз",
    u"Первичный туберкулезный комплекс",
    u"Полипозно-язвенный эндокардит",
    u"Пристеночный тромб аорты",
    u"Рак легкого (центральный)",
    u"Рак молочной железы",
    u"Рак шейки матки",
    u"Туберкулез почки",
    u"Фиброзно-кавернозный туберкулез",
    u"Фибринозный колит",
    u"Фибринозный перикардит",
    u"Фунгозный рак желудка",
    u"Хроническая язва желудка",
};

// The picture area in twips; its widget is rounded to whole pixels, but the
// centring works with these sizes.
constexpr double AreaLeft = 4200;
constexpr double AreaTop = 480;
// The right edge falls at 4200 + 6015 = 10215, in line with Command2 (8760 + 1455) and Frame1 (120
// + 10095); a change of width has to keep the three together.
constexpr double AreaWidth = 6015;
constexpr double AreaHeight = 5050;
// The image element covers the area before a specimen is chosen, so a right
// press there already shows the popup menu.
constexpr double ElementWidth = 6012;
// Taller than the area by 5172 - 5050 = 122 twips, which fall below its lower edge; the width
// stops 3 twips short of the area's.
constexpr double ElementHeight = 5172;

// N is deduced from the array, so a list grows with its table and no count has to be kept in step.
template <size_t N>
ListBox* specimenList(QWidget* parent, const QString& name, const char16_t* const (&entries)[N], const QRect& geometry,
                      const QString& accessibleName)
{
    auto* list = new ListBox(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setAccessibleName(accessibleName);
    // Items are added in table order and must stay in it: choose() passes the selected row to the
    // store as it is.
    for (const char16_t* entry : entries)
        list->addItem(QString::fromUtf16(entry));
    look::paintBase(list, look::highlightText());
    return list;
}

} // namespace

// The order matters. Widgets exist before they are connected or put in the tab order, and the
// option button is checked last, because its toggled signal is what hides one of the two lists.
ViewerWindow::ViewerWindow(QWidget* parent)
    : SectionWindow(u"Form3"_s, u"Препараты"_s, 10356, 8220, Centre::OnScreen, parent)
{
    const QFont arial = look::font(look::Face::Arial, 7.8);
    const QFont arialBold = look::font(look::Face::Arial, 7.8, true);
    const QFont arialBlack = look::font(look::Face::ArialBlack, 8.4, true);

    const QColor face(look::Periwinkle);
    Option1 = new GraphicalButton(this, u"Option1"_s, u"Микро"_s, twipsRect(2280, 120, 852, 255), arial, face, {},
                                  u"Микропрепараты"_s);
    Option2 = new GraphicalButton(this, u"Option2"_s, u"Макро"_s, twipsRect(3240, 120, 852, 255), arial, face, {},
                                  u"Макропрепараты"_s);
    Option1->makeOptionButton();
    Option2->makeOptionButton();
    BtnEnh3 = new GraphicalButton(this, u"BtnEnh3"_s, u"+"_s, twipsRect(4200, 120, 495, 255), arialBlack, face,
                                  u"Ближе"_s, u"Ближе"_s);
    BtnEnh1 = new GraphicalButton(this, u"BtnEnh1"_s, u"-"_s, twipsRect(4800, 120, 495, 255), arialBlack, face,
                                  u"Дальше"_s, u"Дальше"_s);
    BtnEnh2 = new GraphicalButton(this, u"BtnEnh2"_s, u">|<"_s, twipsRect(5520, 120, 495, 255), arialBold,
                                  face, u"Центрировать"_s, u"Центрировать"_s);
    Command1 = new GraphicalButton(this, u"Command1"_s, u"Словарь"_s, twipsRect(7200, 120, 1455, 255),
                                   arial, face, u"Словарь"_s);
    Command2 = new GraphicalButton(this, u"Command2"_s, u"Сокращения"_s, twipsRect(8760, 120, 1455, 255), arial,
                                   face, u"Сокращения"_s);

    // Both lists lie in the same place; showMicro() and showMacro() keep just one of them visible.
    ListMicro = specimenList(this, u"ListMicro"_s, MicroEntries, twipsRect(120, 480, 3972, 5040),
                             u"Список микропрепаратов"_s);
    ListMacro = specimenList(this, u"ListMacro"_s, MacroEntries, twipsRect(120, 480, 3975, 5040),
                             u"Список макропрепаратов"_s);

    // The second rectangle is relative to the area, so the element starts at the area's own
    // corner. The area holds the press point by reference, which is why it comes from imPress()
    // and not from a local.
    PictMain = new PictureArea(QRectF(AreaLeft, AreaTop, AreaWidth, AreaHeight),
                               QRectF(0, 0, ElementWidth, ElementHeight), imPress(), this);
    PictMain->setObjectName(u"PictMain"_s);
    PictMain->setAccessibleName(u"Изображение препарата"_s);
    PictMain->setAccessibleDescription(
        u"Перетаскивание левой кнопкой сдвигает изображение, правая кнопка открывает меню масштаба"_s);
    // A click on the picture gives it the keys too.
    PictMain->setFocusPolicy(Qt::StrongFocus);
    // A shortcut to the element inside PictMain, not a second one: what is done through imMain
    // shows in that area.
    imMain = PictMain->element();
    imMain->setObjectName(u"imMain"_s);

    Frame1 = new Frame(u"Описание"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setGeometry(twipsRect(120, 5760, 10095, 2295));
    Frame1->setFont(look::font(look::Face::MsSansSerif, 7.8, true));
    // The palette is a copy, so it takes effect only once it is set back. The white Window colour
    // is painted only because automatic background filling is turned on as well.
    QPalette frame = Frame1->palette();
    frame.setColor(QPalette::Window, Qt::white);
    frame.setColor(QPalette::WindowText, QColor(look::Periwinkle));
    Frame1->setPalette(frame);
    Frame1->setAutoFillBackground(true);

    // A child of the frame, so its position counts from the frame's corner: 120 + 9855 leaves 120
    // twips at the right of 10095, and 240 + 1935 leaves 120 below within 2295.
    text1 = new RichTextBox(Frame1);
    text1->setObjectName(u"text1"_s);
    text1->setAccessibleName(u"Описание препарата"_s);
    text1->setGeometry(twipsRect(120, 240, 9855, 1935));
    // The interface font, every property set, so none comes from the frame's
    // bold caption font.
    text1->setFont(look::font(look::Face::MsSansSerif, QApplication::font().pointSizeF()));

    pic1 = new DragHandle(this, 0, -60);

    menu = new QMenu(u"Меню"_s, this);
    menu->setObjectName(u"menu"_s);
    Blije = menu->addAction(u"&Ближе"_s);
    Blije->setObjectName(u"Blije"_s);
    dalshe = menu->addAction(u"&Дальше"_s);
    dalshe->setObjectName(u"dalshe"_s);
    cherta = menu->addSeparator();
    cherta->setObjectName(u"cherta"_s);
    centre = menu->addAction(u"&Центрировать"_s);
    centre->setObjectName(u"centre"_s);
    connect(PictMain, &PictureArea::menuRequested, this,
            [this](const QPoint& globalPos) { runPopup(menu, globalPos); });

    slovar = new QMenu(u"Словарь"_s, this);
    slovar->setObjectName(u"slovar"_s);
    posmotret = slovar->addAction(u"&Посмотреть в словаре"_s);
    posmotret->setObjectName(u"posmotret"_s);

    setTabOrder(Frame1, PictMain);
    QWidget* const tabOrder[] = {PictMain, BtnEnh3,   BtnEnh1, BtnEnh2, Command1, Command2,
                                 ListMicro, ListMacro, Option1, Option2, text1};
    // Each call places the second widget right after the first, so the pairs must be linked front
    // to back; the 11 widgets make 10 links. Both lists are in the chain, and Tab passes over the
    // hidden one.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The digits don't follow the buttons' places: BtnEnh3 is "+", BtnEnh1 is "-" and BtnEnh2
    // centres. The menu's actions share these slots, so button and menu entry can't drift apart.
    connect(BtnEnh3, &QPushButton::clicked, this, &ViewerWindow::zoomIn);
    connect(BtnEnh1, &QPushButton::clicked, this, &ViewerWindow::zoomOut);
    connect(BtnEnh2, &QPushButton::clicked, this, &ViewerWindow::centrePicture);
    connect(Blije, &QAction::triggered, this, &ViewerWindow::zoomIn);
    connect(dalshe, &QAction::triggered, this, &ViewerWindow::zoomOut);
    connect(centre, &QAction::triggered, this, &ViewerWindow::centrePicture);

    // The dictionary is asked for inside the handler, at the click, so building this window
    // doesn't create it.
    connect(Command1, &QPushButton::clicked, this,
            [this] { placement::openModal(Single<DictionaryWindow>::get(), this); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { placement::openModal(Single<AbbreviationsWindow>::get(), this); });
    // A right press leaves the pane's selection alone, so the look-up takes
    // the text selected before it.
    connect(text1, &RichTextBox::pressed, this, [this](Qt::MouseButton button, const QPoint& globalPos) {
        if (button == Qt::RightButton)
            runPopup(slovar, globalPos);
    });
    // The same popup from the keyboard, at the caret.
    connect(text1, &RichTextBox::menuKeyPressed, this,
            [this](const QPoint& globalPos) { runPopup(slovar, globalPos); });
    connect(posmotret, &QAction::triggered, this, &ViewerWindow::lookUp);

    // Selecting an option button, by the student or from code, is its click.
    connect(Option1, &QAbstractButton::toggled, this, [this](bool on) {
        // toggled also comes from the button being switched off. That one is ignored, since the
        // show method of the button switched on sets both lists.
        if (on)
            showMicro();
    });
    connect(Option2, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            showMacro();
    });
    // A list's click is every choice the student makes in it, by mouse or
    // keys, a click on the entry already chosen included.
    connect(ListMicro, &ListBox::chosen, this, [this] { choose(ListMicro, ContentStore::micro()); });
    // Each list must stay paired with its own store: the index alone doesn't tell them apart, and
    // a mix-up would show another specimen under the chosen name.
    connect(ListMacro, &ListBox::chosen, this, [this] { choose(ListMacro, ContentStore::macro()); });

    // The window's own lines last, where the panel adds F1.
    QList<KeyRow> keys = {
        {u"Списки препаратов"_s, {}},
        {u"↑ ↓, Home, End"_s, u"выбрать препарат в списке"_s},
    };
    keys += PictureArea::keyRows();
    keys += {
        {u"Описание"_s, {}},
        {u"Правая кнопка"_s, u"посмотреть выделенное слово в словаре"_s},
        {u"Клавиша меню, Shift+F10"_s, u"то же меню с клавиатуры, у курсора"_s},
        KeysPanel::copyRow(),
        {u"Окно"_s, {}},
        KeysPanel::tabRow(),
        KeysPanel::buttonsRow(),
        KeysPanel::dragHandleRow(),
    };
    KeysPanel::install(this, keys);

    // Loading selects "Микро".
    Option1->setChecked(true);
}

ViewerWindow::~ViewerWindow() = default;

// One press point for the whole program, made at the first call and shared by every ViewerWindow.
// It outlives the windows, so the reference a picture area holds stays valid, and the last
// recorded press is still there for the next window.
PressPoint& ViewerWindow::imPress()
{
    static PressPoint press;
    return press;
}

void ViewerWindow::lookUp()
{
    // Kept in a member, so that lookupText() still gives the text after the dictionary has closed.
    // It is not checked for being empty: the dictionary opens either way.
    m_lookupText = text1->selText();
    // Setting the search box creates the dictionary without showing it and
    // runs its search, as typing the text would.
    DictionaryWindow* dictionary = Single<DictionaryWindow>::get();
    dictionary->Edit1->setText(m_lookupText);
    dictionary->Edit1->setCursorPosition(static_cast<int>(m_lookupText.size()));
    // Opened last, so the dictionary appears with the search already made.
    placement::openModal(dictionary, this);
}

QString ViewerWindow::lookupText() const
{
    return m_lookupText;
}

void ViewerWindow::zoomIn()
{
    // The zoom is anchored at the element's own top left corner, wherever a drag has left it, not
    // at the middle of the area.
    imMain->zoomAt(ImageElement::ZoomInFactor, imMain->left(), imMain->top());
}

void ViewerWindow::zoomOut()
{
    imMain->zoomAt(ImageElement::ZoomOutFactor, imMain->left(), imMain->top());
}

void ViewerWindow::centrePicture()
{
    // Uses the area's size as laid out, 6015 by 5050 twips, and not the widget's size, whose
    // rounding to whole pixels would shift the result slightly.
    imMain->centre(PictMain->widthTwips(), PictMain->heightTwips());
}

// Only visibility changes. The picture, the description and each list's selection stay as they
// were until the next choice.
void ViewerWindow::showMicro()
{
    ListMicro->setVisible(true);
    ListMacro->setVisible(false);
}

void ViewerWindow::showMacro()
{
    ListMicro->setVisible(false);
    ListMacro->setVisible(true);
}

// Shows the chosen entry of list from store, which must be the store that goes with that list. The
// steps run in order: picture, natural size, description, position, spoken name.
void ViewerWindow::choose(const ListBox* list, ContentStore& store)
{
    // A negative index means no entry is selected. Leaving here keeps the present specimen and
    // protects both the store look-ups and item(i) below.
    const int i = list->selectedIndex();
    if (i < 0)
        return;

    // The area starts out white; the first choice turns it black, and later ones merely repeat
    // that.
    PictMain->setBackground(Qt::black);
    imMain->setStretch(true);
    imMain->setPicture(store.picture(i));
    imMain->setVisible(false);
    imMain->setVisible(true);
    // Back to the picture's natural size, undoing any zoom.
    imMain->setStretch(false);
    // A specimen without a text gets an empty pane, so the previous description can't remain
    // beside the new picture.
    text1->setText(store.text(i).value_or(QString()));
    // Has to follow the new picture and the return to natural size, because centring depends on
    // the element's final size.
    imMain->placeCentred(PictMain->widthTwips(), PictMain->heightTwips());
    // Comes after the zoom has been undone, since the area tells a screen reader the zoom along
    // with the name.
    PictMain->setSpecimen(list->item(i)->text());
}
