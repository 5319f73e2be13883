#include "exact.h"
#include "imageelement.h"
#include "picturearea.h"
#include "twips.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The image element's arithmetic with exact expected values, and what the
// picture area paints from it.
class TestImageElement final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAtItsLayout();
    void stretchOffTakesNaturalSize();
    void zoomSteps_data();
    void zoomSteps();
    void zoomInThenOutLeavesNinetyNinePercent();
    void centreKeepsZoomedSize();
    void dragMovesByThePointerDelta_data();
    void dragMovesByThePointerDelta();
    void dragWithoutPressUsesOrigin();
    void zoomIsBoundedAndReversible();
    void refusedDragChangesNothing();
    void zoomAtKeepsThePointStill_data();
    void zoomAtKeepsThePointStill();
    void zoomAtIsBoundedLikeZoom();
    void fitShowsTheWholePicture_data();
    void fitShowsTheWholePicture();
    void naturalSizeIsWhatChoosingLeaves();
    void commandsWithoutPicture();
    void naturalSizeIsPaintedPixelForPixel();
    void enlargedPictureIsFilteredSmoothly_data();
    void enlargedPictureIsFilteredSmoothly();
    void hiddenOrEmptyElementPaintsBackground();
    void pictureIsHeldInTheScreenFormat_data();
    void pictureIsHeldInTheScreenFormat();
};

namespace {

const QRectF Layout(0, 0, 6012, 5172);

struct Snapshot
{
    float left, top, width, height;
    bool stretch, visible;
    bool operator==(const Snapshot& o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height && stretch == o.stretch
            && visible == o.visible;
    }
};

Snapshot snapshot(const ImageElement& e)
{
    return {e.left(), e.top(), e.width(), e.height(), e.stretch(), e.isVisible()};
}

// A picture whose every pixel tells where it came from.
QImage addressedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16));
    return image;
}

// The selection steps, as far as the element goes: the picture at its natural
// size, centred in the viewer's 6015 x 5050 area.
void showAtNaturalSize(ImageElement& e, const QImage& picture)
{
    e.setStretch(true);
    e.setPicture(picture);
    e.setStretch(false);
    e.setTop(ImageElement::centredOffset(5050, e.height()));
    e.setLeft(ImageElement::centredOffset(6015, e.width()));
}

// The buttons' zoom: toward the element's corner, which stays.
bool zoomAtCorner(ImageElement& e, double factor)
{
    return e.zoomAt(factor, e.left(), e.top());
}

} // namespace

void TestImageElement::startsAtItsLayout()
{
    const ImageElement e(Layout);
    QCOMPARE(snapshot(e), (Snapshot{0, 0, 6012, 5172, false, true}));
    QVERIFY(e.picture().isNull());
}

void TestImageElement::stretchOffTakesNaturalSize()
{
    ImageElement e(Layout);
    const QImage photo(640, 480, QImage::Format_RGB32);
    e.setStretch(true);
    e.setPicture(photo);
    // Stretched, the element keeps its size whatever the picture.
    COMPARE_EXACT(e.width(), 6012.0F);
    QCOMPARE(e.picture().cacheKey(), photo.cacheKey());
    e.setStretch(false);
    COMPARE_EXACT(e.width(), 9600.0F);
    COMPARE_EXACT(e.height(), 7200.0F);

    // Without a picture, the natural size is the layout's.
    e.setStretch(true);
    zoomAtCorner(e, ImageElement::ZoomInFactor);
    e.setPicture(QImage());
    e.setStretch(false);
    COMPARE_EXACT(e.width(), 6012.0F);
    COMPARE_EXACT(e.height(), 5172.0F);
}

void TestImageElement::zoomSteps_data()
{
    // Expected values from an independent double-then-float computation; 40
    // steps of float * float would give 434489.3125 x 325866.9375.
    QTest::addColumn<int>("steps");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::newRow("1") << 1 << 10560.0F << 7920.0F;
    QTest::newRow("2") << 2 << 11616.0F << 8712.0F;
    QTest::newRow("3") << 3 << 12777.599609375F << 9583.2001953125F;
    QTest::newRow("10") << 10 << 24899.92578125F << 18674.947265625F;
    QTest::newRow("40") << 40 << 434488.9375F << 325866.625F;
}

