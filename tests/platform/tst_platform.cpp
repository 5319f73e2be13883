/*
 * Tests the parts the program's windows are built on: unit conversion, line breaks, fonts, rich
 * text, single windows, dragging, icons, thin lines and the return of the keys after a modal
 * window. A function with a _data partner runs once for each row of its table. Mouse input is sent
 * straight to the widgets, and results are read from their state or from images they are rendered
 * into. The live window count and the drag handle's platform name are shared by the whole process,
 * so the tests that change them put them back before they end.
 */
#include "draghandle.h"
#include "graphicalbutton.h"
#include "linebreaks.h"
#include "look.h"
#include "modalactivation.h"
#include "outlinerect.h"
#include "mouse.h"
#include "richtextbox.h"
#include "richtextdocument.h"
#include "single.h"
#include "twips.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPlatform final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void twipsToPixels_data();
    void twipsToPixels();
    void lineBreaks_data();
    void lineBreaks();
    void fontsCarryCyrillic_data();
    void fontsCarryCyrillic();
    void documentKeepsTextByteForByte();
    void boxGivesSelectionInSourceCharacters();
    void singleWindowLifecycle();
    void dragHandleButtons_data();
    void dragHandleButtons();
    void dragHandleKeepsGrabbedPoint();
    void dragHandlePathFollowsThePlatform_data();
    void dragHandlePathFollowsThePlatform();
    void iconsAreDrawnForEachPixelRatio_data();
    void iconsAreDrawnForEachPixelRatio();
    void iconsAreDecodedOnce();
    void onePixelLinesAtEachPixelRatio_data();
    void onePixelLinesAtEachPixelRatio();
    void optionButtonsExcludeEachOther();
    // Qt Test runs the slots in the order declared here, so the activation handling this one
    // installs is not yet in place for the tests above.
    void closedModalWindowGivesTheKeysBack();
};

namespace {

// Counts its living instances, so that a test can tell a deleted window from one that is merely
// hidden.
class Probe final : public QWidget
{
public:
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    static inline int alive = 0;
};

} // namespace

void TestPlatform::initTestCase()
{
    // Runs once before the first test and its data function, so the fonts are in place when the
    // rows below are built.
    look::installFonts();
}

void TestPlatform::twipsToPixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("one pixel") << 15.0 << 1;
    QTest::newRow("half rounds away") << 7.5 << 1;
    QTest::newRow("handle offset") << -60.0 << -4;
    QTest::newRow("negative half") << -7.5 << -1;
    QTest::newRow("splash width") << 5772.0 << 385;
    QTest::newRow("viewer width") << 10356.0 << 690;
}

void TestPlatform::twipsToPixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    // The leading colons are needed: the fetched local variable has the same name and hides the
    // function.
    QCOMPARE(::twips(twips), pixels);
}

// The offsets give the source position of each displayed character, plus a last entry for the end
// of the source, so the list is one longer than the displayed text. In the first row b is
// displayed at 2 but stands at 3 in the source, as the break before it takes two characters.
void TestPlatform::lineBreaks_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QList<qsizetype>>("offsets");
    QTest::newRow("CR LF") << u"a\r\nb"_s << u"a\nb"_s << QList<qsizetype>{0, 1, 3, 4};
    QTest::newRow("LF CR") << u"a\n\rb"_s << u"a\nb"_s << QList<qsizetype>{0, 1, 3, 4};
    QTest::newRow("lone CR, as in the notice") << u"a\rb\rc"_s << u"a\nb\nc"_s << QList<qsizetype>{0, 1, 2, 3, 4, 5};
    QTest::newRow("lone LF") << u"a\nb"_s << u"a\nb"_s << QList<qsizetype>{0, 1, 2, 3};
    // Pairs are taken from the left: the CR at 1 joins the LF at 2, so the next break starts at 3
    // and b is at 5. Joining the two LFs in the middle would lose this count.
    QTest::newRow("CR LF then LF CR is two breaks") << u"a\r\n\n\rb"_s << u"a\n\nb"_s
                                                   << QList<qsizetype>{0, 1, 3, 5, 6};
    QTest::newRow("LF CR then CR LF is two breaks") << u"\n\r\r\n"_s << u"\n\n"_s << QList<qsizetype>{0, 2, 4};
    // Only two different characters make a pair; the same one twice stays two breaks.
    QTest::newRow("CR CR is two breaks") << u"\r\r"_s << u"\n\n"_s << QList<qsizetype>{0, 1, 2};
    QTest::newRow("empty") << QString() << QString() << QList<qsizetype>{0};
}

