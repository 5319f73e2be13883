/*
 * Drives the specimen viewer window through simulated choices, mouse presses, drags, zooms and
 * closes, and compares what it then holds and paints with literal values, most of them in twips at
 * 15 to the pixel. Data functions supply rows for the tests that need several cases. Much of the
 * checking goes through a snapshot of the main image and the description text, taken before and
 * after an action. Steps that block in a modal window or popup get a callback registered
 * beforehand, which runs while that window is open. The picture's press point is static and
 * outlives each window, so the order of the first test matters.
 */
#include "abbreviationswindow.h"
#include "contentstore.h"
#include "dictionarywindow.h"
#include "draghandle.h"
#include "exact.h"
#include "frame.h"
#include "graphicalbutton.h"
#include "imageelement.h"
#include "listinput.h"
#include "look.h"
#include "mouse.h"
#include "nextmodal.h"
#include "picturearea.h"
#include "richtextbox.h"
#include "single.h"
#include "twips.h"
#include "viewerwindow.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The specimen viewer as the student uses it. Each test opens the window's one
// instance and closes it again, which unloads it.
class TestViewer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest recognises these three by name and does not run them as tests: the first runs once
    // before everything, the other two around each test and each data row.
    void initTestCase();
    void init();
    void cleanup();

    // Must run before any left press on the picture in this process.
    void leftMoveBeforeAnyPressUsesOrigin();

    void windowOpensModallyCentred();
    void layout_data();
    void layout();
    void frameCaptionIsSetIntoItsBorder();
    void listEntries_data();
    void listEntries();
    void tabOrder();
    void loadedState();
    void selectionSteps_data();
    void selectionSteps();
    void naturalSizeShowsMiddleOfPictureSharp();
    void naturalSizeIsFilteredOnScaledScreens_data();
    void naturalSizeIsFilteredOnScaledScreens();
    void choosingByMouseAndArrowKeys();
    void focusAloneChoosesNothing();
    void toggleSwapsListsOnly();
    void commandButtons();
    void popupItemsEqualButtons_data();
    void popupItemsEqualButtons();
    void rightPressShowsMenuBeforeAnyChoice();
    void mouseButtonsOnPicture_data();
    void mouseButtonsOnPicture();
    void dragKeepsGrabbedPointUnderPointer();
    void unboundedZoomStaysAlive();
    void dragHandleMovesTheWindow();
    void closeUnloadsButKeepsPressPoint();
    void escapeDoesNotClose();
    void closeFromOutsideClosesThePopupFirst_data();
    void closeFromOutsideClosesThePopupFirst();

private:
    void choose(QListWidget* list, int row);
    void checkOpenedWindow(QWidget* modal);

    // Becomes null by itself when the window is deleted, so cleanup can tell whether a test has
    // already got rid of it.
    QPointer<ViewerWindow> m_window;
};

namespace {

// A snapshot of what the viewer shows, for comparing before and after an action. The picture
// area's background is not part of it, so tests that care about the background check it
// separately.
struct State
{
    float left, top, width, height;
    bool stretch;
    // The image's cache key: equal for images that share the same data, different for two that
    // were loaded apart even if their pixels agree.
    qint64 picture;
    QString text;
    bool operator==(const State& o) const
    {
        // The floats are compared exactly, where QCOMPARE on two plain floats would let a small
        // relative difference pass.
        return left == o.left && top == o.top && width == o.width && height == o.height && stretch == o.stretch
            && picture == o.picture && text == o.text;
    }
};

// Reads the image element and the description pane directly, so taking a snapshot paints nothing
// and changes nothing.
State stateOf(const ViewerWindow* w)
{
    const ImageElement* e = w->imMain;
    return {e->left(), e->top(), e->width(), e->height(), e->stretch(), e->picture().cacheKey(), w->text1->text()};
}

// QCOMPARE calls this to describe two unequal states. It deletes the returned string with
// delete[], which is why the string comes from qstrdup.
char* toString(const State& s)
{
    return qstrdup(qPrintable(u"(%1, %2, %3 x %4, stretch %5, picture %6)"_s.arg(s.left)
                                  .arg(s.top)
                                  .arg(s.width)
                                  .arg(s.height)
                                  .arg(s.stretch)
                                  .arg(s.picture)));
}

// A point of the picture area in pixels, for the mouse.
QPointF pixelOf(double leftTwips, double topTwips)
{
    // Divides in floating point, so a twip position between two pixels keeps its fraction.
    return {leftTwips / TwipsPerPixel, topTwips / TwipsPerPixel};
}

// The share of neighbouring pixels, across and down, that are equal: low in
// a photograph, and at least a third where nearest-neighbour scaling by 1.5
// or 2 repeats each source pixel in blocks.
double repeatedNeighbours(const QImage& image)
{
    // Each pixel is compared with its right and its lower neighbour, while the last row and column
    // serve as neighbours alone. A 3 by 3 image gives 4 positions and 8 pairs. The image must be
    // at least 2 by 2, as a smaller one has no pairs to divide by.
    qint64 equal = 0;
    qint64 pairs = 0;
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            equal += (image.pixel(x, y) == image.pixel(x + 1, y)) + (image.pixel(x, y) == image.pixel(x, y + 1));
            pairs += 2;
        }
    }
    return static_cast<double>(equal) / static_cast<double>(pairs);
}

// What the area shows inside the dotted focus mark along its edges.
QImage insideFocusMark(QWidget* area)
{
    // Grabbing renders the widget afresh, so no wait for a repaint is needed. The four pixels cut
    // from each side are pixels of the grabbed image: 401 by 337 becomes 393 by 329.
    const QImage all = area->grab().toImage();
    return all.copy(all.rect().adjusted(4, 4, -4, -4));
}

