#include "closingpictures.h"

#include "noise.h"
#include "raster.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double TwoPi = 2.0 * M_PI;

QPainterPath smoothClosed(const std::vector<QPointF> &points)
{
    QPainterPath path;
    const std::size_t n = points.size();
    auto mid = [](QPointF a, QPointF b) { return (a + b) / 2.0; };
    path.moveTo(mid(points[n - 1], points[0]));
    for (std::size_t i = 0; i < n; ++i)
        path.quadTo(points[i], mid(points[i], points[(i + 1) % n]));
    path.closeSubpath();
    return path;
}

// A matte tissue surface at canvas resolution: two tones mixed by soft noise
// of the given cell size, with a fine grain so it never reads as a flat fill.
QImage tissueTexture(const Noise &noise, QSize size, QColor light, QColor dark, double cell, double offset)
{
    QImage texture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(texture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double t = std::clamp(0.5 + 0.6 * noise.fbm(x / cell + offset, y / cell, 4), 0.0, 1.0);
            const double grain = 1.0 + 0.07 * noise.gradient(x / 2.5 + offset * 7.0, y / 2.5);
            const auto channel = [&](int a, int b) { return std::clamp(static_cast<int>(std::lround((b + (a - b) * t) * grain)), 0, 255); };
            line[x] = qRgb(channel(light.red(), dark.red()), channel(light.green(), dark.green()), channel(light.blue(), dark.blue()));
        }
    }
    return texture;
}

// A blurred shadow of a shape, cast on whatever lies under it.
void softShadow(QPainter &p, const QPainterPath &shape, QPointF offset, double blur, int alpha)
{
    const QTransform world = p.worldTransform();
    QImage layer(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter shadow(&layer);
    shadow.setRenderHint(QPainter::Antialiasing, true);
    shadow.setTransform(world);
    shadow.fillPath(shape.translated(offset), QColor(0, 0, 0, alpha));
    shadow.end();
    Raster::gaussianBlur(layer, blur * std::hypot(world.m11(), world.m12()));
    p.save();
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();
}

} // namespace

ClosingPictures::ClosingPictures(std::uint32_t seed, const QImage &tissue)
    : m_rng(seed)
    , m_tissue(tissue)
{
}

QPainterPath ClosingPictures::wobblyBlob(QPointF centre, double rx, double ry, double irregularity, int points)
{
    std::vector<QPointF> outline;
    const double phase = m_rng.uniform(0.0, TwoPi);
    for (int k = 0; k < points; ++k) {
        const double a = phase + TwoPi * k / points;
        const double f = 1.0 + m_rng.uniform(-irregularity, irregularity);
        outline.push_back(centre + QPointF(std::cos(a) * rx * f, std::sin(a) * ry * f));
    }
    return smoothClosed(outline);
}

QImage ClosingPictures::finish(const QImage &canvas)
{
    QImage image = Raster::downsample(canvas, Scale);
    Raster::addGrain(image, m_rng, 1.2, 0.6);
    return image;
}

