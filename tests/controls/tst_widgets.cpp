#include "draghandle.h"
#include "focusmark.h"
#include "graphicalbutton.h"
#include "listbox.h"
#include "look.h"
#include "mouse.h"
#include "outlinerect.h"
#include "richtextbox.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWidgets final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void boxGivesSelectionInSourceCharacters();
    void boxMenuKeysAskForAPopupAtTheCaret_data();
    void boxMenuKeysAskForAPopupAtTheCaret();
    void dragHandleButtons_data();
    void dragHandleButtons();
    void dragHandleKeepsGrabbedPoint();
    void dragHandlePathFollowsThePlatform_data();
    void dragHandlePathFollowsThePlatform();
    void listChoosesOnlyWithTheLeftButton_data();
    void listChoosesOnlyWithTheLeftButton();
    void listMarksWhereTheKeysGo_data();
    void listMarksWhereTheKeysGo();
    void firstKeyActsAsFromTheFirstEntry_data();
    void firstKeyActsAsFromTheFirstEntry();
    void iconsAreDrawnForEachPixelRatio_data();
    void iconsAreDrawnForEachPixelRatio();
    void onePixelLinesAtEachPixelRatio_data();
    void onePixelLinesAtEachPixelRatio();
    void optionButtonsExcludeEachOther();
};

void TestWidgets::initTestCase()
{
    look::installFonts();
}

void TestWidgets::boxGivesSelectionInSourceCharacters()
{
    RichTextBox box;
    const QString text = u"Абсцесс печени.\r\n\tМакро: абсцесс\r\n"_s;
    box.setText(text);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.toPlainText(), u"Абсцесс печени.\n\tМакро: абсцесс\n"_s);
    QCOMPARE(box.tabStopDistance(), 48.0);

    box.setSelection(8, 15);
    QCOMPARE(box.selText(), u"печени.\r\n\tМакро"_s);
    QCOMPARE(box.selStart(), 8);
    QCOMPARE(box.selLength(), 15);

    // A right press reports itself and leaves the selection alone.
    int rightPresses = 0;
    connect(&box, &RichTextBox::pressed, &box, [&](Qt::MouseButton b) { rightPresses += b == Qt::RightButton; });
    box.resize(300, 100);
    box.show();
    QTest::mousePress(box.viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(box.viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(rightPresses, 1);
    QCOMPARE(box.selText(), u"печени.\r\n\tМакро"_s);

    // The student cannot change what the box shows.
    QTest::keyClicks(&box, u"xyz"_s);
    QCOMPARE(box.text(), text);
}

void TestWidgets::boxMenuKeysAskForAPopupAtTheCaret_data()
{
    // A key, or with Qt::Key_unknown the platform's keyboard request for a
    // context menu (as Windows reports both keys); asks for the popup or not.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("asks");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("keyboard request") << int(Qt::Key_unknown) << Qt::KeyboardModifiers() << true;
    QTest::newRow("F10 alone") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Ctrl+menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

void TestWidgets::boxMenuKeysAskForAPopupAtTheCaret()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, asks);
    RichTextBox box;
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(u"Строка %1: абсцесс печени"_s.arg(i));
    box.setText(lines.join(u"\r\n"_s));
    box.resize(300, 120);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy asked(&box, &RichTextBox::menuKeyPressed);

    const auto press = [&] {
        if (key == Qt::Key_unknown) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(&box, &request);
        } else {
            QTest::keyClick(&box, Qt::Key(key), modifiers);
        }
    };
    // Selected with the keys from the middle of line 2: the caret is at the
    // selection's moving end, where the popup goes, just below the line.
    const int start = static_cast<int>(box.text().indexOf(u"абсцесс"_s, box.text().indexOf(u"Строка 2"_s)));
    box.setSelection(start, 7);
    const QString selected = box.selText();
    QCOMPARE(selected, u"абсцесс"_s);
    press();
    QCOMPARE(asked.size(), asks ? 1 : 0);
    QCOMPARE(box.selText(), selected);
    if (!asks)
        return;
    const QRect caret = box.cursorRect();
    const QPoint at = box.viewport()->mapFromGlobal(asked.takeFirst().at(0).toPoint());
    QVERIFY2(std::abs(at.x() - caret.left()) <= 1 && at.y() > caret.center().y() && at.y() <= caret.bottom() + 2,
             qPrintable(u"at %1, %2; caret %3, %4 to %5"_s.arg(at.x()).arg(at.y()).arg(caret.left())
                            .arg(caret.top()).arg(caret.bottom())));

    // Scrolled away from the caret, the popup stays over the text.
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    QVERIFY(!box.viewport()->rect().contains(box.cursorRect()));
    press();
    QCOMPARE(asked.size(), 1);
    QVERIFY(box.viewport()->rect().contains(box.viewport()->mapFromGlobal(asked.takeFirst().at(0).toPoint())));
    QCOMPARE(box.selText(), selected);
}