// The colour must carry full alpha, as qRgb makes it, because pixel() returns alpha too. Stops at
// the first mismatch; an image without pixels passes.
bool allPixels(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

// Runs before any window is created and before the data function builds its expected fonts, so
// both find the installed faces.
void TestViewer::initTestCase()
{
    look::installFonts();
}

void TestViewer::init()
{
    // A window left over from the previous test would carry its state into this one, so its
    // absence is checked before get() makes a new instance.
    QVERIFY(!Single<ViewerWindow>::exists());
    m_window = Single<ViewerWindow>::get();
    m_window->show();
    // Waits until the window system has really shown the window, so that the grabs and mouse
    // events of the test meet a window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestViewer::cleanup()
{
    // A test may have closed the window itself, and then the pointer is null.
    if (m_window)
        m_window->close();
    // The instance goes away some time after close() returns, so this runs the event loop until it
    // has. Without the wait the next init could still find the old window.
    QTRY_VERIFY(!Single<ViewerWindow>::exists());
}

// Makes a row current from code, which runs the same steps as a user's choice. Choosing the row
// that is already current changes nothing, so tests that want row 0 chosen again go by way of row
// 1. A failed check here returns from this helper and not from the calling test.
void TestViewer::choose(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    QCOMPARE(list->currentRow(), row);
}

// Checks that a move with the left button held, but no press before it, drags as if the press had
// been at 0, 0. The press point is static and a left press on the picture changes it, hence this
// test's place at the head of the list.
void TestViewer::leftMoveBeforeAnyPressUsesOrigin()
{
    COMPARE_EXACT(ViewerWindow::imPress().x, 0.0F);
    COMPARE_EXACT(ViewerWindow::imPress().y, 0.0F);
    choose(m_window->ListMicro, 0);
    // The corner at -1792.5, -1075; the pointer at 1500, 1200 twips, 3292.5
    // and 2275 from the corner: a press at 0, 0 puts the corner there.
    testmouse::move(m_window->PictMain, pixelOf(1500, 1200), Qt::LeftButton);
    // The new corner is the old one plus the pointer's distance from it, less the press point:
    // -1792.5 + 3292.5 - 0 = 1500, and down -1075 + 2275 - 0 = 1200.
    COMPARE_EXACT(m_window->imMain->left(), 1500.0F);
    COMPARE_EXACT(m_window->imMain->top(), 1200.0F);
}

// The window that init showed without a modal loop is closed first, because the viewer has a
// single instance and this test needs it opened through exec().
void TestViewer::windowOpensModallyCentred()
{
    // Shown the way the main menu shows it.
    m_window->close();
    QTRY_VERIFY(!Single<ViewerWindow>::exists());

    bool seen = false;
    // Registered before exec(), which does not return until the window is closed; the checks
    // therefore have to run from this callback.
    const NextModal next([&](QWidget* modal) {
        checkOpenedWindow(modal);
        seen = true;
    });
    Single<ViewerWindow>::get()->exec();
    // Without this the test would pass even if the callback had not run and nothing had been
    // checked.
    QVERIFY(seen);
    QTRY_VERIFY(!Single<ViewerWindow>::exists());
}

// Runs inside the modal loop of the test above. A failed check leaves this function alone but
// still marks the test as failed.
void TestViewer::checkOpenedWindow(QWidget* modal)
{
    auto* w = qobject_cast<ViewerWindow*>(modal);
    QVERIFY(w);
    QCOMPARE(w, Single<ViewerWindow>::get());
    QCOMPARE(w->objectName(), u"Form3"_s);
    QCOMPARE(w->windowTitle(), u"Препараты"_s);
    QCOMPARE(w->size(), QSize(twips(10356), twips(8220)));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const Qt::WindowFlags flags = w->windowFlags();
    for (Qt::WindowType present : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint})
        QVERIFY(flags.testFlag(present));
    for (Qt::WindowType absent : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY(!flags.testFlag(absent));
    QVERIFY(!w->windowIcon().isNull());
    QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(w->autoFillBackground());
    const QPoint screenCentre = w->screen()->availableGeometry().center();
    const QPoint windowCentre = w->frameGeometry().center();
    // The distance is the sum of the offsets across and down, so 25 pixels aside and 15 down still
    // pass. The slack leaves room for the window manager's own placing of the frame.
    QVERIFY2((screenCentre - windowCentre).manhattanLength() <= 40,
             qPrintable(u"%1,%2"_s.arg(windowCentre.x()).arg(windowCentre.y())));
}

void TestViewer::layout_data()
{
    // The lists and the pane have the interface font, whatever the frame's.
    QTest::addColumn<QString>("name");
    // In pixels relative to the widget's parent, which for text1 is the frame and not the window.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QFont>("font");
    // False for the picture area and the drag handle, whose fonts are not compared; their rows
    // carry a default font as filler.
    QTest::addColumn<bool>("hasFont");

    const QFont arial = look::font(look::Face::Arial, 7.8);
    const QFont arialBold = look::font(look::Face::Arial, 7.8, true);
    const QFont arialBlack = look::font(look::Face::ArialBlack, 8.4, true);
    const QFont none;
    const QFont interfaceFont = QApplication::font();
    QTest::newRow("Option1") << u"Option1"_s << twipsRect(2280, 120, 852, 255) << u"Микро"_s << QString() << arial
                             << true;
    QTest::newRow("Option2") << u"Option2"_s << twipsRect(3240, 120, 852, 255) << u"Макро"_s << QString() << arial
                             << true;
    QTest::newRow("BtnEnh3") << u"BtnEnh3"_s << twipsRect(4200, 120, 495, 255) << u"+"_s << u"Ближе"_s
                             << arialBlack << true;
    QTest::newRow("BtnEnh1") << u"BtnEnh1"_s << twipsRect(4800, 120, 495, 255) << u"-"_s << u"Дальше"_s
                             << arialBlack << true;
    QTest::newRow("BtnEnh2") << u"BtnEnh2"_s << twipsRect(5520, 120, 495, 255) << u">|<"_s << u"Центрировать"_s
                             << arialBold << true;
    QTest::newRow("Command1") << u"Command1"_s << twipsRect(7200, 120, 1455, 255) << u"Словарь"_s << u"Словарь"_s
                              << arial << true;
    QTest::newRow("Command2") << u"Command2"_s << twipsRect(8760, 120, 1455, 255) << u"Сокращения"_s
                              << u"Сокращения"_s << arial << true;
    // Both lists start at 120, 480, since one of them is visible at a time. Their widths differ by
    // 3 twips, a fifth of a pixel.
    QTest::newRow("ListMicro") << u"ListMicro"_s << twipsRect(120, 480, 3972, 5040) << QString() << QString()
                               << interfaceFont << true;
    QTest::newRow("ListMacro") << u"ListMacro"_s << twipsRect(120, 480, 3975, 5040) << QString() << QString()
                               << interfaceFont << true;
    QTest::newRow("PictMain") << u"PictMain"_s << twipsRect(4200, 480, 6015, 5050) << QString() << QString() << none
                              << false;
    QTest::newRow("Frame1") << u"Frame1"_s << twipsRect(120, 5760, 10095, 2295) << u"Описание"_s << QString()
                            << look::font(look::Face::MsSansSerif, 7.8, true) << true;
    QTest::newRow("text1") << u"text1"_s << twipsRect(120, 240, 9855, 1935) << QString() << QString()
                           << interfaceFont << true;
    // Given in pixels, unlike the rows above, with its top 4 pixels above the parent's edge.
    QTest::newRow("pic1") << u"pic1"_s << QRect(0, -4, 32, 32) << QString() << QString() << none << false;
}

void TestViewer::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QFont, font);
    QFETCH(bool, hasFont);

    // Widgets are looked up by object name, so renaming one in the window breaks its row here.
    auto* w = m_window->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->toolTip(), toolTip);
    // The caption column counts for buttons and the group box alone; for the other widgets it is
    // empty and not looked at.
    if (auto* b = qobject_cast<GraphicalButton*>(w)) {
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->faceColour(), QColor(0x80, 0x80, 0xFF));
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        QCOMPARE(frame->title(), caption);
        QCOMPARE(frame->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0xFF));
        QCOMPARE(frame->palette().color(QPalette::Window), QColor(Qt::white));
        // The pane's expected geometry is measured from the frame, so it holds good just as long
        // as the frame is its parent.
        QCOMPARE(m_window->text1->parentWidget(), frame);
    }
    if (hasFont) {
        QCOMPARE(w->font().family(), font.family());
        QCOMPARE(w->font().pointSizeF(), font.pointSizeF());
        QCOMPARE(w->font().weight(), font.weight());
        // The shipped face, which has the Cyrillic glyphs, is the one drawn.
        QCOMPARE(QFontInfo(w->font()).family(), font.family());
    }
}