void TestImageElement::zoomSteps()
{
    QFETCH(int, steps);
    QFETCH(float, width);
    QFETCH(float, height);
    ImageElement e(Layout);
    showAtNaturalSize(e, QImage(640, 480, QImage::Format_RGB32));
    COMPARE_EXACT(e.width(), 9600.0F);
    COMPARE_EXACT(e.height(), 7200.0F);
    for (int i = 0; i < steps; ++i)
        QVERIFY(zoomAtCorner(e, ImageElement::ZoomInFactor));
    COMPARE_EXACT(e.width(), width);
    COMPARE_EXACT(e.height(), height);
    // The top-left corner stays; stretch is on from the first step.
    COMPARE_EXACT(e.left(), -1792.5F);
    COMPARE_EXACT(e.top(), -1075.0F);
    QVERIFY(e.stretch());
    QVERIFY(e.isVisible());
}

void TestImageElement::zoomInThenOutLeavesNinetyNinePercent()
{
    ImageElement e(Layout);
    showAtNaturalSize(e, QImage(640, 480, QImage::Format_RGB32));
    zoomAtCorner(e, ImageElement::ZoomInFactor);
    zoomAtCorner(e, ImageElement::ZoomOutFactor);
    COMPARE_EXACT(e.width(), 9504.0F);
    COMPARE_EXACT(e.height(), 7128.0F);
}

void TestImageElement::centreKeepsZoomedSize()
{
    ImageElement e(Layout);
    showAtNaturalSize(e, QImage(640, 480, QImage::Format_RGB32));
    zoomAtCorner(e, ImageElement::ZoomInFactor);
    zoomAtCorner(e, ImageElement::ZoomInFactor);
    e.setLeft(123.0F);
    e.setTop(-4567.0F);
    e.centre(6015, 5050);
    QCOMPARE(snapshot(e), (Snapshot{-2800.5F, -1831.0F, 11616.0F, 8712.0F, true, true}));
}

void TestImageElement::dragMovesByThePointerDelta_data()
{
    // Pointer positions in twips inside the area: the press, then the move.
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<QPointF>("pressAt");
    QTest::addColumn<QPointF>("moveTo");
    QTest::newRow("natural size, right and down") << -1792.5F << -1075.0F << QPointF(1500, 1200) << QPointF(1650, 1245);
    QTest::newRow("left and up") << -1792.5F << -1075.0F << QPointF(1500, 1200) << QPointF(-3000, -60);
    QTest::newRow("zoomed, far off") << -2800.5F << -1831.0F << QPointF(15, 15) << QPointF(6000, 5040);
    QTest::newRow("no move") << 10.0F << 20.0F << QPointF(300, 300) << QPointF(300, 300);
}

void TestImageElement::dragMovesByThePointerDelta()
{
    QFETCH(float, left);
    QFETCH(float, top);
    QFETCH(QPointF, pressAt);
    QFETCH(QPointF, moveTo);
    ImageElement e(Layout);
    e.setLeft(left);
    e.setTop(top);
    // X and Y are relative to the element, as the area reports them.
    const PressPoint press{static_cast<float>(pressAt.x() - left), static_cast<float>(pressAt.y() - top)};
    QVERIFY(e.dragTo(static_cast<float>(moveTo.x() - left), static_cast<float>(moveTo.y() - top), press));
    COMPARE_EXACT(e.left(), static_cast<float>(left + (moveTo.x() - pressAt.x())));
    COMPARE_EXACT(e.top(), static_cast<float>(top + (moveTo.y() - pressAt.y())));
    QVERIFY(e.isVisible());
}

void TestImageElement::dragWithoutPressUsesOrigin()
{
    ImageElement e(Layout);
    e.setLeft(-1792.5F);
    e.setTop(-1075.0F);
    // The element's corner jumps to the pointer.
    QVERIFY(e.dragTo(3292.5F, 2275.0F, PressPoint{}));
    COMPARE_EXACT(e.left(), 1500.0F);
    COMPARE_EXACT(e.top(), 1200.0F);
}

