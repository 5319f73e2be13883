#include "closingpictures.h"

#include "raster.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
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

    // A kidney: bean-shaped, dark red-brown, with its hilum and ureter.
    QPainterPath kidney;
    kidney.moveTo(34, 22);
    kidney.cubicTo(50, 10, 78, 14, 80, 36);
    kidney.cubicTo(82, 56, 56, 64, 38, 56);
    kidney.cubicTo(29, 52, 29, 45, 36, 42);
    kidney.cubicTo(40, 40, 40, 34, 36, 32);
    kidney.cubicTo(28, 30, 26, 26, 34, 22);
    kidney.closeSubpath();
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawPath(kidney.translated(1.6, 2.0));
    QRadialGradient body(QPointF(56, 28), 36);
    body.setColorAt(0.0, QColor(150, 64, 56));
    body.setColorAt(0.6, QColor(112, 40, 38));
    body.setColorAt(1.0, QColor(70, 22, 24));
    p.setBrush(body);
    p.drawPath(kidney);
    p.setPen(QPen(QColor(220, 200, 170), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath ureter(QPointF(38, 38));
    ureter.cubicTo(28, 44, 22, 52, 14, 60);
    p.drawPath(ureter);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 180, 120, 200));
    p.drawEllipse(QPointF(39, 37), 3.4, 4.2); // hilar fat
    // Moist highlights.
    p.setBrush(QColor(255, 240, 230, 120));
    p.drawEllipse(QPointF(58, 23), 9, 2.6);
    p.setBrush(QColor(255, 245, 240, 170));
    p.drawEllipse(QPointF(72, 30), 2.4, 1.3);
    p.drawEllipse(QPointF(46, 22), 1.8, 1.0);
    p.end();
    return finish(canvas);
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

    // The organ: a fixed, grey-brown heart hanging in the fluid.
    QPainterPath heart;
    heart.moveTo(50, 50);
    heart.cubicTo(40, 40, 26, 48, 28, 64);
    heart.cubicTo(30, 80, 44, 94, 54, 104);
    heart.cubicTo(64, 92, 74, 80, 72, 62);
    heart.cubicTo(70, 46, 58, 42, 50, 50);
    heart.closeSubpath();
    QRadialGradient body(QPointF(44, 62), 34);
    body.setColorAt(0.0, QColor(150, 108, 88));
    body.setColorAt(0.7, QColor(112, 76, 62));
    body.setColorAt(1.0, QColor(80, 52, 44));
    p.setBrush(body);
    p.drawPath(heart);
    // Great vessels and a suspending thread.
    p.setBrush(QColor(176, 150, 128));
    p.drawRoundedRect(QRectF(44, 40, 7, 12), 3, 3);
    p.drawRoundedRect(QRectF(53, 42, 6, 10), 3, 3);
    p.setPen(QPen(QColor(240, 240, 236), 0.5));
    p.drawLine(QPointF(48, 40), QPointF(48, 30));
    p.setPen(QPen(QColor(70, 46, 40, 160), 0.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath groove(QPointF(52, 56));
    groove.cubicTo(50, 70, 54, 84, 53, 98);
    p.drawPath(groove);

    // Label on the glass.
    p.setPen(QPen(QColor(90, 90, 90), 0.4));
    p.setBrush(QColor(244, 240, 226));
    const QRectF label(28, 100, 44, 16);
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