void TestPlatform::lineBreaks()
{
    QFETCH(QString, source);
    QFETCH(QString, display);
    QFETCH(QList<qsizetype>, offsets);
    QList<qsizetype> seen;
    QCOMPARE(LineBreaks::toDisplay(source, &seen), display);
    QCOMPARE(seen, offsets);
}

void TestPlatform::fontsCarryCyrillic_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::newRow("Arial") << look::font(look::Face::Arial, 8.4, true) << u"Morpheon Sans"_s;
    QTest::newRow("Arial Black") << look::font(look::Face::ArialBlack, 9.6) << u"Roboto"_s;
    QTest::newRow("MS Sans Serif") << look::font(look::Face::MsSansSerif, 7.8, true) << u"Roboto"_s;
    QTest::newRow("default interface font") << QApplication::font() << u"Roboto"_s;
}

void TestPlatform::fontsCarryCyrillic()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    // QFontInfo reports the font really matched, while QFont::family() would give back the name
    // asked for even if another font stood in for it.
    QCOMPARE(QFontInfo(font).family(), family);
    const QFontMetrics metrics(font);
    // The letter ё lies outside the run from а to я in Unicode, in both cases, so it is listed on
    // its own, as is the dash.
    for (const QChar c : u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАЯЁ–"_s)
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
}

void TestPlatform::documentKeepsTextByteForByte()
{
    // The bytes cf, f0 and e8 are П, р and и in Windows-1251. The one break expected in the text
    // comes from \par; the CR LF after the closing brace adds none.
    RichTextDocument doc(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 X;}}\\f0\\fs16 \\'cf\\'f0\\'e8\\par }\r\n"));
    QVERIFY(doc.isRtf());
    QCOMPARE(doc.text(), u"При\r\n"_s);

    // Mixes LF CR and CR LF on purpose: text() must return the breaks as they were set, not
    // brought to one form.
    const QString framed = u"B\n\r-\n\r\r\n\n\r-\n\rB"_s;
    doc.setSelection(1, 2);
    QCOMPARE(doc.selLength(), 2);
    doc.setText(framed);
    QVERIFY(!doc.isRtf());
    QCOMPARE(doc.text(), framed);
    // Replacing the content drops the selection.
    QCOMPARE(doc.selLength(), 0);
    doc.setSelection(10, 50);
    // The text has 14 characters, so a selection of 50 from position 10 is cut to the 4 that
    // remain.
    QCOMPARE(doc.selLength(), static_cast<int>(framed.size()) - 10);
}

void TestPlatform::boxGivesSelectionInSourceCharacters()
{
    RichTextBox box;
    const QString text = u"Абсцесс печени.\r\n\tМакро: абсцесс\r\n"_s;
    box.setText(text);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.toPlainText(), u"Абсцесс печени.\n\tМакро: абсцесс\n"_s);
    QCOMPARE(box.tabStopDistance(), 48.0);

    // Positions and lengths count the source, where a break is two characters: печени. is 7, CR LF
    // 2, the tab 1 and Макро 5, together 15. The displayed text has only 14 for the same stretch.
    box.setSelection(8, 15);
    QCOMPARE(box.selText(), u"печени.\r\n\tМакро"_s);
    QCOMPARE(box.selStart(), 8);
    QCOMPARE(box.selLength(), 15);

    // A right press reports itself and leaves the selection alone.
    int rightPresses = 0;
    connect(&box, &RichTextBox::pressed, &box, [&](Qt::MouseButton b) { rightPresses += b == Qt::RightButton; });
    box.resize(300, 100);
    box.show();
    // In a scrolling text widget the viewport is the child that receives the mouse, so the press
    // is sent there.
    QTest::mousePress(box.viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(box.viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(rightPresses, 1);
    QCOMPARE(box.selText(), u"печени.\r\n\tМакро"_s);

    // The student cannot change what the box shows.
    QTest::keyClicks(&box, u"xyz"_s);
    QCOMPARE(box.text(), text);
}

void TestPlatform::singleWindowLifecycle()
{
    QVERIFY(!Single<Probe>::exists());
    Probe* first = Single<Probe>::get();
    QCOMPARE(Single<Probe>::get(), first);
    QCOMPARE(Probe::alive, 1);
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));

    first->show();
    first->close();
    // Delete on close is deferred to the event loop, so the count is polled while events run; a
    // plain comparison straight after close() would still see 1.
    QTRY_COMPARE(Probe::alive, 0);
    QVERIFY(!Single<Probe>::exists());

    Probe* second = Single<Probe>::get();
    QVERIFY(second);
    QCOMPARE(Probe::alive, 1);
    // This one was not shown or closed, so it is deleted by hand to bring the count back to 0.
    delete second;
}