void TestWidgets::dragHandleButtons_data()
{
    QTest::addColumn<Qt::MouseButton>("pressed");
    QTest::addColumn<Qt::MouseButtons>("held");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("setsPressPoint");
    QTest::newRow("left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << true << true;
    QTest::newRow("right") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton) << false << false;
    QTest::newRow("middle") << Qt::MiddleButton << Qt::MouseButtons(Qt::MiddleButton) << false << false;
    QTest::newRow("left and right") << Qt::LeftButton << (Qt::LeftButton | Qt::RightButton) << false << true;
    QTest::newRow("hover") << Qt::NoButton << Qt::MouseButtons() << false << false;
}

void TestWidgets::dragHandleButtons()
{
    QFETCH(Qt::MouseButton, pressed);
    QFETCH(Qt::MouseButtons, held);
    QFETCH(bool, moves);
    QFETCH(bool, setsPressPoint);

    QWidget window;
    window.resize(200, 150);
    window.move(100, 100);
    auto* handle = new DragHandle(&window);
    window.show();
    QCOMPARE(handle->geometry(), QRect(0, -4, 32, 32));
    QCOMPARE(handle->cursor().shape(), Qt::ArrowCursor);

    if (pressed != Qt::NoButton)
        testmouse::press(handle, QPointF(10, 12), pressed, held);
    QCOMPARE(handle->pressX(), setsPressPoint ? 150.0F : 0.0F);
    QCOMPARE(handle->pressY(), setsPressPoint ? 180.0F : 0.0F);

    const QPoint before = window.pos();
    testmouse::move(handle, QPointF(30, 20), held);
    QCOMPARE(handle->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(window.pos(), moves ? before + QPoint(20, 8) : before);
}

void TestWidgets::dragHandleKeepsGrabbedPoint()
{
    QWidget window;
    window.resize(200, 150);
    window.move(300, 200);
    auto* handle = new DragHandle(&window, 0, 0);
    window.show();

    testmouse::press(handle, QPointF(7, 9), Qt::LeftButton);
    // A first move to the grabbed point itself does not jump the window.
    testmouse::move(handle, QPointF(7, 9), Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(300, 200));
    // Later moves carry the window, far off the screen too.
    testmouse::move(handle, QPointF(-1000 + 7, -900 + 9), Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(-700, -700));
}

void TestWidgets::dragHandlePathFollowsThePlatform_data()
{
    using Path = DragHandle::MovePath;
    QTest::addColumn<QString>("platform");
    QTest::addColumn<Path>("path");
    QTest::newRow("X11") << u"xcb"_s << Path::TwoSteps;
    QTest::newRow("Wayland") << u"wayland"_s << Path::Compositor;
    QTest::newRow("Wayland, EGL") << u"wayland-egl"_s << Path::Compositor;
    QTest::newRow("Windows") << u"windows"_s << Path::TwoSteps;
    QTest::newRow("offscreen") << u"offscreen"_s << Path::TwoSteps;
}

void TestWidgets::dragHandlePathFollowsThePlatform()
{
    QFETCH(QString, platform);
    QFETCH(DragHandle::MovePath, path);
    QCOMPARE(DragHandle::movePathFor(platform), path);

    // Acting for that window system here, where no compositor takes the
    // move, the handle still moves its window in two steps.
    DragHandle::setPlatformName(platform);
    QWidget window;
    window.resize(200, 150);
    window.move(300, 200);
    auto* handle = new DragHandle(&window, 0, 0);
    window.show();
    testmouse::press(handle, QPointF(7, 9), Qt::LeftButton);
    testmouse::move(handle, QPointF(17, 29), Qt::LeftButton);
    DragHandle::setPlatformName(QString());
    QCOMPARE(window.pos(), QPoint(310, 220));
}

namespace {

// A list in an active window of its own, with more entries than it shows.
// The title lists clear the current row when they are filled; the viewer's
// lists leave it to the item view.
struct ListWindow
{
    explicit ListWindow(int entries = 30, bool currentCleared = false, int chosen = -1)
    {
        window.resize(300, 200);
        list = new ListBox(&window);
        list->setGeometry(10, 10, 200, 120);
        for (int i = 0; i < entries; ++i)
            list->addItem(u"Запись %1"_s.arg(i));
        if (currentCleared)
            list->setCurrentIndex(QModelIndex());
        if (chosen >= 0)
            list->setCurrentRow(chosen);
        window.show();
        window.activateWindow();
    }

    QPoint rowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }

    QWidget window;
    ListBox* list = nullptr;
};

} // namespace