void TestImageElement::zoomIsBoundedAndReversible()
{
    ImageElement e(Layout);
    showAtNaturalSize(e, QImage(640, 480, QImage::Format_RGB32));
    int accepted = 0;
    for (int i = 0; i < 2000; ++i)
        accepted += zoomAtCorner(e, ImageElement::ZoomInFactor);
    QCOMPARE(accepted, 628);
    QVERIFY(std::isfinite(e.width()) && e.width() <= ImageElement::MaxExtent);
    QVERIFY(e.width() > ImageElement::MaxExtent / 1.1F);
    const Snapshot atTop = snapshot(e);
    QVERIFY(!zoomAtCorner(e, ImageElement::ZoomInFactor));
    QCOMPARE(snapshot(e), atTop);
    // Factors no button has are refused the same way.
    for (const double wild : {1e300, -1.0, std::nan("")})
        QVERIFY(!zoomAtCorner(e, wild));
    QCOMPARE(snapshot(e), atTop);
    // Centring the largest element still gives finite positions.
    e.centre(6015, 5050);
    QVERIFY(std::isfinite(e.left()) && std::isfinite(e.top()));
    QVERIFY(e.left() < -ImageElement::MaxExtent / 2.3F);

    accepted = 0;
    for (int i = 0; i < 4000; ++i)
        accepted += zoomAtCorner(e, ImageElement::ZoomOutFactor);
    QVERIFY(accepted > 628);
    QVERIFY(e.width() >= ImageElement::MinExtent && e.height() >= ImageElement::MinExtent);
    const Snapshot atBottom = snapshot(e);
    QVERIFY(!zoomAtCorner(e, ImageElement::ZoomOutFactor));
    QCOMPARE(snapshot(e), atBottom);
    // Still a real step back up: the sizes never sank where x * 1.1 == x.
    QVERIFY(zoomAtCorner(e, ImageElement::ZoomInFactor));
    QVERIFY(e.width() > atBottom.width);
}

void TestImageElement::refusedDragChangesNothing()
{
    ImageElement e(Layout);
    e.setLeft(9e29F);
    const Snapshot before = snapshot(e);
    QVERIFY(!e.dragTo(2e29F, 0, PressPoint{}));
    QCOMPARE(snapshot(e), before);
    QVERIFY(!e.dragTo(std::nanf(""), 0, PressPoint{}));
    QCOMPARE(snapshot(e), before);
    QVERIFY(e.dragTo(-2e29F, 0, PressPoint{}));
    COMPARE_EXACT(e.left(), 7e29F);
}

void TestImageElement::zoomAtKeepsThePointStill_data()
{
    // From the 640 x 480 photograph at its natural size, centred: 9600 x 7200
    // twips at -1792.5, -1075. Expected values from an independent
    // double-then-float computation of fl(P - (P - left) * (w' / w)).
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("notches"); // positive in, negative out
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::newRow("in, area's middle") << QPointF(3007.5, 2525) << 1 << -2272.5F << -1435.0F << 10560.0F << 7920.0F;
    QTest::newRow("in, picture's corner: the buttons' zoom")
        << QPointF(-1792.5, -1075) << 1 << -1792.5F << -1075.0F << 10560.0F << 7920.0F;
    QTest::newRow("in, area's corner") << QPointF(0, 0) << 1 << -1971.75F << -1182.5F << 10560.0F << 7920.0F;
    QTest::newRow("out, area's far corner")
        << QPointF(6015, 5050) << -1 << -1011.75F << -462.5F << 8640.0F << 6480.0F;
    QTest::newRow("twice in") << QPointF(1500, 600) << 2 << -2483.925048828125F << -1426.75F << 11616.0F << 8712.0F;
    QTest::newRow("three times out")
        << QPointF(4500, 4500) << -3 << -87.232421875F << 435.82516479492188F << 6998.39990234375F
        << 5248.7998046875F;
    QTest::newRow("three times in, pixel 37, 201")
        << QPointF(555, 3015) << 3 << -2569.5224609375F << -2428.7900390625F << 12777.599609375F
        << 9583.2001953125F;
}

