#include "draghandle.h"
#include "graphicalbutton.h"
#include "look.h"
#include "mouse.h"
#include "outlinerect.h"
#include "richtextbox.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestWidgets final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void boxGivesSelectionInSourceCharacters();
    void dragHandleButtons_data();
    void dragHandleButtons();
    void dragHandleKeepsGrabbedPoint();
    void dragHandlePathFollowsThePlatform_data();
    void dragHandlePathFollowsThePlatform();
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