void TestWidgets::listChoosesOnlyWithTheLeftButton_data()
{
    QTest::addColumn<int>("chosenBefore");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("chooses");
    QTest::newRow("left") << -1 << Qt::LeftButton << false << true;
    QTest::newRow("left, double click") << 1 << Qt::LeftButton << true << true;
    QTest::newRow("right, nothing chosen") << -1 << Qt::RightButton << false << false;
    QTest::newRow("middle, nothing chosen") << -1 << Qt::MiddleButton << false << false;
    QTest::newRow("right, another entry chosen") << 1 << Qt::RightButton << false << false;
    QTest::newRow("middle, another entry chosen") << 1 << Qt::MiddleButton << false << false;
    QTest::newRow("right, double click") << 1 << Qt::RightButton << true << false;
}

void TestWidgets::listChoosesOnlyWithTheLeftButton()
{
    QFETCH(int, chosenBefore);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, doubleClick);
    QFETCH(bool, chooses);
    constexpr int Pressed = 3;

    ListWindow w(30, false, chosenBefore);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QSignalSpy chosen(w.list, &ListBox::chosen);
    QSignalSpy doubleClicked(w.list, &QListWidget::itemDoubleClicked);
    const QPoint at = w.rowCentre(Pressed);
    QWidget* viewport = w.list->viewport();
    // As the window system delivers them: a double click's second press comes
    // as a press and then as a double click.
    const auto click = [&](bool second) {
        testmouse::press(viewport, at, button);
        if (second)
            testmouse::send(viewport, QEvent::MouseButtonDblClick, at, button, button);
        testmouse::send(viewport, QEvent::MouseButtonRelease, at, button, {});
    };
    click(false);
    if (doubleClick)
        click(true);

    QCOMPARE(w.list->selectedIndex(), chooses ? Pressed : chosenBefore);
    QCOMPARE(chosen.size(), chooses ? (doubleClick ? 2 : 1) : 0);
    QCOMPARE(doubleClicked.size(), chooses && doubleClick ? 1 : 0);
    // The keys go on from the entry chosen, not from the one pressed.
    QCOMPARE(w.list->currentRow(), chooses ? Pressed : chosenBefore);
}

void TestWidgets::listMarksWhereTheKeysGo_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("currentCleared");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("markedRow");
    QTest::newRow("nothing chosen") << 30 << false << -1 << 0;
    QTest::newRow("nothing chosen, current row cleared") << 30 << true << -1 << 0;
    QTest::newRow("an entry chosen") << 30 << false << 5 << 5;
    QTest::newRow("an entry chosen, current row cleared") << 30 << true << 5 << 5;
    QTest::newRow("no entries") << 0 << false << -1 << -1;
}