// Finds the caption by its colour in a grab of the frame, then looks for the border around it row
// by row and column by column. Coordinates in the grab are device pixels, so the pane's geometry
// is multiplied by the device pixel ratio before the two are compared.
void TestViewer::frameCaptionIsSetIntoItsBorder()
{
    // What the student sees of the frame, the description pane included.
    const QImage shot = m_window->Frame1->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect pane = m_window->text1->geometry();
    // Dark enough to be a drawn line on the white ground. The caption's own colour has a grey
    // value of 147 and so counts as ink too.
    const auto ink = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 200; };
    const auto caption = [&](int x, int y) {
        const QRgb c = shot.pixel(x, y);
        // The full colour has blue 255 against 128 for red and green, well over the margin of 40,
        // so paler edge pixels of the glyphs still count while grey border pixels do not.
        return qBlue(c) > qRed(c) + 40 && qBlue(c) > qGreen(c) + 40; // the #8080FF caption
    };

    // Grows into the bounding box of all caption-coloured pixels, since uniting a rectangle with a
    // null one gives the other.
    QRect text;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (caption(x, y))
                text |= QRect(x, y, 1, 1);
    QVERIFY2(!text.isEmpty(), "no caption");
    QVERIFY2(text.bottom() < pane.top() * ratio, "the caption runs into the pane");
    QVERIFY(text.left() > 2);

    // The top edge runs through the caption's band on both sides of it,
    // unbroken but for the caption, and clear of the pane.
    int top = -1;
    // Takes the first row within the caption's height that is inked from side to side. Two pixels
    // at each end are skipped for the corners, and 6 on either side of the caption for the gap the
    // border leaves around it.
    for (int y = text.top(); y <= text.bottom() && top < 0; ++y) {
        bool line = true;
        for (int x = 2; x < shot.width() - 2 && line; ++x)
            if (x < text.left() - 6 || x > text.right() + 6)
                line = ink(x, y);
        if (line)
            top = y;
    }
    QVERIFY2(top >= 0, "no top edge beside the caption");
    QVERIFY(top < pane.top() * ratio);

    // The sides and the bottom show too, outside the pane.
    for (int y = top + 2; y < shot.height() - 2; ++y) {
        // Either of the two outermost pixels may carry the line, so a border set one pixel in
        // passes too.
        QVERIFY2(ink(0, y) || ink(1, y), qPrintable(u"left edge missing at %1"_s.arg(y)));
        QVERIFY2(ink(shot.width() - 1, y) || ink(shot.width() - 2, y),
                 qPrintable(u"right edge missing at %1"_s.arg(y)));
    }
    for (int x = 2; x < shot.width() - 2; ++x)
        QVERIFY2(ink(x, shot.height() - 1) || ink(x, shot.height() - 2),
                 qPrintable(u"bottom edge missing at %1"_s.arg(x)));
    // The pane keeps more than two device pixels away from the sides and the bottom; otherwise its
    // own edge could have stood in for the frame's in the checks just made.
    QVERIFY(pane.left() * ratio > 2 && (pane.right() + 1) * ratio < shot.width() - 2
            && (pane.bottom() + 1) * ratio < shot.height() - 2);
}

// The arrays give the expected labels in row order, and a label's index is also the index of its
// picture and text in the store.
void TestViewer::listEntries_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    const char16_t* const micro[] = {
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
    const char16_t* const macro[] = {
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
    for (int i = 0; i < 25; ++i)
        QTest::addRow("micro %d", i) << u"ListMicro"_s << i << QString::fromUtf16(micro[i]);
    for (int i = 0; i < 33; ++i)
        QTest::addRow("macro %d", i) << u"ListMacro"_s << i << QString::fromUtf16(macro[i]);
    // One row past the end of each list: there is none.
    QTest::addRow("micro end") << u"ListMicro"_s << 25 << QString();
    // An empty label marks these two rows as checks of the count and not of an entry.
    QTest::addRow("macro end") << u"ListMacro"_s << 33 << QString();
}

// Has two modes: with a label it compares one entry, without one it checks the list as a whole and
// returns, because there is no item at that index to read.
void TestViewer::listEntries()
{
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(QString, label);
    auto* l = m_window->findChild<QListWidget*>(list);
    QVERIFY(l);
    if (label.isEmpty()) {
        QCOMPARE(l->count(), index);
        // Each list has as many entries as its store.
        QCOMPARE(l->count(), (list == u"ListMicro"_s ? ContentStore::micro() : ContentStore::macro()).count());
        QCOMPARE(l->selectionMode(), QAbstractItemView::SingleSelection);
        // Sorting would separate the rows from the store's indices. The macro labels are not in
        // strict alphabetical order: row 28 comes before row 29 although it sorts after it.
        QVERIFY(!l->isSortingEnabled());
        QCOMPARE(l->palette().color(QPalette::Base), look::highlightText());
        return;
    }
    QCOMPARE(l->item(index)->text(), label);
}

void TestViewer::tabOrder()
{
    // The frame takes no focus itself; the cycle of the others, from the
    // picture area on.
    const QStringList expected = {u"PictMain"_s, u"BtnEnh3"_s,   u"BtnEnh1"_s,   u"BtnEnh2"_s,
                                  u"Command1"_s, u"Command2"_s,  u"ListMicro"_s, u"ListMacro"_s,
                                  u"Option1"_s,  u"Option2"_s,   u"text1"_s};
    QCOMPARE(m_window->Frame1->focusPolicy(), Qt::NoFocus);
    QStringList seen;
    QWidget* w = m_window->PictMain;
    // The focus chain is a ring, so the walk ends when it is back at the picture area. Widgets
    // that take no tab focus or have no name are passed over, and the hidden list is still found
    // because the chain does not depend on visibility.
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w != m_window->PictMain);
    QCOMPARE(seen, expected);
}

