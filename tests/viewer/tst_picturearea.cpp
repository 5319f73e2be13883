#include "focusrect.h"
#include "imageelement.h"
#include "picturearea.h"
#include "picturerenderer.h"
#include "twips.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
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
    void freshPaintIsTheStatelessDrawing_data();
    void freshPaintIsTheStatelessDrawing();
    void keptPixelsStayCloseToOneView();
    void threeBytePicturePaintsAsItsFourByteCopy_data();
    void threeBytePicturePaintsAsItsFourByteCopy();
    void enlargedPaintIsTheFilteredPicture_data();
    void enlargedPaintIsTheFilteredPicture();
    void sampledPaintIsTheBilinearFilter_data();
    void sampledPaintIsTheBilinearFilter();
    void focusMarkIsTheDottedOutline_data();
    void focusMarkIsTheDottedOutline();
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
        e.zoomAt(ImageElement::ZoomInFactor, e.left(), e.top());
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
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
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
    // exposure, drag moves within the kept window, across its cells and
    // beyond it, moves that do not land on whole pixels, a new background, a
    // new picture, hiding.
    const QImage other = noise(64, 48, translucent);
    const std::pair<const char*, Change> changes[] = {
        {"first paint", [](View&) {}},
        {"repaint", [](View&) {}},
        {"drag 3, 2", moveBy(3, 2)},
        {"drag -8, 6", moveBy(-8, 6)},
        {"drag 2, -4", moveBy(2, -4)},
        {"drag across cells", moveBy(-70, 45)},
        {"drag far, part of the window kept", moveBy(-260, 190)},
        {"drag back", moveBy(250, -180)},
        {"drag beyond the window", moveBy(700, -500)},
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

void TestPictureArea::freshPaintIsTheStatelessDrawing_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QImage::Format>("format");

    // The picture copied as it is, and sampled at every kind of zoom; where a
    // device pixel is a fraction of one, the element's corner falls between
    // device pixels.
    QTest::newRow("natural size, copied") << 0 << 1.0 << QImage::Format_RGB32;
    QTest::newRow("natural size, three bytes") << 0 << 1.0 << QImage::Format_RGB888;
    QTest::newRow("natural size, ratio 1.5") << 0 << 1.5 << QImage::Format_RGB32;
    for (const qreal ratio : {1.0, 1.25, 2.0})
        for (const int steps : {10, 40, 200})
            QTest::addRow("%d steps, ratio %g", steps, ratio) << steps << ratio << QImage::Format_RGB32;
    QTest::newRow("translucent, 40 steps, ratio 1.25") << 40 << 1.25 << QImage::Format_ARGB32;
}

void TestPictureArea::freshPaintIsTheStatelessDrawing()
{
    QFETCH(int, steps);
    QFETCH(qreal, ratio);
    QFETCH(QImage::Format, format);

    // The area samples a window of whole cells around the view, the renderer
    // only the cells the view touches: the pixels must not tell them apart.
    View view;
    view.picture = noise(64, 48, format == QImage::Format_ARGB32).convertToFormat(format);
    view.steps = steps;
    view.left = steps > 0 ? -1517 : 1503;
    view.top = steps > 0 ? -905 : 911;
    view.background = Qt::darkBlue;
    PressPoint press;
    PictureArea area(AreaGeometry, Layout, press);
    apply(area, view, 0);

    QImage stateless(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    stateless.setDevicePixelRatio(ratio);
    stateless.fill(Qt::green);
    {
        QPainter p(&stateless);
        PictureRenderer::paint(p, *area.element(), area.rect(), area.background());
    }
    const QString difference = firstDifference(paint(area, ratio), stateless);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestPictureArea::keptPixelsStayCloseToOneView()
{
    PressPoint press;
    PictureArea area(AreaGeometry, Layout, press);
    ImageElement& e = *area.element();
    e.setPicture(noise(64, 48, false));
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    const qsizetype view = qsizetype(area.width()) * area.height();
    qsizetype most = 0;
    qsizetype atRest = 0;
    for (int i = 0; i < 2000; ++i) {
        e.zoomAt(ImageElement::ZoomInFactor, e.left(), e.top());
        area.render(&image);
        atRest = area.cachedPixelCount();
        most = std::max(most, atRest);
        // Now and then a drag, which slides the kept window along: it keeps
        // its size, whatever the zoom.
        if (i % 50 == 0) {
            e.setLeft(e.left() - 75 * TwipsPerPixel);
            e.setTop(e.top() + 40 * TwipsPerPixel);
            area.render(&image);
            QCOMPARE(area.cachedPixelCount(), atRest);
        }
    }
    QVERIFY(e.width() > ImageElement::MaxExtent / 1.1F);
    QVERIFY2(most <= 3 * view / 2, qPrintable(u"%1 pixels kept, the view has %2"_s.arg(most).arg(view)));

    // A picture shown at its natural size is copied, and nothing kept for it.
    e.setStretch(false);
    e.setLeft(0);
    e.setTop(0);
    area.render(&image);
    QCOMPARE(area.cachedPixelCount(), 0);
}

void TestPictureArea::threeBytePicturePaintsAsItsFourByteCopy_data()
{
    QTest::addColumn<int>("steps"); // none: the natural size
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 1.5, 2.0})
        for (const int steps : {0, 10, 40, 200})
            QTest::addRow("%d steps, ratio %g", steps, ratio) << steps << ratio;
}