void TestImageElement::zoomAtKeepsThePointStill()
{
    QFETCH(QPointF, at);
    QFETCH(int, notches);
    QFETCH(float, left);
    QFETCH(float, top);
    QFETCH(float, width);
    QFETCH(float, height);
    ImageElement e(Layout);
    showAtNaturalSize(e, QImage(640, 480, QImage::Format_RGB32));
    // Where the point lies across the picture, before and after.
    const double u = (at.x() - e.left()) / e.width();
    const double v = (at.y() - e.top()) / e.height();
    for (int i = 0; i < std::abs(notches); ++i)
        QVERIFY(e.zoomAt(notches > 0 ? ImageElement::ZoomInFactor : ImageElement::ZoomOutFactor, at.x(), at.y()));
    QCOMPARE(snapshot(e), (Snapshot{left, top, width, height, true, true}));
    // The sizes are exactly the buttons' sizes after as many steps.
    ImageElement buttons(Layout);
    showAtNaturalSize(buttons, QImage(640, 480, QImage::Format_RGB32));
    for (int i = 0; i < std::abs(notches); ++i)
        zoomAtCorner(buttons, notches > 0 ? ImageElement::ZoomInFactor : ImageElement::ZoomOutFactor);
    COMPARE_EXACT(e.width(), buttons.width());
    COMPARE_EXACT(e.height(), buttons.height());
    QVERIFY(std::abs(e.left() + u * e.width() - at.x()) < 1e-3);
    QVERIFY(std::abs(e.top() + v * e.height() - at.y()) < 1e-3);
}

void TestImageElement::zoomAtIsBoundedLikeZoom()
{
    ImageElement e(Layout);
    showAtNaturalSize(e, QImage(640, 480, QImage::Format_RGB32));
    int accepted = 0;
    for (int i = 0; i < 2000; ++i)
        accepted += e.zoomAt(ImageElement::ZoomInFactor, 3007.5, 2525);
    QCOMPARE(accepted, 628);
    const Snapshot atTop = snapshot(e);
    QVERIFY(!e.zoomAt(ImageElement::ZoomInFactor, 3007.5, 2525));
    QCOMPARE(snapshot(e), atTop);

    // Sizes within bounds but a position beyond them: refused as a whole.
    ImageElement far(Layout);
    far.setLeft(-9.5e29F);
    const Snapshot before = snapshot(far);
    QVERIFY(!far.zoomAt(ImageElement::ZoomInFactor, 6015, 0));
    QCOMPARE(snapshot(far), before);
    QVERIFY(!far.moveBy(-1e29F, 0));
    QCOMPARE(snapshot(far), before);
    QVERIFY(far.moveBy(601.5F, -15));
    COMPARE_EXACT(far.top(), -15.0F);
}

void TestImageElement::fitShowsTheWholePicture_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    // The two photographs: wider than the area, and nearly square.
    QTest::newRow("640 x 480, width touches") << QSize(640, 480) << 0.0F << 269.375F << 6015.0F << 4511.25F;
    QTest::newRow("640 x 613, height touches")
        << QSize(640, 613) << 371.28466796875F << 0.0F << 5272.4306640625F << 5050.0F;
    QTest::newRow("smaller than the area, enlarged") << QSize(40, 100) << 1997.5F << 0.0F << 2020.0F << 5050.0F;
}