void TestWidgets::listMarksWhereTheKeysGo()
{
    QFETCH(int, entries);
    QFETCH(bool, currentCleared);
    QFETCH(int, chosen);
    QFETCH(int, markedRow);

    ListWindow w(entries, currentCleared, chosen);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QSignalSpy choices(w.list, &ListBox::chosen);
    const focusmark::Mark mark = focusmark::of(w.list, w.list->viewport());
    QVERIFY(w.list->hasFocus());

    // A dotted outline, black or white, round the whole row.
    QVERIFY2(!mark.bounds.isEmpty(), "no focus mark");
    QVERIFY(mark.blackAndWhite);
    if (markedRow >= 0) {
        QCOMPARE(mark.bounds, w.list->visualItemRect(w.list->item(markedRow)));
    } else {
        QCOMPARE(mark.bounds.topLeft(), QPoint(0, 0));
        QCOMPARE(mark.bounds.width(), w.list->viewport()->width());
    }
    const int outline = 2 * (mark.bounds.width() + mark.bounds.height());
    QVERIFY2(mark.dots >= outline * 2 / 5, qPrintable(u"%1 dots round %2 pixels"_s.arg(mark.dots).arg(outline)));

    // Showing where the keys go chooses nothing, nor makes a row current.
    QCOMPARE(w.list->selectedIndex(), chosen);
    QCOMPARE(w.list->currentRow(), chosen);
    QCOMPARE(choices.size(), 0);
}

void TestWidgets::firstKeyActsAsFromTheFirstEntry_data()
{
    QTest::addColumn<bool>("currentCleared");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysOnTheFirst");
    // A step that would leave the caret on the first entry chooses it; the
    // others land where they would from a first entry already chosen.
    const std::pair<const char*, bool> lists[] = {{"", false}, {", current row cleared", true}};
    for (const auto& [variant, cleared] : lists) {
        QTest::addRow("Down%s", variant) << cleared << 30 << int(Qt::Key_Down) << true;
        QTest::addRow("Up%s", variant) << cleared << 30 << int(Qt::Key_Up) << true;
        QTest::addRow("Home%s", variant) << cleared << 30 << int(Qt::Key_Home) << true;
        QTest::addRow("Page Up%s", variant) << cleared << 30 << int(Qt::Key_PageUp) << true;
        QTest::addRow("Space%s", variant) << cleared << 30 << int(Qt::Key_Space) << true;
        QTest::addRow("End%s", variant) << cleared << 30 << int(Qt::Key_End) << false;
        QTest::addRow("Page Down%s", variant) << cleared << 30 << int(Qt::Key_PageDown) << false;
        QTest::addRow("End, one entry%s", variant) << cleared << 1 << int(Qt::Key_End) << true;
    }
}

void TestWidgets::firstKeyActsAsFromTheFirstEntry()
{
    QFETCH(bool, currentCleared);
    QFETCH(int, entries);
    QFETCH(int, key);
    QFETCH(bool, staysOnTheFirst);
    const auto press = [key](ListBox* list) {
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key(key));
    };

    int expected = 0;
    if (!staysOnTheFirst) {
        ListWindow first(entries, currentCleared, 0);
        QVERIFY(QTest::qWaitForWindowActive(&first.window));
        press(first.list);
        expected = first.list->selectedIndex();
        QVERIFY(expected > 0);
    }
    ListWindow w(entries, currentCleared);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QSignalSpy chosen(w.list, &ListBox::chosen);
    press(w.list);
    QCOMPARE(w.list->selectedIndex(), expected);
    QCOMPARE(w.list->currentRow(), expected);
    QCOMPARE(chosen.size(), 1);
}

void TestWidgets::iconsAreDrawnForEachPixelRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("handleDrawing");
    QTest::addColumn<QString>("windowDrawing");
    QTest::newRow("1") << 1.0 << u":/icons/clip-32.png"_s << u":/icons/app-32.png"_s;
    QTest::newRow("1.5") << 1.5 << u":/icons/clip-48.png"_s << u":/icons/app-48.png"_s;
    QTest::newRow("2") << 2.0 << u":/icons/clip-64.png"_s << u":/icons/app-64.png"_s;
}