void TestPictureArea::threeBytePicturePaintsAsItsFourByteCopy()
{
    QFETCH(int, steps);
    QFETCH(qreal, ratio);

    // The store may hold a photograph in three bytes a pixel; the student
    // must see exactly what the four bytes it was decoded to show.
    View four;
    four.picture = noise(64, 48, false);
    four.steps = steps;
    // At its natural size the picture is small: it lies inside the area.
    four.left = steps > 0 ? -1500 : 1500;
    four.top = steps > 0 ? -900 : 900;
    View three = four;
    three.picture = four.picture.convertToFormat(QImage::Format_RGB888);
    PressPoint press;
    PictureArea areaFour(AreaGeometry, Layout, press);
    PictureArea areaThree(AreaGeometry, Layout, press);
    const std::pair<const char*, Change> changes[] = {
        {"first paint", [](View&) {}},
        {"repaint", [](View&) {}},
        {"drag 3, 2", moveBy(3, 2)},
        {"drag across cells", moveBy(-70, 45)},
    };
    int stepsDone = 0;
    for (const auto& [what, change] : changes) {
        change(four);
        change(three);
        apply(areaFour, four, stepsDone);
        apply(areaThree, three, stepsDone);
        stepsDone = steps;
        const QString difference = firstDifference(paint(areaThree, ratio), paint(areaFour, ratio));
        QVERIFY2(difference.isEmpty(), qPrintable(QString::fromLatin1(what) + u": "_s + difference));
    }
    // At its natural size on a plain screen the four-byte picture is copied
    // as it is, and the other converted once into kept pixels.
    if (steps == 0 && ratio == 1)
        QVERIFY(areaFour.cachedPixelCount() == 0 && areaThree.cachedPixelCount() > 0);
}

void TestPictureArea::enlargedPaintIsTheFilteredPicture_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<qreal>("ratio");

    // Enlarged this far, each picture pixel covers hundreds of device pixels,
    // and the kept pixels are sampled in cells whose edges need not fall on
    // whole pixels of the area where a device pixel is a fraction of one.
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
        for (const int steps : {60, 200})
            QTest::addRow("%d steps, ratio %g", steps, ratio) << steps << ratio;
}