void TestImageElement::fitShowsTheWholePicture()
{
    QFETCH(QSize, pixels);
    QFETCH(float, left);
    QFETCH(float, top);
    QFETCH(float, width);
    QFETCH(float, height);
    ImageElement e(Layout);
    showAtNaturalSize(e, QImage(pixels, QImage::Format_RGB32));
    zoomAtCorner(e, ImageElement::ZoomInFactor);
    e.setLeft(-123456);
    QVERIFY(!e.isFitted(6015, 5050));
    QVERIFY(e.fit(6015, 5050));
    QCOMPARE(snapshot(e), (Snapshot{left, top, width, height, true, true}));
    QVERIFY(e.isFitted(6015, 5050));
    // Inside the area, centred, the picture's own proportions.
    QVERIFY(e.left() >= 0 && e.top() >= 0 && e.left() + e.width() <= 6015 && e.top() + e.height() <= 5050);
    COMPARE_EXACT(e.left() * 2 + e.width(), 6015.0F);
    QVERIFY(std::abs(e.width() / e.height() - double(pixels.width()) / pixels.height()) < 1e-6);
    // Any change leaves the fit.
    e.moveBy(15, 0);
    QVERIFY(!e.isFitted(6015, 5050));
}

void TestImageElement::naturalSizeIsWhatChoosingLeaves()
{
    const QImage photo(640, 613, QImage::Format_RGB32);
    ImageElement chosen(Layout);
    showAtNaturalSize(chosen, photo);
    ImageElement e(Layout);
    showAtNaturalSize(e, photo);
    zoomAtCorner(e, ImageElement::ZoomInFactor);
    e.dragTo(100, 100, PressPoint{});
    QVERIFY(e.showNaturalSize(6015, 5050));
    QCOMPARE(snapshot(e), snapshot(chosen));
    QCOMPARE(snapshot(e), (Snapshot{-1792.5F, -2072.5F, 9600.0F, 9195.0F, false, true}));
}

void TestImageElement::commandsWithoutPicture()
{
    // The empty element keeps covering the area, so a right press anywhere
    // there still reaches it; zooms act on it as the buttons do.
    ImageElement e(Layout);
    const Snapshot empty = snapshot(e);
    QVERIFY(!e.fit(6015, 5050));
    QVERIFY(!e.isFitted(6015, 5050));
    QVERIFY(!e.showNaturalSize(6015, 5050));
    QCOMPARE(snapshot(e), empty);
    QVERIFY(e.zoomAt(ImageElement::ZoomOutFactor, 0, 0));
    COMPARE_EXACT(e.width(), ImageElement::scaledExtent(6012, ImageElement::ZoomOutFactor));
}

void TestImageElement::naturalSizeIsPaintedPixelForPixel()
{
    PressPoint press;
    PictureArea area(QRectF(0, 0, 6015, 5050), Layout, press);
    QCOMPARE(area.size(), QSize(401, 337));
    const QImage picture = addressedPicture(640, 480);
    showAtNaturalSize(*area.element(), picture);
    // Left -1792.5 twips is -119.5 pixels; the corner lands on pixel -120,
    // top -1075 twips on -72 (from -71.67).
    const QImage shown = area.grab().toImage();
    for (const QPoint at : {QPoint(0, 0), QPoint(400, 336), QPoint(200, 100), QPoint(137, 311), QPoint(399, 1)})
        QCOMPARE(QColor(shown.pixel(at)), QColor(picture.pixel(at + QPoint(120, 72))));
}

void TestImageElement::enlargedPictureIsFilteredSmoothly_data()
{
    // A 2 x 2 picture, black on the left, white on the right, zoomed until one
    // of its pixels spans `scale` screen pixels; the painted row must follow
    // the bilinear ramp between the two pixel centres.
    QTest::addColumn<int>("steps");
    QTest::newRow("48 steps, ~97 px per pixel") << 48;
    QTest::newRow("58 steps, ~251 px per pixel") << 58;
    QTest::newRow("100 steps") << 100;
    QTest::newRow("300 steps") << 300;
    QTest::newRow("to the bound") << 2000;
}