// The state right after opening, before any choice: micro list in front, nothing selected, white
// ground. Other tests compare against the same values after a menu closed without a choice and
// after reopening.
void TestViewer::loadedState()
{
    ViewerWindow* w = m_window;
    QVERIFY(w->Option1->isChecked());
    QVERIFY(!w->Option2->isChecked());
    QVERIFY(w->ListMicro->isVisible());
    QVERIFY(!w->ListMacro->isVisible());
    QVERIFY(w->ListMicro->selectedItems().isEmpty());
    QVERIFY(w->ListMacro->selectedItems().isEmpty());
    QCOMPARE(w->PictMain->background(), QColor(Qt::white));
    QCOMPARE(w->findChild<ImageElement*>(u"imMain"_s), w->imMain);
    // The image element starts with its layout size of 6012 by 5172 twips and a null picture. The
    // outer parentheses keep the macro from splitting the braces at their commas.
    QCOMPARE(stateOf(w), (State{0, 0, 6012, 5172, false, QImage().cacheKey(), QString()}));
    QVERIFY(w->imMain->isVisible());
    QVERIFY(w->text1->text().isEmpty());
    QVERIFY(allPixels(insideFocusMark(w->PictMain), qRgb(255, 255, 255)));
}

void TestViewer::selectionSteps_data()
{
    QTest::addColumn<bool>("macro");
    QTest::addColumn<int>("index");
    // An invalid size stands for an entry without a picture.
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("left");
    // The sizes are the pictures' natural ones, or the layout's without one;
    // top = 2525 - height / 2, left = 3007.5 - width / 2.
    QTest::newRow("micro 0") << false << 0 << QSize(640, 480) << -1075.0F << -1792.5F;
    // Without a picture the element keeps its layout size, so top = 2525 - 2586 = -61 and left =
    // 3007.5 - 3006 = 1.5.
    QTest::newRow("micro 1, placeholder") << false << 1 << QSize() << -61.0F << 1.5F;
    QTest::newRow("micro 10, no document") << false << 10 << QSize() << -61.0F << 1.5F;
    QTest::newRow("micro 24") << false << 24 << QSize() << -61.0F << 1.5F;
    // 613 pixels are 9195 twips, so top = 2525 - 4597.5 = -2072.5.
    QTest::newRow("macro 0") << true << 0 << QSize(640, 613) << -2072.5F << -1792.5F;
    QTest::newRow("macro 32") << true << 32 << QSize() << -61.0F << 1.5F;
}

// Spoils the zoom and the position first, then chooses an entry and checks that picture, size,
// place, background and text all come from that choice.
void TestViewer::selectionSteps()
{
    QFETCH(bool, macro);
    QFETCH(int, index);
    QFETCH(QSize, pictureSize);
    QFETCH(float, top);
    QFETCH(float, left);
    ViewerWindow* w = m_window;
    ContentStore& store = macro ? ContentStore::macro() : ContentStore::micro();
    if (macro)
        w->Option2->click();
    // A zoomed and dragged picture goes back to natural size and the middle.
    w->zoomIn();
    w->imMain->setLeft(777);
    choose(macro ? w->ListMacro : w->ListMicro, index);

    QCOMPARE(w->PictMain->background(), QColor(Qt::black));
    QVERIFY(!w->imMain->stretch());
    QVERIFY(w->imMain->isVisible());
    const QImage shown = w->imMain->picture();
    // A null image has size 0 by 0, whereas the table's invalid QSize is -1 by -1, hence the
    // substitution.
    QCOMPARE(shown.size(), pictureSize.isValid() ? pictureSize : QSize(0, 0));
    // The store's own picture, not a copy.
    QCOMPARE(shown.constBits(), store.picture(index).constBits());
    // 15 twips to the pixel; without a picture the layout's size stands in.
    const QSizeF size = pictureSize.isValid() ? QSizeF(pictureSize) * 15 : QSizeF(6012, 5172);
    COMPARE_EXACT(w->imMain->width(), static_cast<float>(size.width()));
    COMPARE_EXACT(w->imMain->height(), static_cast<float>(size.height()));
    COMPARE_EXACT(w->imMain->top(), top);
    COMPARE_EXACT(w->imMain->left(), left);

    const QString placeholder = *ContentStore::micro().text(1);
    QVERIFY(!placeholder.isEmpty());
    QCOMPARE(w->text1->text(), *store.text(index));
    if (index == 0) {
        // A picture larger than the area is clipped on all four sides.
        QVERIFY(left < 0 && top < 0);
        // For micro 0 the right edge lies at -1792.5 + 9600 = 7807.5 and the bottom at -1075 +
        // 7200 = 6125, both beyond the area.
        QVERIFY(left + w->imMain->width() > 6015 && top + w->imMain->height() > 5050);
        // Tells a real description from the placeholder by its length, at more than three times as
        // long.
        QVERIFY(w->text1->text().size() > placeholder.size() * 3);
    } else if (!macro && index == 10) {
        QVERIFY(w->text1->text().isEmpty());
    } else {
        // Entries without a description of their own show the same text as row 1 of their own
        // store.
        QCOMPARE(w->text1->text(), *(macro ? ContentStore::macro() : ContentStore::micro()).text(1));
    }
    // The area turns black on any choice, even when there is no picture to put on it.
    if (!pictureSize.isValid())
        QVERIFY(allPixels(insideFocusMark(w->PictMain), qRgb(0, 0, 0)));
}

