#include "imageelement.h"
#include "picturearea.h"
#include "twips.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The picture area keeps the pixels it sampled: whatever it copies from them
// must be exactly what sampling the same view afresh paints, and they must
// stay within a few views' worth at any zoom.
class TestPictureArea final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptPaintEqualsFreshPaint_data();
    void keptPaintEqualsFreshPaint();
    void keptPixelsStayWithinAFewViews();
};

namespace {

const QRectF AreaGeometry(0, 0, 6015, 5050);
const QRectF Layout(0, 0, 6012, 5172);

// Neighbouring pixels unlike each other, so that any sampling off by a
// fraction of a pixel shows in the colours.
QImage noise(int width, int height, bool translucent)
{
    QImage picture(width, height, translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(14);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const quint32 v = random.generate();
            picture.setPixel(x, y, qRgba(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, translucent ? v >> 24 : 255));
        }
    return picture;
}

// Everything the paint depends on, so that a fresh area can be set up alike.
struct View
{
    QImage picture;
    int steps = 0;
    float left = 0;
    float top = 0;
    QColor background = Qt::black;
    bool visible = true;
};

void apply(PictureArea& area, const View& view, int stepsDone)
{
    ImageElement& e = *area.element();
    if (e.picture().cacheKey() != view.picture.cacheKey())
        e.setPicture(view.picture);
    for (int i = stepsDone; i < view.steps; ++i)
        e.zoom(ImageElement::ZoomInFactor);
    e.setLeft(view.left);
    e.setTop(view.top);
    e.setVisible(view.visible);
    area.setBackground(view.background);
}

QImage paint(PictureArea& area, qreal ratio)
{
    QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::green);
    area.render(&image);
    return image;
}

QString firstDifference(const QImage& kept, const QImage& fresh)
{
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            if (kept.pixel(x, y) != fresh.pixel(x, y))
                return u"pixel %1, %2: %3, afresh %4"_s.arg(x).arg(y).arg(QColor(kept.pixel(x, y)).name(),
                                                                          QColor(fresh.pixel(x, y)).name());
    return {};
}

using Change = std::function<void(View&)>;

Change moveBy(double dxPixels, double dyPixels)
{
    return [=](View& v) {
        v.left = static_cast<float>(v.left + dxPixels * TwipsPerPixel);
        v.top = static_cast<float>(v.top + dyPixels * TwipsPerPixel);
    };
}

} // namespace

void TestPictureArea::keptPaintEqualsFreshPaint_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("translucent");

    // 10 steps leave the picture smaller than the area, 40 fill it many times
    // over, 200 go past the point where the filter is done by hand.
    for (const qreal ratio : {1.0, 1.5, 2.0})
        for (const int steps : {10, 40, 200})
            QTest::addRow("%d steps, ratio %g", steps, ratio) << steps << ratio << false;
    QTest::newRow("translucent, 40 steps") << 40 << 1.0 << true;
    QTest::newRow("translucent, 10 steps, ratio 1.5") << 10 << 1.5 << true;
}

void TestPictureArea::keptPaintEqualsFreshPaint()
{
    QFETCH(int, steps);
    QFETCH(qreal, ratio);
    QFETCH(bool, translucent);

    View view;
    view.picture = noise(64, 48, translucent);
    view.steps = steps;
    view.left = -1500;
    view.top = -900;
    PressPoint press;
    PictureArea kept(AreaGeometry, Layout, press);
    apply(kept, view, 0);

    // What a student does to a shown picture, each followed by a paint: an
    // exposure, drag moves within the margin and out of it, moves that do not
    // land on whole pixels, a new background, a new picture, hiding.
    const QImage other = noise(64, 48, translucent);
    const std::pair<const char*, Change> changes[] = {
        {"first paint", [](View&) {}},
        {"repaint", [](View&) {}},
        {"drag 3, 2", moveBy(3, 2)},
        {"drag -8, 6", moveBy(-8, 6)},
        {"drag 2, -4", moveBy(2, -4)},
        {"drag out of the margin", moveBy(-260, 190)},
        {"drag back", moveBy(250, -180)},
        {"drag by a third of a pixel", moveBy(1.0 / 3, 0)},
        {"drag 4, 4", moveBy(4, 4)},
        {"new background", [](View& v) { v.background = Qt::white; }},
        {"drag -2, -2", moveBy(-2, -2)},
        {"new picture", [&other](View& v) { v.picture = other; }},
        {"one more zoom step", [](View& v) { ++v.steps; }},
        {"drag 6, 0", moveBy(6, 0)},
        {"hidden", [](View& v) { v.visible = false; }},
        {"shown again", [](View& v) { v.visible = true; }},
    };
    int stepsDone = steps;
    for (const auto& [what, change] : changes) {
        change(view);
        apply(kept, view, stepsDone);
        stepsDone = view.steps;
        PictureArea fresh(AreaGeometry, Layout, press);
        apply(fresh, view, 0);
        const QImage expected = paint(fresh, ratio);
        QVERIFY2(!(expected.pixel(expected.width() / 2, expected.height() / 2) == QColor(Qt::green).rgb()), what);
        const QString difference = firstDifference(paint(kept, ratio), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QString::fromLatin1(what) + u": "_s + difference));
    }
}

void TestPictureArea::keptPixelsStayWithinAFewViews()
{
    PressPoint press;
    PictureArea area(AreaGeometry, Layout, press);
    ImageElement& e = *area.element();
    e.setPicture(noise(64, 48, false));
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    const qsizetype view = qsizetype(area.width()) * area.height();
    qsizetype most = 0;
    qsizetype whileDragging = 0;
    for (int i = 0; i < 2000; ++i) {
        e.zoom(ImageElement::ZoomInFactor);
        area.render(&image);
        most = std::max(most, area.cachedPixelCount());
        // Now and then a drag, which keeps a margin around the view.
        if (i % 50 == 0) {
            e.setLeft(e.left() - 5 * TwipsPerPixel);
            area.render(&image);
            most = std::max(most, area.cachedPixelCount());
            whileDragging = std::max(whileDragging, area.cachedPixelCount());
        }
    }
    QVERIFY(e.width() > ImageElement::MaxExtent / 1.1F);
    QVERIFY2(most <= 6 * view, qPrintable(u"%1 pixels kept, the view has %2"_s.arg(most).arg(view)));
    // The margin is there while dragging, so that moves copy from it.
    QVERIFY2(whileDragging >= 2 * view, qPrintable(u"%1 pixels kept while dragging"_s.arg(whileDragging)));

    // A picture shown at its natural size is copied, and nothing kept for it.
    e.setStretch(false);
    e.setLeft(0);
    area.render(&image);
    QCOMPARE(area.cachedPixelCount(), 0);
}

QTEST_MAIN(TestPictureArea)
#include "tst_picturearea.moc"