void TestWidgets::iconsAreDrawnForEachPixelRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(QString, handleDrawing);
    QFETCH(QString, windowDrawing);
    // Pixels alone: the drawings' files carry no ratio.
    const auto argb = [](const QImage& image) {
        QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        pixels.setDevicePixelRatio(1);
        return pixels;
    };

    // The handle paints its drawing for the device's ratio as it is: at 1 the
    // 32-pixel drawing, elsewhere one drawn for that size, never a scaled one.
    DragHandle handle(nullptr, 0, 0);
    QImage painted(QSize(32, 32) * ratio, QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    painted.setDevicePixelRatio(ratio);
    handle.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(argb(painted), argb(QImage(handleDrawing)));

    // The window icon gives the title bar a drawing of its own at each ratio.
    const QImage title = look::windowIcon().pixmap(QSize(32, 32), ratio).toImage();
    QCOMPARE(argb(title), argb(QImage(windowDrawing)));
}

void TestWidgets::onePixelLinesAtEachPixelRatio_data()
{
    // One pixel of the layouts is as many device pixels as fall into it: at
    // 1.5 one or two, by where the line lies.
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("thinnest");
    QTest::addColumn<int>("thickest");
    QTest::newRow("1") << 1.0 << 1 << 1;
    QTest::newRow("1.5") << 1.5 << 1 << 2;
    QTest::newRow("2") << 2.0 << 2 << 2;
}

namespace {

// How many device pixels of colour run inwards from each edge of what w
// paints, across the middle of that edge: top, bottom, left, right.
QList<int> edgeThickness(QWidget& w, qreal ratio, QRgb colour)
{
    QImage image(QSizeF(QSizeF(w.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDevicePixelRatio(ratio);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    const auto run = [&](QPoint at, QPoint step) {
        int n = 0;
        for (; image.rect().contains(at) && image.pixel(at) == colour; at += step)
            ++n;
        return n;
    };
    return {run({midX, 0}, {0, 1}), run({midX, image.height() - 1}, {0, -1}), run({0, midY}, {1, 0}),
            run({image.width() - 1, midY}, {-1, 0})};
}

} // namespace

void TestWidgets::onePixelLinesAtEachPixelRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(int, thinnest);
    QFETCH(int, thickest);
    const auto check = [&](const QString& what, const QList<int>& edges) {
        QStringList thickness;
        for (const int n : edges)
            thickness << QString::number(n);
        for (const int n : edges)
            QVERIFY2(n >= thinnest && n <= thickest,
                     qPrintable(u"%1: %2 device pixels"_s.arg(what, thickness.join(u", "_s))));
    };

    OutlineRect outline{QColor(look::Periwinkle)};
    outline.setGeometry(0, 0, 41, 27);
    check(u"outline, top, bottom, left, right"_s, edgeThickness(outline, ratio, look::Periwinkle));

    // A button's outer bevel line is black at the bottom and right when
    // raised, at the top and left when pressed.
    GraphicalButton button(u"X"_s);
    button.makeOptionButton();
    button.setGeometry(0, 0, 41, 27);
    const QList<int> raised = edgeThickness(button, ratio, 0xFF000000);
    check(u"raised button, bottom and right"_s, {raised[1], raised[3]});
    button.setChecked(true);
    const QList<int> pressed = edgeThickness(button, ratio, 0xFF000000);
    check(u"pressed button, top and left"_s, {pressed[0], pressed[2]});
}

void TestWidgets::optionButtonsExcludeEachOther()
{
    QWidget parent;
    auto* micro = new GraphicalButton(u"Микро"_s, &parent);
    auto* macro = new GraphicalButton(u"Макро"_s, &parent);
    micro->makeOptionButton();
    macro->makeOptionButton();
    micro->click();
    QVERIFY(micro->isChecked());
    macro->click();
    QVERIFY(macro->isChecked());
    QVERIFY(!micro->isChecked());
    // Clicking the selected one keeps it selected.
    macro->click();
    QVERIFY(macro->isChecked());
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