void TestViewer::naturalSizeShowsMiddleOfPictureSharp()
{
    choose(m_window->ListMicro, 0);
    const QImage picture = ContentStore::micro().picture(0);
    const QImage shown = m_window->PictMain->grab().toImage();
    // 6015 by 5050 twips at one device pixel to the pixel; the comparison below needs that ratio,
    // as each grabbed pixel must match one picture pixel.
    QCOMPARE(shown.size(), QSize(401, 337));
    // The corner at -119.5, -71.67 pixels lands on -120, -72.
    for (const QPoint at : {QPoint(0, 0), QPoint(400, 336), QPoint(200, 168), QPoint(13, 300)})
        QCOMPARE(QColor(shown.pixel(at)), QColor(picture.pixel(at + QPoint(120, 72))));
}

void TestViewer::naturalSizeIsFilteredOnScaledScreens_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

// Renders the area at a device pixel ratio of its own choosing and checks that the picture was
// interpolated and not enlarged by repeating pixels. It needs no scaled screen to run on.
void TestViewer::naturalSizeIsFilteredOnScaledScreens()
{
    QFETCH(qreal, ratio);
    choose(m_window->ListMicro, 0);
    PictureArea* area = m_window->PictMain;
    // At ratio 1.5 the 401 by 337 area becomes 602 by 506 device pixels, as toSize() rounds the
    // halves up.
    QImage shown((QSizeF(area->size()) * ratio).toSize(), QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    area->render(&shown);

    // The same part of the picture as the area shows, so that both shares are taken over the same
    // content.
    const QImage source = ContentStore::micro().picture(0).copy(120, 72, area->width(), area->height());
    const double sourceRepeats = repeatedNeighbours(source);
    const double shownRepeats = repeatedNeighbours(shown);
    // Repeating pixels would make at least a third of all neighbours equal. The margin of 0.1
    // above the picture's own share leaves room for equal neighbours that come from smooth
    // filtering.
    QVERIFY2(shownRepeats < sourceRepeats + 0.1,
             qPrintable(u"%1 of neighbouring device pixels are equal, %2 in the picture"_s.arg(shownRepeats)
                            .arg(sourceRepeats)));
}

void TestViewer::choosingByMouseAndArrowKeys()
{
    QListWidget* list = m_window->ListMicro;
    // A real click on the row, where the other tests mostly set it from code, to show that the
    // mouse leads to the same steps.
    testinput::clickRow(list, 3);
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(m_window->PictMain->background(), QColor(Qt::black));
    QCOMPARE(m_window->text1->text(), *ContentStore::micro().text(3));

    // Every entry passed runs the steps: 4, then back up to 0.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 4);
    m_window->zoomIn();
    QTest::keyClick(list, Qt::Key_Up);
    // Row 3 has no picture, so the width is back at the layout's 6012; the zoom made on row 4 is
    // gone, which shows that passing over an entry runs its steps.
    COMPARE_EXACT(m_window->imMain->width(), 6012.0F);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(m_window->imMain->picture().cacheKey(), ContentStore::micro().picture(0).cacheKey());
    // 640 pixels times 15: row 0 is shown at its natural size again.
    COMPARE_EXACT(m_window->imMain->width(), 9600.0F);
    QCOMPARE(m_window->text1->text(), *ContentStore::micro().text(0));
}

// A list that gets focus may have a current entry without a selected one; the viewer must still
// look as it did when it was opened.
void TestViewer::focusAloneChoosesNothing()
{
    // Tabbing into a list makes its first entry current; that is no choice.
    m_window->ListMicro->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(m_window->ListMicro->hasFocus());
    QVERIFY(m_window->ListMicro->selectedItems().isEmpty());
    QCOMPARE(m_window->PictMain->background(), QColor(Qt::white));
    QVERIFY(m_window->imMain->picture().isNull());
    QVERIFY(m_window->text1->text().isEmpty());
}

void TestViewer::toggleSwapsListsOnly()
{
    ViewerWindow* w = m_window;
    choose(w->ListMicro, 0);
    w->zoomIn();
    testmouse::press(w->PictMain, QPointF(50, 50), Qt::LeftButton);
    // Leaves the picture zoomed and off the middle, so that a switch of lists that reset either of
    // them would show in the snapshot.
    testmouse::move(w->PictMain, QPointF(70, 40), Qt::LeftButton);
    const State microShown = stateOf(w);

    QTest::mouseClick(w->Option2, Qt::LeftButton);
    QVERIFY(w->Option2->isChecked() && !w->Option1->isChecked());
    QVERIFY(w->ListMacro->isVisible() && !w->ListMicro->isVisible());
    // Switching lists changes which list is visible and leaves picture, zoom, position and text
    // alone.
    QCOMPARE(stateOf(w), microShown);
    QVERIFY(w->ListMacro->selectedItems().isEmpty());

    choose(w->ListMacro, 0);
    const State macroShown = stateOf(w);
    QCOMPARE(macroShown.picture, ContentStore::macro().picture(0).cacheKey());

    QTest::mouseClick(w->Option1, Qt::LeftButton);
    QVERIFY(w->ListMicro->isVisible() && !w->ListMacro->isVisible());
    // Back on the micro list, the macro picture stays on show, although the micro list still has
    // its own entry selected.
    QCOMPARE(stateOf(w), macroShown);
    // Each list kept its own selection while hidden.
    QCOMPARE(w->ListMicro->selectedItems(), QList<QListWidgetItem*>{w->ListMicro->item(0)});
    QCOMPARE(w->ListMacro->selectedItems(), QList<QListWidgetItem*>{w->ListMacro->item(0)});
    QCOMPARE(w->PictMain->background(), QColor(Qt::black));
}

void TestViewer::commandButtons()
{
    // "Словарь" and "Сокращения" open the reference windows modally and hand
    // the viewer back unchanged; the dictionary comes as stored, empty.
    choose(m_window->ListMicro, 0);
    const State before = stateOf(m_window);
    const struct {
        GraphicalButton* button;
        QString window;
    } buttons[] = {{m_window->Command1, u"Dictionary"_s}, {m_window->Command2, u"Sokrash"_s}};
    for (const auto& b : buttons) {
        QString opened;
        // A value the dictionary would not hold, so that a callback that did not reach it cannot
        // pass for an empty search field.
        QString searchText = u"unset"_s;
        // Set up anew for each button and before the click, since the click does not return until
        // the modal window has closed.
        const NextModal next([&](QWidget* modal) {
            opened = modal->objectName();
            if (auto* dictionary = qobject_cast<DictionaryWindow*>(modal))
                searchText = dictionary->Edit1->text();
        });
        b.button->click();
        QCOMPARE(opened, b.window);
        if (b.button == m_window->Command1)
            QCOMPARE(searchText, QString());
    }
    // Both reference windows are unloaded after closing, which may take a turn of the event loop.
    QTRY_VERIFY(!Single<DictionaryWindow>::exists());
    QTRY_VERIFY(!Single<AbbreviationsWindow>::exists());
    QCOMPARE(stateOf(m_window), before);

    // The look-up menu of the description pane.
    QCOMPARE(m_window->slovar->title(), u"Словарь"_s);
    QCOMPARE(m_window->slovar->objectName(), u"slovar"_s);
    QCOMPARE(m_window->slovar->actions(), QList<QAction*>{m_window->posmotret});
    QCOMPARE(m_window->posmotret->text(), u"&Посмотреть в словаре"_s);
    QCOMPARE(m_window->posmotret->objectName(), u"posmotret"_s);
}

void TestViewer::popupItemsEqualButtons_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("button");
    QTest::newRow("Ближе is +") << u"Blije"_s << u"BtnEnh3"_s;
    QTest::newRow("Дальше is -") << u"dalshe"_s << u"BtnEnh1"_s;
    // The centre command is the reason for the offset in the test: with the picture already in the
    // middle it would change nothing.
    QTest::newRow("Центрировать is >|<") << u"centre"_s << u"BtnEnh2"_s;
    QTest::newRow("the separator does nothing") << u"cherta"_s << QString();
}