void TestPictureArea::enlargedPaintIsTheFilteredPicture()
{
    QFETCH(int, steps);
    QFETCH(qreal, ratio);

    // Each device pixel against the picture filtered bilinearly at its centre,
    // worked out here on its own: a cell left unpainted shows as the
    // background, a sample out of place as another colour.
    const QImage picture = noise(8, 6, false);
    PressPoint press;
    PictureArea area(AreaGeometry, Layout, press);
    ImageElement& e = *area.element();
    e.setPicture(picture);
    area.setBackground(Qt::black);
    for (int i = 0; i < steps; ++i)
        e.zoomAt(ImageElement::ZoomInFactor, e.left(), e.top());
    // A view across lines through picture pixel centres, where the filter
    // bends: 100 and 120 pixels into the area.
    const double pixelX = e.width() / picture.width();
    const double pixelY = e.height() / picture.height();
    e.setLeft(static_cast<float>(-3.5 * pixelX + 100 * TwipsPerPixel));
    e.setTop(static_cast<float>(-2.5 * pixelY + 120 * TwipsPerPixel));

    const auto check = [&](const char* what) {
        const QImage shown = paint(area, ratio);
        const double left = std::round(e.left() / TwipsPerPixel);
        const double top = std::round(e.top() / TwipsPerPixel);
        const double scaleX = e.width() / TwipsPerPixel / picture.width();
        const double scaleY = e.height() / TwipsPerPixel / picture.height();
        int worst = 0;
        QString where;
        for (int y = 0; y < shown.height(); ++y) {
            const double atY = ((y + 0.5) / ratio - top) / scaleY;
            const double v = std::clamp(atY - 0.5, 0.0, picture.height() - 1.0);
            const int y0 = std::min(static_cast<int>(v), picture.height() - 2);
            for (int x = 0; x < shown.width(); ++x) {
                const double atX = ((x + 0.5) / ratio - left) / scaleX;
                const double u = std::clamp(atX - 0.5, 0.0, picture.width() - 1.0);
                const int x0 = std::min(static_cast<int>(u), picture.width() - 2);
                const QRgb got = shown.pixel(x, y);
                // Pixels the element's edge runs through are left out.
                const double edge = 1 / std::min(scaleX, scaleY);
                if (atX < edge || atY < edge || atX > picture.width() - edge || atY > picture.height() - edge) {
                    if ((atX < -edge || atY < -edge || atX > picture.width() + edge || atY > picture.height() + edge)
                        && got != qRgb(0, 0, 0)) {
                        worst = 255;
                        where = u"%1: device pixel %2, %3 outside the picture"_s.arg(QString::fromLatin1(what))
                                    .arg(x)
                                    .arg(y);
                    }
                    continue;
                }
                using Channel = int (*)(QRgb);
                for (const Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)}) {
                    const double fx = u - x0;
                    const double fy = v - y0;
                    const double expected = (channel(picture.pixel(x0, y0)) * (1 - fx)
                                             + channel(picture.pixel(x0 + 1, y0)) * fx)
                            * (1 - fy)
                        + (channel(picture.pixel(x0, y0 + 1)) * (1 - fx) + channel(picture.pixel(x0 + 1, y0 + 1)) * fx)
                            * fy;
                    const int off = static_cast<int>(std::abs(channel(got) - expected) + 0.5);
                    if (off > worst) {
                        worst = off;
                        where = u"%1: device pixel %2, %3 is %4"_s.arg(QString::fromLatin1(what)).arg(x).arg(y).arg(
                            QColor(got).name());
                    }
                }
            }
        }
        // The samples are whole 8-bit colours and the painter's own bilinear
        // steps between them round too.
        QVERIFY2(worst <= 3, qPrintable(where + u", off by %1"_s.arg(worst)));
    };
    check("first paint");
    if (QTest::currentTestFailed())
        return;
    // Drag moves, copied from the kept margin where they come to whole
    // device pixels.
    e.setLeft(static_cast<float>(e.left() - 4 * TwipsPerPixel));
    check("dragged 4, 0");
    if (QTest::currentTestFailed())
        return;
    e.setTop(static_cast<float>(e.top() + 6 * TwipsPerPixel));
    check("dragged 0, 6");
}

void TestPictureArea::sampledPaintIsTheBilinearFilter_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("translucent");

    // Shrunk by two to four (where the painter's own filter weighed in
    // sixteenths), shrunk a little, enlarged a little, as far as the zoom
    // steps a student takes, and far beyond; at 1.25 and 1.5 the element's
    // corner falls between device pixels.
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
        for (const int steps : {-12, -8, -1, 1, 7, 20, 45, 200})
            QTest::addRow("%d steps, ratio %g", steps, ratio) << steps << ratio << false;
    QTest::newRow("translucent, 7 steps, ratio 1.5") << 7 << 1.5 << true;
    QTest::newRow("translucent, -8 steps") << -8 << 1.0 << true;
}