void TestImageElement::enlargedPictureIsFilteredSmoothly()
{
    QFETCH(int, steps);
    PressPoint press;
    PictureArea area(QRectF(0, 0, 6015, 5050), Layout, press);
    area.setBackground(Qt::red);
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    picture.setPixel(1, 1, qRgb(255, 255, 255));
    ImageElement& e = *area.element();
    showAtNaturalSize(e, picture);
    for (int i = 0; i < steps; ++i)
        zoomAtCorner(e, ImageElement::ZoomInFactor);
    const double scale = e.width() / TwipsPerPixel / 2;
    // The ramp's middle (between the two pixel centres) at x = 200, y = 168.
    e.setLeft(static_cast<float>((200 - scale) * TwipsPerPixel));
    e.setTop(static_cast<float>((168 - scale) * TwipsPerPixel));

    const QImage shown = area.grab().toImage();
    const double ex = std::round(e.left() / TwipsPerPixel);
    // Pixels the element covers; beyond it the red background shows.
    const int first = static_cast<int>(std::clamp(std::ceil(ex) + 1, 0.0, double(shown.width())));
    const int last = static_cast<int>(std::clamp(std::floor(ex + 2 * scale) - 1, 0.0, double(shown.width())));
    QVERIFY(last - first > 150);
    if (first > 0)
        QCOMPARE(QColor(shown.pixel(first - 3, 168)), QColor(Qt::red));
    int distinct = 0;
    int previous = -1;
    for (int x = first; x < last; ++x) {
        const double u = (x + 0.5 - ex) / scale - 0.5;
        const double expected = 255 * std::clamp(u, 0.0, 1.0);
        const QRgb pixel = shown.pixel(x, 168);
        QVERIFY2(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel), qPrintable(u"x %1"_s.arg(x)));
        QVERIFY2(std::abs(qRed(pixel) - expected) <= 2.5,
                 qPrintable(u"x %1: %2, expected %3"_s.arg(x).arg(qRed(pixel)).arg(expected)));
        QVERIFY(qRed(pixel) >= previous);
        distinct += qRed(pixel) != previous;
        previous = qRed(pixel);
    }
    // Enlarged a hundredfold, the ramp shows as a ramp, not two blocks.
    if (scale < 1000)
        QVERIFY(distinct > 50);
}

void TestImageElement::hiddenOrEmptyElementPaintsBackground()
{
    PressPoint press;
    PictureArea area(QRectF(0, 0, 6015, 5050), Layout, press);
    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    area.setBackground(Qt::black);
    showAtNaturalSize(*area.element(), white);
    area.element()->setVisible(false);
    const auto allBlack = [&area] {
        const QImage shown = area.grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != qRgb(0, 0, 0))
                    return false;
        return true;
    };
    QVERIFY(allBlack());
    area.element()->setVisible(true);
    QVERIFY(!allBlack());
    area.element()->setPicture(QImage());
    QVERIFY(allBlack());
}

void TestImageElement::pictureIsHeldInTheScreenFormat_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QImage::Format>("screen");
    QTest::newRow("four bytes") << QImage::Format_RGB32 << QImage::Format_RGB32;
    QTest::newRow("three bytes") << QImage::Format_RGB888 << QImage::Format_RGB32;
    QTest::newRow("premultiplied") << QImage::Format_ARGB32_Premultiplied << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("translucent") << QImage::Format_ARGB32 << QImage::Format_ARGB32_Premultiplied;
}

void TestImageElement::pictureIsHeldInTheScreenFormat()
{
    QFETCH(QImage::Format, format);
    QFETCH(QImage::Format, screen);

    // The picture stays the store's; what it is drawn from is the picture
    // itself where it is in the screen's format, otherwise one copy made
    // when the picture is set, the same at every paint.
    QImage photo(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgba(40 * x, 70 * y, 200 - 30 * x, format == QImage::Format_ARGB32 ? 60 * y : 255));
    photo = photo.convertToFormat(format);
    ImageElement e(Layout);
    e.setPicture(photo);
    QCOMPARE(e.picture().cacheKey(), photo.cacheKey());
    const QImage held = e.screenPicture();
    QCOMPARE(held.format(), screen);
    QCOMPARE(held.cacheKey(), e.screenPicture().cacheKey());
    QCOMPARE(held.cacheKey() == photo.cacheKey(), format == screen);
    QCOMPARE(held, photo.convertToFormat(screen));

    e.setPicture(QImage());
    QVERIFY(e.screenPicture().isNull());
}

QTEST_MAIN(TestImageElement)
#include "tst_imageelement.moc"