// Runs the menu item and the button from the same prepared state and expects the same result. The
// item is triggered directly, without opening the menu.
void TestViewer::popupItemsEqualButtons()
{
    QFETCH(QString, action);
    QFETCH(QString, button);
    ViewerWindow* w = m_window;
    QAction* item = w->findChild<QAction*>(action);
    QVERIFY(item);
    QCOMPARE(w->menu->actions(), (QList<QAction*>{w->Blije, w->dalshe, w->cherta, w->centre}));
    QCOMPARE(w->menu->title(), u"Меню"_s);
    QCOMPARE(w->menu->objectName(), u"menu"_s);

    // From the same state, zoomed and moved off the middle, each way in turn.
    const auto prepare = [this, w] {
        // Row 0 may still be current from the round before, and choosing it again would then reset
        // nothing; the step over row 1 makes it a fresh choice.
        choose(w->ListMicro, 1);
        choose(w->ListMicro, 0);
        w->zoomIn();
        // Off the middle on both axes: centred at this zoom, the corner would be near -2272.5,
        // -1435.
        w->imMain->setLeft(-300);
        w->imMain->setTop(45);
    };
    prepare();
    const State before = stateOf(w);
    item->trigger();
    const State byItem = stateOf(w);
    prepare();
    if (button.isEmpty()) {
        QVERIFY(item->isSeparator());
        QCOMPARE(byItem, before);
        return;
    }
    QTest::mouseClick(w->findChild<QWidget*>(button), Qt::LeftButton);
    QCOMPARE(stateOf(w), byItem);
    // Rules out that item and button agree merely because neither did anything.
    QVERIFY(!(byItem == before));
}

// Opens the picture's menu before any entry is chosen and closes it without a choice: the state
// and the press point must stay as they were.
void TestViewer::rightPressShowsMenuBeforeAnyChoice()
{
    ViewerWindow* w = m_window;
    // Values that the press itself would not give, so that a right press overwriting them shows
    // up.
    ViewerWindow::imPress() = PressPoint{5, 6};
    const QPointF at(390, 330);
    const QPoint global = w->PictMain->mapToGlobal(at.toPoint());
    QMenu* shown = nullptr;
    QPoint shownAt;
    const NextModal next(
        [&](QWidget* popup) {
            shown = qobject_cast<QMenu*>(popup);
            shownAt = popup->pos();
        },
        NextModal::Kind::Popup);
    // Returns after the menu has closed; the menu and its position are recorded by the callback
    // while it is open.
    testmouse::press(w->PictMain, at, Qt::RightButton);
    QCOMPARE(shown, w->menu);
    // At the pointer, unless the screen's edge pushed it aside.
    const QRect screen = w->screen()->availableGeometry();
    // The position is compared just when the whole menu fits on the screen from the pointer on, as
    // Qt otherwise shifts it to fit.
    if (screen.contains(QRect(global, w->menu->sizeHint())))
        QCOMPARE(shownAt, global);
    QCOMPARE(w->PictMain->cursor().shape(), Qt::SizeAllCursor);
    // Closed without a choice: nothing happened.
    QCOMPARE(stateOf(w), (State{0, 0, 6012, 5172, false, QImage().cacheKey(), QString()}));
    COMPARE_EXACT(ViewerWindow::imPress().x, 5.0F);
    COMPARE_EXACT(ViewerWindow::imPress().y, 6.0F);
}