// The button that goes down and the buttons held are separate columns, because they matter at
// different times: a left press sets the press point even with the right button held too, but the
// window then does not follow the move.
void TestPlatform::dragHandleButtons_data()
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

void TestPlatform::dragHandleButtons()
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
    // The press point is kept in twips: 10 and 12 pixels times 15 are 150 and 180. A press that
    // does not count leaves it at 0.
    QCOMPARE(handle->pressX(), setsPressPoint ? 150.0F : 0.0F);
    QCOMPARE(handle->pressY(), setsPressPoint ? 180.0F : 0.0F);

    const QPoint before = window.pos();
    testmouse::move(handle, QPointF(30, 20), held);
    // The cursor changes on a move whether or not the window follows, hovering included.
    QCOMPARE(handle->cursor().shape(), Qt::SizeAllCursor);
    // From the press at (10, 12) to (30, 20) is 20 right and 8 down, and the window moves by just
    // that.
    QCOMPARE(window.pos(), moves ? before + QPoint(20, 8) : before);
}

void TestPlatform::dragHandleKeepsGrabbedPoint()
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
    // Less the grabbed point, the move is -1000 and -900, which takes the window from (300, 200)
    // to (-700, -700) with no clamping to the screen.
    QCOMPARE(window.pos(), QPoint(-700, -700));
}

void TestPlatform::dragHandlePathFollowsThePlatform_data()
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

void TestPlatform::dragHandlePathFollowsThePlatform()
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
    // The name is cleared before the comparison, since a failing QCOMPARE returns at once and
    // would leave the pretended platform to the tests that follow.
    DragHandle::setPlatformName(QString());
    // The pointer went from (7, 9) to (17, 29), so the window goes 10 right and 20 down.
    QCOMPARE(window.pos(), QPoint(310, 220));
}

void TestPlatform::iconsAreDrawnForEachPixelRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("handleDrawing");
    QTest::addColumn<QString>("windowDrawing");
    QTest::newRow("1") << 1.0 << u":/icons/clip-32.png"_s << u":/icons/app-32.png"_s;
    QTest::newRow("1.5") << 1.5 << u":/icons/clip-48.png"_s << u":/icons/app-48.png"_s;
    QTest::newRow("2") << 2.0 << u":/icons/clip-64.png"_s << u":/icons/app-64.png"_s;
}

void TestPlatform::iconsAreDrawnForEachPixelRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(QString, handleDrawing);
    QFETCH(QString, windowDrawing);
    // Pixels alone: the drawings' files carry no ratio.
    const auto argb = [](const QImage& image) {
        // QImage counts images of different formats as unequal, so both sides are brought to one
        // format before they are compared.
        QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        pixels.setDevicePixelRatio(1);
        return pixels;
    };

    // The handle paints its drawing for the device's ratio as it is: at 1 the
    // 32-pixel drawing, elsewhere one drawn for that size, never a scaled one.
    DragHandle handle(nullptr, 0, 0);
    // The image is sized in device pixels, 48 by 48 at 1.5, and the ratio set on it below keeps
    // the handle's own coordinates at 32 by 32.
    QImage painted(QSize(32, 32) * ratio, QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    painted.setDevicePixelRatio(ratio);
    // DrawChildren without DrawWindowBackground keeps the clear parts of the drawing transparent;
    // a painted background would make the comparison fail.
    handle.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(argb(painted), argb(QImage(handleDrawing)));

    // The window icon gives the title bar a drawing of its own at each ratio.
    const QImage title = look::windowIcon().pixmap(QSize(32, 32), ratio).toImage();
    QCOMPARE(argb(title), argb(QImage(windowDrawing)));
}