void TestPictureArea::sampledPaintIsTheBilinearFilter()
{
    QFETCH(int, steps);
    QFETCH(qreal, ratio);
    QFETCH(bool, translucent);

    // Each device pixel against the picture filtered bilinearly at its
    // centre, worked out here on its own in double: within 1/255 on every
    // channel. A translucent picture is filtered premultiplied and then laid
    // over the background, which rounds once more.
    const QImage picture = noise(64, 48, translucent);
    const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QColor background(30, 60, 90);
    PressPoint press;
    PictureArea area(AreaGeometry, Layout, press);
    ImageElement& e = *area.element();
    e.setPicture(picture);
    area.setBackground(background);
    for (int i = 0; i < std::abs(steps); ++i)
        e.zoomAt(steps > 0 ? ImageElement::ZoomInFactor : ImageElement::ZoomOutFactor, e.left(), e.top());
    // Picture pixel 5.5, 4.5 at 101, 77 pixels into the area: the view holds
    // the picture's edges where it is small, and lines through pixel centres
    // where it is large.
    e.setLeft(static_cast<float>(-5.5 * e.width() / picture.width() + 101 * TwipsPerPixel));
    e.setTop(static_cast<float>(-4.5 * e.height() / picture.height() + 77 * TwipsPerPixel));
    const double tolerance = translucent ? 2 : 1;

    const auto check = [&](const char* what) {
        const QImage shown = paint(area, ratio);
        const double left = std::round(e.left() / TwipsPerPixel);
        const double top = std::round(e.top() / TwipsPerPixel);
        const double scaleX = e.width() / TwipsPerPixel / picture.width();
        const double scaleY = e.height() / TwipsPerPixel / picture.height();
        const double edge = 1 / std::min(scaleX, scaleY);
        double worst = 0;
        QString where;
        int inside = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const double atY = ((y + 0.5) / ratio - top) / scaleY;
            const double v = std::clamp(atY - 0.5, 0.0, picture.height() - 1.0);
            const int y0 = std::min(static_cast<int>(v), picture.height() - 2);
            for (int x = 0; x < shown.width(); ++x) {
                const double atX = ((x + 0.5) / ratio - left) / scaleX;
                const double u = std::clamp(atX - 0.5, 0.0, picture.width() - 1.0);
                const int x0 = std::min(static_cast<int>(u), picture.width() - 2);
                const QRgb got = shown.pixel(x, y);
                // Pixels the element's edge runs through are left out; beyond
                // it lies the background.
                if (atX < edge || atY < edge || atX > picture.width() - edge || atY > picture.height() - edge) {
                    if ((atX < -edge || atY < -edge || atX > picture.width() + edge || atY > picture.height() + edge)
                        && got != background.rgb()) {
                        worst = 255;
                        where = u"%1: device pixel %2, %3 outside the picture"_s.arg(QString::fromLatin1(what))
                                    .arg(x)
                                    .arg(y);
                    }
                    continue;
                }
                ++inside;
                const double fx = u - x0;
                const double fy = v - y0;
                using Channel = int (*)(QRgb);
                const auto filtered = [&](Channel channel) {
                    const auto at = [&](int i, int j) { return double(channel(premultiplied.pixel(i, j))); };
                    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy)
                        + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
                };
                const double alpha = filtered(qAlpha) / 255;
                for (const Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)}) {
                    const double expected = filtered(channel) + channel(background.rgb()) * (1 - alpha);
                    const double off = std::abs(channel(got) - expected);
                    if (off > worst) {
                        worst = off;
                        where = u"%1: device pixel %2, %3 is %4"_s.arg(QString::fromLatin1(what)).arg(x).arg(y).arg(
                            QColor(got).name());
                    }
                }
            }
        }
        QVERIFY2(inside > 100, qPrintable(u"%1 device pixels checked"_s.arg(inside)));
        QVERIFY2(worst <= tolerance, qPrintable(where + u", off by %1"_s.arg(worst)));
    };
    check("first paint");
    if (QTest::currentTestFailed())
        return;
    // Drag moves: the margin sampled after the view, then the window slid.
    e.setLeft(static_cast<float>(e.left() - 4 * TwipsPerPixel));
    check("dragged 4, 0");
    if (QTest::currentTestFailed())
        return;
    e.setTop(static_cast<float>(e.top() + 70 * TwipsPerPixel));
    check("dragged 0, 70");
}

void TestPictureArea::focusMarkIsTheDottedOutline_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("offset");

    // Over a picture, on a light and on a dark face; the picture area's own
    // outline, a button's, and the thinnest there are; drawn where the
    // painter is moved, as inside a parent.
    const QRect areaMark = QRect(0, 0, 401, 337).adjusted(2, 2, -3, -3);
    const std::pair<const char*, QColor> faces[] = {
        {"over a picture", QColor()}, {"light face", QColor(0x80, 0x80, 0xff)}, {"dark face", QColor(0, 0, 0x80)}};
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
        for (const auto& [name, face] : faces) {
            QTest::addRow("%s, area, ratio %g", name, ratio) << ratio << face << areaMark << QPoint();
            QTest::addRow("%s, button, moved, ratio %g", name, ratio)
                << ratio << face << QRect(3, 3, 27, 11) << QPoint(17, 9);
        }
    for (const qreal ratio : {1.0, 2.0})
        for (const QRect& r : {QRect(5, 5, 1, 1), QRect(5, 5, 1, 6), QRect(5, 5, 7, 1), QRect(5, 5, 2, 2),
                               QRect(5, 5, 2, 5), QRect(5, 5, 6, 2)})
            QTest::addRow("%dx%d, ratio %g", r.width(), r.height(), ratio) << ratio << QColor() << r << QPoint();
}

void TestPictureArea::focusMarkIsTheDottedOutline()
{
    QFETCH(qreal, ratio);
    QFETCH(QColor, face);
    QFETCH(QRect, rect);
    QFETCH(QPoint, offset);

    // Pixel for pixel what the points of the pen draw, as the mark has always
    // been drawn, over pixels unlike each other.
    const QImage under = noise(int(420 * ratio), int(360 * ratio), false).convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    const auto drawn = [&](const std::function<void(QPainter&)>& mark) {
        QImage image = under;
        image.setDevicePixelRatio(ratio);
        QPainter p(&image);
        p.translate(offset);
        mark(p);
        return image;
    };
    const QImage expected = drawn([&](QPainter& p) { drawFocusRectByPoints(p, rect, face); });
    const QImage got = drawn([&](QPainter& p) { drawFocusRect(p, rect, face); });
    QVERIFY(expected != under);
    const QString difference = firstDifference(got, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(TestPictureArea)
#include "tst_picturearea.moc"