void TestViewer::mouseButtonsOnPicture_data()
{
    QTest::addColumn<Qt::MouseButton>("pressed");
    QTest::addColumn<Qt::MouseButtons>("held");
    // Dragging and setting the press point are separate columns because they depend on different
    // things: the button that went down, and the set of buttons held during the move.
    QTest::addColumn<bool>("drags");
    QTest::addColumn<bool>("setsPressPoint");
    QTest::newRow("left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << true << true;
    QTest::newRow("middle") << Qt::MiddleButton << Qt::MouseButtons(Qt::MiddleButton) << false << false;
    // A left press sets the point even with the right button down as well, but the move drags just
    // when left is the one button held.
    QTest::newRow("left and right") << Qt::LeftButton << (Qt::LeftButton | Qt::RightButton) << false << true;
    QTest::newRow("hover") << Qt::NoButton << Qt::MouseButtons() << false << false;
    QTest::newRow("right held, no press") << Qt::NoButton << Qt::MouseButtons(Qt::RightButton) << false << false;
}

void TestViewer::mouseButtonsOnPicture()
{
    QFETCH(Qt::MouseButton, pressed);
    QFETCH(Qt::MouseButtons, held);
    QFETCH(bool, drags);
    QFETCH(bool, setsPressPoint);
    ViewerWindow* w = m_window;
    choose(w->ListMicro, 0);
    ViewerWindow::imPress() = PressPoint{11, 22};
    QCOMPARE(w->PictMain->cursor().shape(), Qt::ArrowCursor);

    // Pixel 100, 80 is 1500, 1200 twips: 3292.5, 2275 from the corner.
    if (pressed != Qt::NoButton)
        testmouse::press(w->PictMain, QPointF(100, 80), pressed, held);
    COMPARE_EXACT(ViewerWindow::imPress().x, setsPressPoint ? 3292.5F : 11.0F);
    COMPARE_EXACT(ViewerWindow::imPress().y, setsPressPoint ? 2275.0F : 22.0F);

    // Moved by 7, -3 pixels: 105, -45 twips.
    testmouse::move(w->PictMain, QPointF(107, 77), held);
    // The cursor changes on any move over the picture, even a hover that drags nothing.
    QCOMPARE(w->PictMain->cursor().shape(), Qt::SizeAllCursor);
    // The new corner is the pointer less the press point: 1605 - 3292.5 = -1687.5, which is 105 to
    // the right of where it was.
    COMPARE_EXACT(w->imMain->left(), drags ? -1792.5F + 105 : -1792.5F);
    COMPARE_EXACT(w->imMain->top(), drags ? -1075.0F - 45 : -1075.0F);
    COMPARE_EXACT(w->imMain->width(), 9600.0F);
}

void TestViewer::dragKeepsGrabbedPointUnderPointer()
{
    ViewerWindow* w = m_window;
    choose(w->ListMicro, 0);
    w->zoomIn();
    w->zoomIn();
    testmouse::press(w->PictMain, QPointF(50, 40), Qt::LeftButton);
    // Taken once after the press: it is the pointer's distance from the picture's corner, here 750
    // + 1792.5 = 2542.5 across and 600 + 1075 = 1675 down, and the moves must not alter it.
    const PressPoint grabbed = ViewerWindow::imPress();
    for (const QPointF to : {QPointF(51, 40), QPointF(120, 300), QPointF(-30, 10), QPointF(400, 336)}) {
        testmouse::move(w->PictMain, to, Qt::LeftButton);
        // Corner plus grabbed offset gives the pointer back. The targets include one left of the
        // area, as a drag goes on when the pointer leaves the widget.
        COMPARE_EXACT(w->imMain->left() + grabbed.x, static_cast<float>(to.x() * 15));
        COMPARE_EXACT(w->imMain->top() + grabbed.y, static_cast<float>(to.y() * 15));
    }
    QCOMPARE(w->PictMain->cursor().shape(), Qt::SizeAllCursor);

    // Dragged right out of the area, the picture leaves it black; the centre
    // command brings it back at its zoomed size.
    testmouse::move(w->PictMain, QPointF(4000, 3000), Qt::LeftButton);
    testmouse::send(w->PictMain, QEvent::MouseButtonRelease, QPointF(4000, 3000), Qt::LeftButton, {});
    QVERIFY(allPixels(insideFocusMark(w->PictMain), qRgb(0, 0, 0)));
    QTest::mouseClick(w->BtnEnh2, Qt::LeftButton);
    // Two zoom steps give 9600 * 1.21 = 11616 by 7200 * 1.21 = 8712 twips, so top = 2525 - 4356 =
    // -1831 and left = 3007.5 - 5808 = -2800.5.
    COMPARE_EXACT(w->imMain->top(), -1831.0F);
    COMPARE_EXACT(w->imMain->left(), -2800.5F);
    COMPARE_EXACT(w->imMain->width(), 11616.0F);
    QVERIFY(!allPixels(insideFocusMark(w->PictMain), qRgb(0, 0, 0)));
}

// Clicks the zoom buttons far past both limits and checks that size and position stay finite, that
// painting still gives the right colour, and that the picture can be brought back from either end.
void TestViewer::unboundedZoomStaysAlive()
{
    ViewerWindow* w = m_window;
    choose(w->ListMicro, 0);
    // Centred at any size, the area's middle pixel shows the picture's middle,
    // between its pixels 319 and 320 across and 239 and 240 down.
    const QImage picture = ContentStore::micro().picture(0);
    const auto middleOfPicture = [&picture](int (*channel)(QRgb)) {
        // The middle lies where four pixels meet, so a bilinear filter gives each of them a
        // quarter of the weight.
        return (channel(picture.pixel(319, 239)) + channel(picture.pixel(320, 239)) + channel(picture.pixel(319, 240))
                + channel(picture.pixel(320, 240)))
            / 4.0;
    };
    for (int i = 0; i < 2000; ++i) {
        QTest::mouseClick(w->BtnEnh3, Qt::LeftButton);
        // Paints at every hundredth step, 20 times in all, to cover sizes along the way and not
        // just the last.
        if (i % 100 == 0)
            QVERIFY(!w->PictMain->grab().isNull());
    }
    QVERIFY(std::isfinite(w->imMain->width()) && w->imMain->width() <= ImageElement::MaxExtent);
    // Within one step of the limit, so the zoom really went up to it and did not stop early.
    QVERIFY(w->imMain->width() > ImageElement::MaxExtent / 1.1F);
    // The top-left corner stayed, so the picture's own corner fills the area.
    COMPARE_EXACT(w->imMain->left(), -1792.5F);
    testmouse::press(w->PictMain, QPointF(200, 100), Qt::LeftButton);
    testmouse::move(w->PictMain, QPointF(150, 90), Qt::LeftButton);
    QTest::mouseClick(w->BtnEnh2, Qt::LeftButton);
    // At this size the position is a small difference between large floats, where an overflow
    // would first show.
    QVERIFY(std::isfinite(w->imMain->left()) && std::isfinite(w->imMain->top()));
    const QImage huge = w->PictMain->grab().toImage();
    // Pixel 200, 168 is the middle of the 401 by 337 area.
    const QRgb shown = huge.pixel(200, 168);
    using Channel = int (*)(QRgb);
    for (const Channel channel : std::initializer_list<Channel>{qRed, qGreen, qBlue})
        QVERIFY2(std::abs(channel(shown) - middleOfPicture(channel)) <= 2, qPrintable(QColor(shown).name()));
    // At this size the whole area covers a tiny part of one gap between pixel centres, so opposite
    // corners have the same colour.
    QCOMPARE(huge.pixel(0, 0), huge.pixel(400, 336));

    for (int i = 0; i < 2000; ++i)
        QTest::mouseClick(w->BtnEnh1, Qt::LeftButton);
    QVERIFY(w->imMain->width() >= ImageElement::MinExtent);
    QVERIFY(allPixels(insideFocusMark(w->PictMain), qRgb(0, 0, 0)));
    const float smallest = w->imMain->width();
    QTest::mouseClick(w->BtnEnh3, Qt::LeftButton);
    // From the smallest size one step must still enlarge; a width that had sunk to zero would stay
    // there however often it was multiplied.
    QVERIFY(w->imMain->width() > smallest);
    // A new choice brings the picture back.
    choose(w->ListMicro, 1);
    // Row 0 was current all along, so it takes the step over row 1 to make this a choice that
    // resets the size.
    choose(w->ListMicro, 0);
    COMPARE_EXACT(w->imMain->width(), 9600.0F);
}

// Drags the handle by 20, 15 pixels and expects the whole window to move by as much.
void TestViewer::dragHandleMovesTheWindow()
{
    DragHandle* handle = m_window->pic1;
    QCOMPARE(handle->window(), m_window.data());
    ViewerWindow::imPress() = PressPoint{7, 8};
    const QPoint before = m_window->pos();
    testmouse::press(handle, QPointF(10, 10), Qt::LeftButton);
    testmouse::move(handle, QPointF(30, 25), Qt::LeftButton);
    QCOMPARE(m_window->pos(), before + QPoint(20, 15));
    // The handle's press point is its own, not the picture's.
    COMPARE_EXACT(handle->pressX(), 150.0F);
    COMPARE_EXACT(ViewerWindow::imPress().x, 7.0F);
    COMPARE_EXACT(ViewerWindow::imPress().y, 8.0F);
}

// Reopening must give a window in its first state, while the picture's press point, being static,
// must survive.
void TestViewer::closeUnloadsButKeepsPressPoint()
{
    ViewerWindow* w = m_window;
    w->Option2->click();
    choose(w->ListMacro, 0);
    w->zoomIn();
    testmouse::press(w->PictMain, QPointF(33, 44), Qt::LeftButton);
    const PressPoint pressed = ViewerWindow::imPress();
    // A press point of zero would make the last two comparisons pass even if the point had been
    // reset.
    QVERIFY(pressed.x != 0 && pressed.y != 0);

    w->close();
    QTRY_VERIFY(!Single<ViewerWindow>::exists());
    // From here on the old pointer w is dangling; the new window goes into the member so that
    // cleanup closes it.
    m_window = Single<ViewerWindow>::get();
    m_window->show();
    QVERIFY(m_window->Option1->isChecked());
    QVERIFY(m_window->ListMicro->isVisible() && !m_window->ListMacro->isVisible());
    QVERIFY(m_window->ListMacro->selectedItems().isEmpty());
    QCOMPARE(m_window->PictMain->background(), QColor(Qt::white));
    QCOMPARE(stateOf(m_window), (State{0, 0, 6012, 5172, false, QImage().cacheKey(), QString()}));
    COMPARE_EXACT(ViewerWindow::imPress().x, pressed.x);
    COMPARE_EXACT(ViewerWindow::imPress().y, pressed.y);
}

void TestViewer::escapeDoesNotClose()
{
    m_window->ListMicro->setFocus();
    // Sent to the focused list, from which an unhandled key passes on to its parents, and then to
    // the window itself.
    QTest::keyClick(m_window->ListMicro, Qt::Key_Escape);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    QVERIFY(Single<ViewerWindow>::exists());
}

void TestViewer::closeFromOutsideClosesThePopupFirst_data()
{
    QTest::addColumn<QString>("popupName");
    QTest::addColumn<QString>("itemName");
    QTest::newRow("picture menu") << u"menu"_s << u"Blije"_s;
    QTest::newRow("description menu") << u"slovar"_s << u"posmotret"_s;
}

// Asks the window to close while one of its popups is open. The popup has to go first, its item
// must have no effect afterwards, and both the window and the popup must end up deleted.
void TestViewer::closeFromOutsideClosesThePopupFirst()
{
    QFETCH(QString, popupName);
    QFETCH(QString, itemName);
    // Window, popup and item may all be deleted while the test still refers to them, so each is
    // held by a pointer that then turns null.
    const QPointer<ViewerWindow> w = m_window.data();
    choose(w->ListMicro, 0);
    const QPointer<QMenu> popup = w->findChild<QMenu*>(popupName);
    const QPointer<QAction> item = w->findChild<QAction*>(itemName);
    QVERIFY(popup && item);
    const State before = stateOf(w);

    // Should the item still act, the dictionary it opens is closed again, so
    // the test reports instead of waiting.
    bool dictionaryOpened = false;
    // Waits for a modal window at the same time as the next one waits for a popup; the two differ
    // in kind and do not take each other's window.
    const NextModal dictionary([&dictionaryOpened](QWidget*) { dictionaryOpened = true; });
    bool asked = false;
    // Starts as true so that a callback that did not get to the end counts as a failure.
    bool popupOutlivedTheRequest = true;
    const NextModal shown(
        [&](QWidget* open) {
            // A mismatch returns from the callback here, leaves asked false and so fails the test
            // below as well.
            QCOMPARE(open, popup.data());
            asked = true;
            // The window system asks the viewer to close, as the window
            // manager or the task bar does.
            w->windowHandle()->close();
            // Read at once after the request, still inside the popup's own event loop, to catch a
            // popup that outlasts it.
            popupOutlivedTheRequest = popup && popup->isVisible();
        },
        NextModal::Kind::Popup);
    if (popupName == u"menu"_s)
        testmouse::press(w->PictMain, QPointF(100, 80), Qt::RightButton);
    else
        testmouse::press(w->text1->viewport(), QPointF(20, 10), Qt::RightButton);
    QVERIFY(asked);
    // Checked after the press has returned, which happens when the popup's loop has ended.
    QVERIFY(!popupOutlivedTheRequest);

    // The viewer has closed after its popup; its item does nothing now.
    QVERIFY(!w || !w->isVisible());
    // Triggering the item by hand stands for a choice that arrives late; it must neither change
    // the picture nor open the dictionary.
    if (item)
        item->trigger();
    if (w)
        QCOMPARE(stateOf(w), before);
    QVERIFY(!dictionaryOpened);
    QTRY_VERIFY(!Single<ViewerWindow>::exists());
    // The popup must be gone along with the viewer and not linger as an orphaned menu.
    QVERIFY(!popup);
}

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