QImage ClosingPictures::glassSlide()
{
    QImage canvas(100 * Scale, 75 * Scale, QImage::Format_RGB32);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(Scale, Scale);

    QLinearGradient desk(0, 0, 100, 75);
    desk.setColorAt(0.0, QColor(58, 76, 104));
    desk.setColorAt(1.0, QColor(22, 30, 46));
    p.fillRect(QRectF(0, 0, 100, 75), desk);

    p.translate(50, 38);
    p.rotate(-9);
    const QRectF slide(-46, -15, 92, 30);
    // Shadow, glass, ground edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(slide.translated(1.6, 2.2), 1.2, 1.2);
    p.setBrush(QColor(206, 220, 226));
    p.setPen(QPen(QColor(240, 248, 250), 0.6));
    p.drawRoundedRect(slide, 1.2, 1.2);

    // Frosted label written in pencil.
    const QRectF label(-44, -13, 24, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(246, 244, 236));
    p.drawRect(label);
    p.setPen(QPen(QColor(70, 70, 80), 0.7));
    for (int row = 0; row < 4; ++row) {
        QPainterPath scribble(QPointF(label.left() + 2.5, label.top() + 5 + row * 5.2));
        double x = label.left() + 2.5;
        const double end = label.right() - 2.5 - m_rng.uniform(0, 8);
        while (x < end) {
            x += m_rng.uniform(1.2, 2.4);
            scribble.lineTo(x, label.top() + 5 + row * 5.2 + m_rng.uniform(-1.1, 1.1));
        }
        p.drawPath(scribble);
    }

    // Coverslip and the stained section under it.
    const QRectF cover(-17, -13.5, 60, 27);
    p.setPen(QPen(QColor(236, 244, 246, 200), 0.4));
    p.setBrush(QColor(214, 228, 234));
    p.drawRect(cover);
    const QPainterPath section = wobblyBlob(QPointF(13, 0), 22, 9.5, 0.18, 11);
    p.save();
    p.setClipPath(section);
    p.drawImage(section.boundingRect(), m_tissue);
    p.fillPath(section, QColor(200, 90, 160, 70));
    p.restore();
    p.setPen(QPen(QColor(150, 70, 130, 160), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(section);

    // Reflection across the glass.
    QLinearGradient shine(-40, -15, -10, 15);
    shine.setColorAt(0.0, QColor(255, 255, 255, 0));
    shine.setColorAt(0.5, QColor(255, 255, 255, 90));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRect(slide);
    p.end();
    return finish(canvas);
}

QImage ClosingPictures::microscopeField()
{
    QImage canvas(100 * Scale, 75 * Scale, QImage::Format_RGB32);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(Scale, Scale);
    p.fillRect(QRectF(0, 0, 100, 75), QColor(8, 8, 10));

    const QPointF centre(50, 37.5);
    const double radius = 34.0;
    QPainterPath field;
    field.addEllipse(centre, radius, radius);
    p.save();
    p.setClipPath(field);
    // A part of the field, enlarged a little, as seen through the eyepiece.
    const QRectF source(m_tissue.width() * 0.18, m_tissue.height() * 0.1, m_tissue.width() * 0.62, m_tissue.height() * 0.8);
    p.drawImage(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), m_tissue, source);
    QRadialGradient edge(centre, radius);
    edge.setColorAt(0.0, QColor(0, 0, 0, 0));
    edge.setColorAt(0.78, QColor(0, 0, 0, 0));
    edge.setColorAt(1.0, QColor(0, 0, 0, 170));
    p.fillRect(QRectF(0, 0, 100, 75), edge);
    p.restore();
    p.setPen(QPen(QColor(40, 40, 44), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    p.end();
    return finish(canvas);
}

QImage ClosingPictures::organOnTray()
{
    QImage canvas(100 * Scale, 75 * Scale, QImage::Format_RGB32);
    const Noise noise(m_rng);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(Scale, Scale);

    QLinearGradient bench(0, 0, 0, 75);
    bench.setColorAt(0.0, QColor(70, 72, 78));
    bench.setColorAt(1.0, QColor(36, 37, 40));
    p.fillRect(QRectF(0, 0, 100, 75), bench);

    // Steel dissecting tray with a raised rim.
    const QRectF tray(6, 9, 88, 58);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(tray.translated(1.5, 2.0), 6, 6);
    QLinearGradient rim(tray.topLeft(), tray.bottomRight());
    rim.setColorAt(0.0, QColor(226, 228, 230));
    rim.setColorAt(0.5, QColor(160, 164, 168));
    rim.setColorAt(1.0, QColor(110, 114, 118));
    p.setBrush(rim);
    p.drawRoundedRect(tray, 6, 6);
    QLinearGradient floor(tray.topLeft(), tray.bottomRight());
    floor.setColorAt(0.0, QColor(172, 176, 180));
    floor.setColorAt(0.6, QColor(196, 200, 204));
    floor.setColorAt(1.0, QColor(150, 154, 158));
    p.setBrush(floor);
    p.drawRoundedRect(tray.adjusted(3.5, 3.5, -3.5, -3.5), 4, 4);

    // A kidney seen from the front: the convex lateral border below, the
    // hilum in the concave medial border above, the lower pole on the left.
    // The jar picture covers the lower right of this one on the closing
    // screen, so the hilum, the vessels and the ureter keep to the upper left.
    const QPointF centre(50, 40);
    std::vector<QPointF> outline;
    const int points = 40;
    QTransform tilt;
    tilt.translate(centre.x(), centre.y());
    tilt.rotate(6);
    for (int k = 0; k < points; ++k) {
        const double a = TwoPi * k / points;
        double y = std::sin(a) * 17.0 * (1.0 + 0.07 * std::cos(a));
        const double fromHilum = std::remainder(a + M_PI / 2, TwoPi);
        y += 11.5 * std::exp(-fromHilum * fromHilum / (2 * 0.3 * 0.3));
        outline.push_back(tilt.map(QPointF(std::cos(a) * 29.5, y)));
    }
    const QPainterPath kidney = smoothClosed(outline);
    const QPointF hilum = tilt.map(QPointF(0.5, -5.0));

    // The ureter leaves the hilum, where the pelvis narrows into it, and runs
    // off medially and down, towards the lower pole's end, clear of the kidney.
    QPainterPath ureter(hilum + QPointF(-4.8, -1.0));
    ureter.cubicTo(hilum + QPointF(-6.5, -7.0), hilum + QPointF(-10, -15.0), hilum + QPointF(-17, -16.5));
    ureter.cubicTo(hilum + QPointF(-26, -17.5), hilum + QPointF(-33, -15.5), hilum + QPointF(-38, -11.0));

    softShadow(p, kidney.united(QPainterPathStroker(QPen(Qt::black, 3.0)).createStroke(ureter)), QPointF(1.4, 1.8), 1.4, 120);

    // Matte, brownish red parenchyma under its thin capsule, lit from the top left.
    QBrush surface(tissueTexture(noise, canvas.size(), QColor(146, 72, 60), QColor(98, 44, 40), 9.0 * Scale, 3.0));
    surface.setTransform(p.worldTransform().inverted());
    p.setPen(Qt::NoPen);
    p.setBrush(surface);
    p.drawPath(kidney);
    p.save();
    p.setClipPath(kidney);
    QRadialGradient volume(centre + QPointF(-9, -8), 36);
    volume.setColorAt(0.0, QColor(255, 236, 226, 34));
    volume.setColorAt(0.45, QColor(0, 0, 0, 0));
    volume.setColorAt(1.0, QColor(20, 0, 0, 130));
    p.fillPath(kidney, volume);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 8, 8, 60), 3.0));
    p.drawPath(kidney);
    // Fine stellate venules under the capsule.
    p.setPen(QPen(QColor(92, 30, 36, 90), 0.35, Qt::SolidLine, Qt::RoundCap));
    for (int star = 0; star < 5; ++star) {
        const QPointF at = tilt.map(QPointF(m_rng.uniform(-20, 20), m_rng.uniform(-2, 10)));
        for (int arm = 0; arm < 4; ++arm) {
            const double a = m_rng.uniform(0.0, TwoPi);
            const double len = m_rng.uniform(1.2, 2.6);
            p.drawLine(at, at + QPointF(std::cos(a) * len, std::sin(a) * len));
        }
    }
    // The capsule shows only as a faint pale film at the edge.
    p.setPen(QPen(QColor(236, 214, 206, 70), 1.3));
    p.drawPath(kidney);
    p.restore();
    p.setPen(QPen(QColor(236, 220, 212, 60), 0.35));
    p.setBrush(Qt::NoBrush);
    p.drawPath(kidney);

    // The hilum: sinus fat, the pelvis narrowing into the ureter, the renal
    // artery and, in front of it, the wider renal vein, both cut short.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(204, 172, 98));
    p.drawEllipse(hilum + QPointF(0.5, 0.8), 6.5, 2.8);
    for (int lobule = 0; lobule < 9; ++lobule) {
        const QPointF at = hilum + QPointF(m_rng.uniform(-5.5, 5.5), m_rng.uniform(-1.2, 2.4));
        p.setBrush(QColor(220 + m_rng.below(16), 188 + m_rng.below(16), 104 + m_rng.below(20)));
        p.drawEllipse(at, 1.1, 0.9);
    }
    // The pelvis: a pale funnel in the sinus that narrows into the ureter.
    QPainterPath pelvis(hilum + QPointF(-5.5, 2.0));
    pelvis.cubicTo(hilum + QPointF(-3.5, 3.2), hilum + QPointF(1.5, 3.0), hilum + QPointF(2.0, 1.4));
    pelvis.cubicTo(hilum + QPointF(1.8, -0.6), hilum + QPointF(-2.6, -0.8), hilum + QPointF(-3.8, -1.6));
    pelvis.lineTo(hilum + QPointF(-5.6, -1.6));
    pelvis.cubicTo(hilum + QPointF(-6.0, -0.6), hilum + QPointF(-6.0, 0.6), hilum + QPointF(-5.5, 2.0));
    p.setPen(QPen(QColor(168, 140, 114), 0.4));
    p.setBrush(QColor(226, 208, 184));
    p.drawPath(pelvis);
    p.setPen(QPen(QColor(150, 122, 98), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ureter);
    p.setPen(QPen(QColor(222, 198, 164), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(ureter);
    p.setPen(QPen(QColor(240, 226, 204, 150), 0.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(ureter.translated(-0.35, -0.45));
    // Redraw the pelvis's mouth over the ureter's start, so the two are one tube.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 204, 176));
    p.drawEllipse(hilum + QPointF(-4.8, -0.9), 1.2, 1.0);
    const QPointF ureterEnd = ureter.pointAtPercent(1.0);
    p.setPen(QPen(QColor(150, 122, 98), 0.4));
    p.setBrush(QColor(206, 180, 146));
    p.drawEllipse(ureterEnd, 1.5, 0.9);
    p.setBrush(QColor(120, 80, 70));
    p.drawEllipse(ureterEnd, 0.5, 0.3);

    const auto vessel = [&p](const QPainterPath &path, double width, QColor wall, QColor lumen, double lumenWidth) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(wall.darker(150), width + 0.7, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(path);
        p.setPen(QPen(wall, width, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(path);
        p.setPen(QPen(wall.lighter(125), width * 0.25, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(path.translated(-width * 0.18, -width * 0.12));
        const QPointF end = path.pointAtPercent(1.0);
        p.setPen(QPen(wall.darker(140), 0.35));
        p.setBrush(wall.lighter(110));
        p.drawEllipse(end, width * 0.55, width * 0.34);
        p.setPen(Qt::NoPen);
        p.setBrush(lumen);
        p.drawEllipse(end, lumenWidth * 0.5, lumenWidth * 0.24);
    };
    QPainterPath artery(hilum + QPointF(1.2, -0.4));
    artery.cubicTo(hilum + QPointF(1.5, -4), hilum + QPointF(6.0, -6), hilum + QPointF(7.5, -11.0));
    vessel(artery, 2.4, QColor(214, 168, 156), QColor(110, 36, 36), 1.0);
    QPainterPath vein(hilum + QPointF(-1.5, -0.2));
    vein.cubicTo(hilum + QPointF(-1.8, -5), hilum + QPointF(-2.5, -8), hilum + QPointF(-2.0, -12.0));
    vessel(vein, 4.2, QColor(110, 66, 90), QColor(46, 20, 32), 3.4);
    p.end();
    return finish(canvas);
}

void ClosingPictures::drawHeart(QPainter &p)
{
    // Local units: the heart is about 46 wide, y grows downwards, the viewer's
    // right is the heart's left.
    const Noise noise(m_rng);
    const QSize canvas(p.device()->width(), p.device()->height());

    const auto tube = [&p](const QPainterPath &path, double width, QColor wall) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(wall.darker(155), width + 0.9, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(path);
        p.setPen(QPen(wall, width, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(path);
        p.setPen(QPen(wall.lighter(118), width * 0.3, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(path.translated(-width * 0.2, -width * 0.05));
    };
    const auto cutEnd = [&p](QPointF at, double rx, double ry, QColor wall, QColor lumen) {
        p.setPen(QPen(wall.darker(150), 0.4));
        p.setBrush(wall.lighter(108));
        p.drawEllipse(at, rx, ry);
        p.setPen(Qt::NoPen);
        p.setBrush(lumen);
        p.drawEllipse(at, rx * 0.62, ry * 0.5);
    };

    const QColor aortaWall(214, 198, 176);
    const QColor pulmonaryWall(206, 178, 164);
    const QColor venaWall(118, 88, 104);

    // Behind the heart: the superior vena cava on the right side (viewer's
    // left) and the aortic arch with its three branches, descending behind.
    QPainterPath cava(QPointF(-14.5, -14));
    cava.lineTo(-15.5, -31);
    tube(cava, 6.0, venaWall);
    cutEnd(QPointF(-15.5, -31), 3.1, 1.4, venaWall, QColor(50, 30, 40));

    QPainterPath arch(QPointF(-3.5, -13));
    arch.cubicTo(-5.5, -22, -6.5, -30, -2.0, -33.5);
    arch.cubicTo(3.0, -37.5, 11.0, -35.5, 13.5, -29.0);
    arch.cubicTo(15.0, -25.0, 15.0, -22.0, 14.5, -18.0);
    for (const auto &[x, width] : {std::pair{-1.0, 2.8}, std::pair{3.6, 2.2}, std::pair{8.0, 2.2}}) {
        const double top = x < 0 ? -34.2 : (x < 5 ? -36.0 : -35.0);
        QPainterPath branch(QPointF(x, top + 2.0));
        branch.lineTo(x - 0.4, top - 3.4);
        tube(branch, width, aortaWall);
        cutEnd(QPointF(x - 0.4, top - 3.4), width * 0.56, width * 0.3, aortaWall, QColor(96, 60, 52));
    }
    tube(arch, 7.0, aortaWall);

    // Left auricle, peeping out beside the pulmonary trunk.
    QPainterPath leftAuricle;
    leftAuricle.moveTo(11.5, -10.5);
    leftAuricle.cubicTo(12.0, -16.5, 17.0, -19.0, 21.0, -15.5);
    leftAuricle.cubicTo(22.5, -13.5, 20.5, -12.0, 21.5, -10.0);
    leftAuricle.cubicTo(19.0, -8.0, 14.0, -8.0, 11.5, -10.5);
    p.setPen(QPen(QColor(70, 34, 32), 0.4));
    p.setBrush(QColor(112, 56, 50));
    p.drawPath(leftAuricle);

    // The heart itself: an asymmetric cone with a broad base above, the right
    // atrium forming the right border, a long acute inferior margin and the
    // apex below on the left.
    const QPainterPath body = smoothClosed({
        QPointF(-12.5, -17.5), QPointF(-21.5, -9.0), QPointF(-21.0, 4.0), QPointF(-17.0, 12.5),
        QPointF(-5.0, 17.5), QPointF(8.0, 21.0), QPointF(21.5, 29.0), QPointF(25.0, 13.5),
        QPointF(23.5, 0.0), QPointF(18.5, -11.0), QPointF(8.0, -15.5), QPointF(-3.0, -16.5),
    });
    softShadow(p, body, QPointF(1.6, 1.2), 1.6, 70);
    QBrush muscle(tissueTexture(noise, canvas, QColor(156, 88, 72), QColor(104, 54, 46), 7.0 * Scale, 11.0));
    muscle.setTransform(p.worldTransform().inverted());
    p.setPen(Qt::NoPen);
    p.setBrush(muscle);
    p.drawPath(body);

    p.save();
    p.setClipPath(body);
    // The right atrium, thin-walled and darker, lies right of the coronary groove.
    QPainterPath coronary(QPointF(-7.0, -16.0));
    coronary.cubicTo(-11.0, -8.0, -13.5, 4.0, -18.0, 12.5);
    QPainterPath atrium(QPointF(-30, -20));
    atrium.lineTo(-7.0, -20);
    atrium.lineTo(-7.0, -16.0);
    atrium.cubicTo(-11.0, -8.0, -13.5, 4.0, -18.0, 12.5);
    atrium.lineTo(-30, 14);
    atrium.closeSubpath();
    p.fillPath(atrium, QColor(70, 30, 46, 70));

    // Epicardial fat: a band in the coronary groove, a broad oblique band in
    // the anterior interventricular groove running down to the inferior
    // margin just short of the apex, and some along the acute margin.
    QPainterPath interventricular(QPointF(7.5, -15.0));
    interventricular.cubicTo(7.0, -4.0, 11.0, 8.0, 13.0, 23.0);
    QPainterPath acute(QPointF(-17.5, 11.5));
    acute.cubicTo(-9.0, 16.0, -1.0, 17.5, 6.0, 19.0);
    const QColor fat(226, 194, 106);
    const auto fatBand = [&](const QPainterPath &groove, double width, int lobules) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(fat.red(), fat.green(), fat.blue(), 235), width, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(groove);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < lobules; ++i) {
            const double t = m_rng.uniform(0.0, 1.0);
            const double angle = groove.angleAtPercent(t) * M_PI / 180.0;
            const QPointF across(std::sin(angle), std::cos(angle));
            const QPointF at = groove.pointAtPercent(t) + across * m_rng.uniform(-0.5, 0.5) * width * 1.1;
            const int shade = m_rng.below(26);
            p.setBrush(QColor(214 + shade, 180 + shade, 92 + shade));
            const double r = m_rng.uniform(0.6, 1.2) * width * 0.32;
            p.drawEllipse(at, r, r * 0.85);
        }
    };
    fatBand(coronary, 2.6, 16);
    fatBand(acute, 2.6, 16);
    fatBand(interventricular, 5.0, 40);
    // The anterior descending artery, half buried in the fat.
    p.setPen(QPen(QColor(150, 78, 62, 170), 0.7, Qt::DashLine, Qt::RoundCap));
    p.drawPath(interventricular.translated(0.2, 0.0));
    p.setPen(QPen(QColor(150, 78, 62, 140), 0.6, Qt::DashDotLine, Qt::RoundCap));
    p.drawPath(coronary.translated(0.3, 0.2));

    // Volume, lit from the top left; the left ventricle turns away into shadow.
    QRadialGradient volume(QPointF(-7, -6), 36);
    volume.setColorAt(0.0, QColor(255, 236, 220, 46));
    volume.setColorAt(0.45, QColor(0, 0, 0, 0));
    volume.setColorAt(1.0, QColor(24, 4, 4, 150));
    p.fillPath(body, volume);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 6, 6, 70), 3.0));
    p.drawPath(body);
    // The smooth epicardium gives a soft sheen, no sparkle.
    p.setPen(Qt::NoPen);
    QRadialGradient sheen(QPointF(-6, -4), 9);
    sheen.setColorAt(0.0, QColor(255, 246, 236, 50));
    sheen.setColorAt(1.0, QColor(255, 246, 236, 0));
    p.fillPath(body, sheen);
    p.restore();
    p.setPen(QPen(QColor(60, 26, 24, 140), 0.45));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // In front: the pulmonary trunk rising from the right ventricle into the
    // concavity of the arch, and the right auricle over the root of the aorta.
    QPainterPath trunk(QPointF(4.0, -12.0));
    trunk.cubicTo(4.5, -18.0, 6.0, -23.0, 8.5, -27.0);
    tube(trunk, 6.6, pulmonaryWall);
    cutEnd(QPointF(8.5, -27.0), 3.5, 1.6, pulmonaryWall, QColor(92, 52, 50));

    QPainterPath rightAuricle;
    rightAuricle.moveTo(-13.0, -16.0);
    rightAuricle.cubicTo(-11.0, -21.5, -5.0, -22.5, -1.5, -19.0);
    rightAuricle.cubicTo(-2.5, -17.0, -0.5, -15.5, -1.5, -13.5);
    rightAuricle.cubicTo(-5.0, -12.0, -9.0, -12.5, -13.0, -16.0);
    p.setPen(QPen(QColor(66, 30, 34), 0.4));
    QLinearGradient auricleShade(QPointF(-12, -21), QPointF(-3, -13));
    auricleShade.setColorAt(0.0, QColor(132, 66, 62));
    auricleShade.setColorAt(1.0, QColor(96, 46, 48));
    p.setBrush(auricleShade);
    p.drawPath(rightAuricle);

    // The thread it hangs by, up to the lid.
    p.setPen(QPen(QColor(240, 240, 236), 0.5));
    p.drawLine(QPointF(5.0, -36.5), QPointF(5.0, -44.0));
}

QImage ClosingPictures::specimenJar()
{
    QImage canvas(100 * Scale, 133 * Scale, QImage::Format_RGB32);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(Scale, Scale);

    QLinearGradient wall(0, 0, 100, 133);
    wall.setColorAt(0.0, QColor(196, 198, 200));
    wall.setColorAt(1.0, QColor(120, 122, 126));
    p.fillRect(QRectF(0, 0, 100, 133), wall);
    p.fillRect(QRectF(0, 116, 100, 17), QColor(92, 88, 84));

    const QRectF jar(16, 22, 68, 102);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(jar.translated(4, 3), 8, 8);

    // Formalin, faintly yellow, and the glass around it.
    p.setBrush(QColor(216, 206, 160));
    p.drawRoundedRect(jar.adjusted(1.5, 8, -1.5, -1.5), 7, 7);
    p.setBrush(QColor(200, 214, 214, 90));
    p.drawRoundedRect(jar.adjusted(0, 0, 0, 0), 8, 8);
    p.fillRect(QRectF(jar.left() + 1.5, jar.top() + 8, jar.width() - 3, 1.2), QColor(240, 236, 210));

    // The organ: a heart seen from the front, hanging in the fluid by a thread
    // through the aortic arch. Its apex points to its own left, which is the
    // viewer's right. The window shows this picture squeezed to three fifths
    // of its height, so the heart is drawn stretched upright by as much as it
    // still bears at full size, and its landmarks are broad and oblique
    // rather than thin and level, so that none of them vanishes when squeezed.
    p.save();
    p.translate(49, 74);
    p.scale(0.78, 0.78 * 1.4);
    drawHeart(p);
    p.restore();

    // Label on the glass.
    p.setPen(QPen(QColor(90, 90, 90), 0.4));
    p.setBrush(QColor(244, 240, 226));
    const QRectF label(30, 104, 40, 13);
    p.drawRect(label);
    p.setPen(QPen(QColor(40, 40, 60), 0.8));
    for (int row = 0; row < 3; ++row) {
        const double y = label.top() + 4 + row * 4.2;
        p.drawLine(QPointF(label.left() + 4, y), QPointF(label.right() - 4 - m_rng.uniform(0, 14), y));
    }

    // Glass highlights and the dark right-hand edge.
    p.setPen(Qt::NoPen);
    QLinearGradient glare(jar.left(), 0, jar.right(), 0);
    glare.setColorAt(0.0, QColor(255, 255, 255, 40));
    glare.setColorAt(0.12, QColor(255, 255, 255, 170));
    glare.setColorAt(0.22, QColor(255, 255, 255, 10));
    glare.setColorAt(0.85, QColor(0, 0, 0, 0));
    glare.setColorAt(1.0, QColor(0, 0, 0, 80));
    p.setBrush(glare);
    p.drawRoundedRect(jar, 8, 8);

    // Black screw lid.
    const QRectF lid(13, 10, 74, 15);
    QLinearGradient lidShade(lid.left(), 0, lid.right(), 0);
    lidShade.setColorAt(0.0, QColor(40, 40, 44));
    lidShade.setColorAt(0.25, QColor(110, 110, 116));
    lidShade.setColorAt(0.5, QColor(34, 34, 38));
    lidShade.setColorAt(1.0, QColor(14, 14, 16));
    p.setBrush(lidShade);
    p.drawRoundedRect(lid, 2.5, 2.5);
    p.setPen(QPen(QColor(0, 0, 0, 120), 0.5));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(lid.left() + 1, lid.top() + i * 3.6), QPointF(lid.right() - 1, lid.top() + i * 3.6));
    p.end();
    return finish(canvas);
}