// Equal cache keys mean that two calls handed out the same icon data, as an icon built anew gets a
// key of its own.
void TestPlatform::iconsAreDecodedOnce()
{
    // Every window and drag handle shares the drawings, not a copy of its own.
    QCOMPARE(look::windowIcon().cacheKey(), look::windowIcon().cacheKey());
    QCOMPARE(look::iconSet(u"clip"_s).cacheKey(), look::iconSet(u"clip"_s).cacheKey());
    // Shows that the keys do tell different icons apart, without which the equal ones above would
    // prove nothing.
    QVERIFY(look::iconSet(u"clip"_s).cacheKey() != look::windowIcon().cacheKey());
    QCOMPARE(look::iconSet(u"clip"_s).availableSizes(), QList<QSize>({QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    QCOMPARE(look::windowIcon().availableSizes().size(), 5);
}

void TestPlatform::onePixelLinesAtEachPixelRatio_data()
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
    // At 1.5 a widget of 41 by 27 would need 61.5 by 40.5 device pixels, rounded here to 62 by 41.
    // The far edges thus fall within a pixel, the case that makes a line one or two pixels thick.
    QImage image(QSizeF(QSizeF(w.size()) * ratio).toSize(), QImage::Format_RGB32);
    // Pixels the widget leaves unpainted stay white and end a run, so the colour counted must not
    // be white.
    image.fill(Qt::white);
    image.setDevicePixelRatio(ratio);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    const auto run = [&](QPoint at, QPoint step) {
        int n = 0;
        // Bounds are tested first, as pixel() is not valid outside the image. A run stops at the
        // first pixel of another colour, so an edge blended with the background counts as 0.
        for (; image.rect().contains(at) && image.pixel(at) == colour; at += step)
            ++n;
        return n;
    };
    return {run({midX, 0}, {0, 1}), run({midX, image.height() - 1}, {0, -1}), run({0, midY}, {1, 0}),
            run({image.width() - 1, midY}, {-1, 0})};
}

} // namespace

void TestPlatform::onePixelLinesAtEachPixelRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(int, thinnest);
    QFETCH(int, thickest);
    // A failing QVERIFY2 returns from this lambda only: the test is marked as failed, but the
    // checks after it still run. The values are joined beforehand so that the message shows every
    // edge, not just the bad one.
    const auto check = [&](const QString& what, const QList<int>& edges) {
        QStringList thickness;
        for (const int n : edges)
            thickness << QString::number(n);
        for (const int n : edges)
            QVERIFY2(n >= thinnest && n <= thickest,
                     qPrintable(u"%1: %2 device pixels"_s.arg(what, thickness.join(u", "_s))));
    };

    OutlineRect outline(QColor(look::Periwinkle));
    outline.setGeometry(0, 0, 41, 27);
    check(u"outline, top, bottom, left, right"_s, edgeThickness(outline, ratio, look::Periwinkle));

    // A button's outer bevel line is black at the bottom and right when
    // raised, at the top and left when pressed.
    GraphicalButton button(u"X"_s);
    // As an option button it can be held down by being checked, with no mouse press to simulate.
    button.makeOptionButton();
    button.setGeometry(0, 0, 41, 27);
    // pixel() gives an RGB32 pixel with full alpha, so black has to be written with its alpha
    // byte; 0 would match nothing.
    const QList<int> raised = edgeThickness(button, ratio, 0xFF000000);
    // In the order edgeThickness() returns, 1 and 3 are bottom and right, 0 and 2 top and left.
    check(u"raised button, bottom and right"_s, {raised[1], raised[3]});
    button.setChecked(true);
    const QList<int> pressed = edgeThickness(button, ratio, 0xFF000000);
    check(u"pressed button, top and left"_s, {pressed[0], pressed[2]});
}

void TestPlatform::optionButtonsExcludeEachOther()
{
    QWidget parent;
    // Nothing but the common parent ties the two buttons together here; no button group is made.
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

// A window, a modal window over it and one more over that, closed one by
// one: each time the window underneath has the keys again, although nothing
// on this platform hands them on.
void TestPlatform::closedModalWindowGivesTheKeysBack()
{
    ModalActivation::install();
    QWidget base;
    base.show();
    QVERIFY(QTest::qWaitForWindowActive(&base));

    QDialog outer;
    QDialog inner;
    // Results are stored and checked only after outer.exec() returns. A failing check inside a
    // lambda would return before the close() there and leave the dialog's loop running.
    bool outerActive = false;
    bool innerActive = false;
    QWidget* afterInner = nullptr;
    // exec() blocks, so the steps are queued first and run inside the dialogs' own loops: this one
    // within outer.exec(), the nested one within inner.exec().
    QTimer::singleShot(0, &outer, [&] {
        outerActive = QTest::qWaitForWindowActive(&outer);
        QTimer::singleShot(0, &inner, [&] {
            innerActive = QTest::qWaitForWindowActive(&inner);
            inner.close();
        });
        inner.exec();
        // The inner dialog is closed by now and the outer still open. If no window becomes active
        // within two seconds, afterInner stays null and the comparison at the end fails.
        if (QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 2000))
            afterInner = QApplication::activeWindow();
        outer.close();
    });
    outer.exec();
    QVERIFY(outerActive);
    QVERIFY(innerActive);
    QCOMPARE(afterInner, &outer);
    // Activation may arrive after exec() has returned, so it is waited for.
    QTRY_COMPARE(QApplication::activeWindow(), &base);
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
