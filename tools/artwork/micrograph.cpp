#include "micrograph.h"

#include "raster.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 2.0 * M_PI;

double wrapAngle(double angle)
{
    angle = std::fmod(angle, TwoPi);
    return angle < 0.0 ? angle + TwoPi : angle;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A random smooth periodic function of the angle: a few low harmonics.
struct Wobble
{
    double amplitude[6] = {};
    double phase[6] = {};

    Wobble(Rng &rng, double strength)
    {
        for (int k = 0; k < 6; ++k) {
            amplitude[k] = rng.uniform(0.0, strength) / std::pow(k + 1.0, 0.7);
            phase[k] = rng.uniform(0.0, TwoPi);
        }
    }

    double operator()(double angle) const
    {
        double v = 0.0;
        for (int k = 0; k < 6; ++k)
            v += amplitude[k] * std::sin((k + 2) * angle + phase[k]);
        return v;
    }
};

void smoothCircular(std::vector<double> &values, int radius)
{
    const int n = static_cast<int>(values.size());
    std::vector<double> copy = values;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = -radius; k <= radius; ++k)
            sum += copy[static_cast<std::size_t>((i + k + n) % n)];
        values[static_cast<std::size_t>(i)] = sum / (2 * radius + 1);
    }
}

QPainterPath smoothClosed(const std::vector<QPointF> &points)
{
    // Quadratic curves through the midpoints: a closed outline without corners.
    QPainterPath path;
    const std::size_t n = points.size();
    if (n < 3)
        return path;
    auto mid = [](QPointF a, QPointF b) { return (a + b) / 2.0; };
    path.moveTo(mid(points[n - 1], points[0]));
    for (std::size_t i = 0; i < n; ++i)
        path.quadTo(points[i], mid(points[i], points[(i + 1) % n]));
    path.closeSubpath();
    return path;
}

} // namespace

Micrograph::Micrograph(std::uint32_t seed, QSize size)
    : m_rng(seed)
    , m_noise(m_rng)
    , m_size(size)
{
}

QImage Micrograph::render()
{
    placeGlands();
    shapeGlands();

    QImage canvas(m_size * Supersample, QImage::Format_RGB32);
    paintStromaBase(canvas);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(Supersample, Supersample);
        paintFibres(painter);
        paintVessels(painter);
        paintStromalCells(painter);
        paintBuds(painter);
        for (const Gland &gland : m_glands)
            paintGland(painter, gland);
    }
    QImage image = Raster::downsample(canvas, Supersample);
    finish(image);
    return image;
}

double Micrograph::flowAngle(QPointF p) const
{
    // Collagen bundles run in broad sweeping streams.
    return 0.6 + 2.4 * m_noise.fbm(p.x() / 230.0 + 3.1, p.y() / 230.0 + 7.7, 3);
}

void Micrograph::placeGlands()
{
    const double w = m_size.width();
    const double h = m_size.height();
    for (int attempt = 0; attempt < 9000 && m_glands.size() < 120; ++attempt) {
        const QPointF c(m_rng.uniform(-50.0, w + 50.0), m_rng.uniform(-50.0, h + 50.0));
        const double u = m_rng.uniform();
        const double r = 17.0 + 58.0 * std::pow(u, 1.9);
        // A stroma-rich stream crosses the field; glands thin out in it.
        const double density = m_noise.fbm(c.x() / 260.0 + 11.0, c.y() / 260.0 + 2.0, 2);
        if (density < -0.4 && m_rng.chance(0.8))
            continue;
        bool fits = true;
        for (const Gland &other : m_glands) {
            const double d = std::hypot(c.x() - other.centre.x(), c.y() - other.centre.y());
            if (d < 0.7 * (r + other.radius)) {
                fits = false;
                break;
            }
        }
        if (!fits)
            continue;
        Gland gland;
        gland.centre = c;
        gland.radius = r;
        m_glands.push_back(gland);
    }
}

void Micrograph::shapeGlands()
{
    const int count = static_cast<int>(m_glands.size());
    // Stroma between two neighbours: thin where the tumour is crowded.
    std::vector<double> gap(static_cast<std::size_t>(count) * count);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            const double g = m_rng.chance(0.3) ? 0.4 : 2.0 + 12.0 * std::pow(m_rng.uniform(), 2.2);
            gap[static_cast<std::size_t>(i) * count + j] = g;
            gap[static_cast<std::size_t>(j) * count + i] = g;
        }

    for (int i = 0; i < count; ++i) {
        Gland &g = m_glands[static_cast<std::size_t>(i)];
        const Wobble outline(m_rng, 0.16);
        const double elongation = 1.0 + std::pow(m_rng.uniform(), 1.4) * 1.7;
        const double rotation = m_rng.uniform(0.0, M_PI);
        const double ax = std::sqrt(elongation);
        const double ay = 1.0 / ax;
        // Buds: small outpouchings that make the contour angular and irregular.
        const int buds = m_rng.below(3);
        double budAngle[2] = {m_rng.uniform(0, TwoPi), m_rng.uniform(0, TwoPi)};
        double budSize[2] = {m_rng.uniform(0.15, 0.35), m_rng.uniform(0.15, 0.35)};

        g.outer.assign(Samples, 0.0);
        for (int k = 0; k < Samples; ++k) {
            const double a = TwoPi * k / Samples;
            const double ca = std::cos(a - rotation);
            const double sa = std::sin(a - rotation);
            double r = g.radius / std::sqrt((ca / ax) * (ca / ax) + (sa / ay) * (sa / ay));
            r *= 1.2 * (1.0 + outline(a));
            for (int b = 0; b < buds; ++b) {
                const double d = std::remainder(a - budAngle[b], TwoPi);
                r *= 1.0 + budSize[b] * std::exp(-(d * d) / 0.04);
            }
            // Carve against every neighbour along a power-diagram border, so
            // that crowded glands mould against one another.
            const QPointF u(std::cos(a), std::sin(a));
            for (int j = 0; j < count; ++j) {
                if (j == i)
                    continue;
                const Gland &o = m_glands[static_cast<std::size_t>(j)];
                const QPointF d = o.centre - g.centre;
                const double dist = std::hypot(d.x(), d.y());
                if (dist > g.radius * 2.6 + o.radius * 2.6 + 20.0)
                    continue;
                const double ud = u.x() * d.x() + u.y() * d.y();
                if (ud <= 1e-6)
                    continue;
                double t = (dist * dist + g.radius * g.radius - o.radius * o.radius) / (2.0 * ud);
                const double cosine = std::max(0.25, ud / dist);
                t -= gap[static_cast<std::size_t>(i) * count + j] / 2.0 / cosine;
                // A soft minimum rounds the corners where several borders meet.
                const double k = 5.0;
                const double lo = std::min(r, t);
                r = lo - k * std::log(std::exp((lo - r) / k) + std::exp((lo - t) / k));
            }
            g.outer[static_cast<std::size_t>(k)] = std::max(r, 5.0);
        }
        smoothCircular(g.outer, 4);
        smoothCircular(g.outer, 4);

        double mean = 0.0;
        for (double r : g.outer)
            mean += r;
        mean /= Samples;

        g.wall = m_rng.uniform(11.0, 19.0);
        if (m_rng.chance(0.15))
            g.wall = m_rng.uniform(8.0, 10.0); // a dilated gland with a thin wall
        g.cribriform = mean > 38.0 && m_rng.chance(0.4);
        g.retracted = m_rng.chance(0.3);
        g.debris = !g.cribriform && mean > 30.0 && m_rng.chance(0.12);
        g.cytoplasm = mix(QColor(214, 146, 196), QColor(196, 128, 188), m_rng.uniform());

        g.inner.assign(Samples, 0.0);
        if (!g.cribriform) {
            const Wobble thickness(m_rng, 0.35);
            const Wobble lumenShape(m_rng, 0.22);
            const int tufts = m_rng.below(4);
            double tuftAngle[3];
            double tuftDepth[3];
            for (int t = 0; t < 3; ++t) {
                tuftAngle[t] = m_rng.uniform(0, TwoPi);
                tuftDepth[t] = m_rng.uniform(0.2, 0.55);
            }
            const double shrink = mean < 24.0 ? 0.55 : 1.0;
            for (int k = 0; k < Samples; ++k) {
                const double a = TwoPi * k / Samples;
                double r = g.outer[static_cast<std::size_t>(k)] - g.wall * (1.0 + thickness(a));
                r *= shrink * 0.85 * (1.0 + lumenShape(a));
                for (int t = 0; t < std::min(tufts, 3); ++t) {
                    const double d = std::remainder(a - tuftAngle[t], TwoPi);
                    r *= 1.0 - tuftDepth[t] * std::exp(-(d * d) / 0.02);
                }
                g.inner[static_cast<std::size_t>(k)] = std::max(0.0, r);
            }
            smoothCircular(g.inner, 2);
        } else {
            const int wanted = 4 + m_rng.below(8);
            for (int attempt = 0; attempt < 400 && static_cast<int>(g.holes.size()) < wanted; ++attempt) {
                const double hr = m_rng.uniform(3.5, 10.5);
                const double a = m_rng.uniform(0, TwoPi);
                const double limit = outerAt(g, a) - g.wall - hr - 2.0;
                if (limit <= 0.0)
                    continue;
                const double d = std::sqrt(m_rng.uniform()) * limit;
                const QPointF p = g.centre + QPointF(std::cos(a), std::sin(a)) * d;
                bool free = true;
                for (const Hole &other : g.holes) {
                    if (std::hypot(p.x() - other.centre.x(), p.y() - other.centre.y()) < hr + other.radius + 6.0) {
                        free = false;
                        break;
                    }
                }
                if (!free)
                    continue;
                Hole hole;
                hole.centre = p;
                hole.radius = hr;
                const Wobble wobble(m_rng, 0.18);
                hole.shape.resize(Samples);
                for (int k = 0; k < Samples; ++k)
                    hole.shape[static_cast<std::size_t>(k)] = 1.0 + wobble(TwoPi * k / Samples);
                g.holes.push_back(hole);
            }
        }
    }
}

double Micrograph::outerAt(const Gland &gland, double angle) const
{
    const double pos = wrapAngle(angle) / TwoPi * Samples;
    const int k0 = static_cast<int>(pos) % Samples;
    const int k1 = (k0 + 1) % Samples;
    const double t = pos - std::floor(pos);
    return gland.outer[static_cast<std::size_t>(k0)] * (1.0 - t) + gland.outer[static_cast<std::size_t>(k1)] * t;
}

double Micrograph::innerAt(const Gland &gland, double angle) const
{
    const double pos = wrapAngle(angle) / TwoPi * Samples;
    const int k0 = static_cast<int>(pos) % Samples;
    const int k1 = (k0 + 1) % Samples;
    const double t = pos - std::floor(pos);
    return gland.inner[static_cast<std::size_t>(k0)] * (1.0 - t) + gland.inner[static_cast<std::size_t>(k1)] * t;
}

bool Micrograph::insideGland(QPointF p, double margin) const
{
    for (const Gland &g : m_glands) {
        const QPointF d = p - g.centre;
        const double r = std::hypot(d.x(), d.y());
        if (r > g.radius * 3.0 + margin)
            continue;
        if (r < outerAt(g, std::atan2(d.y(), d.x())) + margin)
            return true;
    }
    return false;
}

QPainterPath Micrograph::outline(const Gland &g, double grow) const
{
    std::vector<QPointF> points;
    points.reserve(Samples);
    for (int k = 0; k < Samples; k += 2) {
        const double a = TwoPi * k / Samples;
        const double r = g.outer[static_cast<std::size_t>(k)] + grow;
        points.push_back(g.centre + QPointF(std::cos(a), std::sin(a)) * r);
    }
    return smoothClosed(points);
}

QPainterPath Micrograph::lumen(const Gland &g) const
{
    QPainterPath path;
    if (g.cribriform) {
        for (const Hole &hole : g.holes)
            path.addPath(holePath(hole));
        return path;
    }
    std::vector<QPointF> points;
    points.reserve(Samples);
    double largest = 0.0;
    for (int k = 0; k < Samples; k += 2) {
        const double a = TwoPi * k / Samples;
        const double r = g.inner[static_cast<std::size_t>(k)];
        largest = std::max(largest, r);
        points.push_back(g.centre + QPointF(std::cos(a), std::sin(a)) * r);
    }
    if (largest < 1.5)
        return path;
    return smoothClosed(points);
}

QPainterPath Micrograph::holePath(const Hole &hole) const
{
    std::vector<QPointF> points;
    for (int k = 0; k < Samples; k += 6) {
        const double a = TwoPi * k / Samples;
        points.push_back(hole.centre + QPointF(std::cos(a), std::sin(a)) * hole.radius * hole.shape[static_cast<std::size_t>(k)]);
    }
    return smoothClosed(points);
}

QPainterPath Micrograph::blob(double rx, double ry, double irregularity)
{
    std::vector<QPointF> points;
    const int n = 9;
    const double phase = m_rng.uniform(0, TwoPi);
    for (int k = 0; k < n; ++k) {
        const double a = TwoPi * k / n + phase;
        const double f = 1.0 + m_rng.uniform(-irregularity, irregularity);
        points.emplace_back(std::cos(a) * rx * f, std::sin(a) * ry * f);
    }
    return smoothClosed(points);
}

void Micrograph::paintStromaBase(QImage &canvas) const
{
    const QColor rich(234, 138, 178);
    const QColor pale(246, 192, 212);
    const QColor lilac(222, 156, 200);
    for (int y = 0; y < canvas.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const double px = x / double(Supersample);
            const double py = y / double(Supersample);
            const double a = m_noise.fbm(px / 70.0, py / 70.0, 4);
            const double b = m_noise.fbm(px / 150.0 + 40.0, py / 150.0 + 9.0, 3);
            // Oedematous, loose stroma is paler; cellular areas a little lilac.
            QColor c = mix(rich, pale, 0.45 + 0.55 * a);
            c = mix(c, lilac, std::max(0.0, b) * 0.5);
            line[x] = c.rgb();
        }
    }
}

void Micrograph::paintFibres(QPainter &painter)
{
    const double w = m_size.width();
    const double h = m_size.height();
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4200; ++i) {
        QPointF p(m_rng.uniform(-20.0, w + 20.0), m_rng.uniform(-20.0, h + 20.0));
        const bool dark = m_rng.chance(0.68);
        const QColor colour = dark ? QColor(206, 98, 156, static_cast<int>(m_rng.uniform(35, 95)))
                                   : QColor(252, 214, 232, static_cast<int>(m_rng.uniform(50, 110)));
        QPen pen(colour, m_rng.uniform(0.45, 1.5));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        QPainterPath path(p);
        const int steps = 5 + m_rng.below(14);
        const double wiggle = m_rng.uniform(0.05, 0.35);
        double phase = m_rng.uniform(0, TwoPi);
        for (int s = 0; s < steps; ++s) {
            const double a = flowAngle(p) + wiggle * std::sin(phase);
            phase += 0.9;
            p += QPointF(std::cos(a), std::sin(a)) * 3.2;
            path.lineTo(p);
        }
        painter.drawPath(path);
    }
}

void Micrograph::paintVessels(QPainter &painter)
{
    const double w = m_size.width();
    const double h = m_size.height();
    int made = 0;
    for (int attempt = 0; attempt < 600 && made < 7; ++attempt) {
        const QPointF c(m_rng.uniform(10.0, w - 10.0), m_rng.uniform(10.0, h - 10.0));
        const double len = m_rng.uniform(7.0, 16.0);
        const double wid = m_rng.uniform(3.0, 5.5);
        if (insideGland(c, len + 4.0))
            continue;
        ++made;
        painter.save();
        painter.translate(c);
        painter.rotate(flowAngle(c) * 180.0 / M_PI);
        const QPainterPath wall = blob(len, wid, 0.12);
        painter.setPen(QPen(QColor(200, 92, 150, 200), 1.1));
        painter.setBrush(QColor(247, 228, 238));
        painter.drawPath(wall);
        // Flat endothelial nuclei hug the wall.
        painter.setPen(Qt::NoPen);
        for (int e = 0; e < 2; ++e) {
            painter.setBrush(QColor(80, 40, 120, 220));
            const double side = e == 0 ? -1.0 : 1.0;
            painter.drawEllipse(QPointF(m_rng.uniform(-len * 0.5, len * 0.5), side * (wid - 0.6)), 3.2, 0.9);
        }
        const int cells = 2 + m_rng.below(8);
        for (int r = 0; r < cells; ++r) {
            const QPointF q(m_rng.uniform(-len * 0.7, len * 0.7), m_rng.uniform(-wid * 0.5, wid * 0.5));
            painter.setBrush(QColor(226, 62, 70, 235));
            painter.drawEllipse(q, 2.3, 2.1);
            painter.setBrush(QColor(236, 110, 110, 160));
            painter.drawEllipse(q, 1.0, 0.9);
        }
        painter.restore();
    }
}

void Micrograph::paintLymphocyte(QPainter &painter, QPointF c)
{
    const double r = m_rng.uniform(1.9, 2.7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(static_cast<int>(m_rng.uniform(34, 60)), static_cast<int>(m_rng.uniform(18, 34)),
                            static_cast<int>(m_rng.uniform(88, 118)), 240));
    painter.drawEllipse(c, r, r * m_rng.uniform(0.85, 1.0));
}

void Micrograph::paintStromalCells(QPainter &painter)
{
    const double w = m_size.width();
    const double h = m_size.height();
    painter.setPen(Qt::NoPen);

    // Fibroblasts: slender wavy nuclei lying with the collagen.
    for (int i = 0; i < 420; ++i) {
        const QPointF c(m_rng.uniform(0.0, w), m_rng.uniform(0.0, h));
        if (insideGland(c, 1.0))
            continue;
        painter.save();
        painter.translate(c);
        painter.rotate(flowAngle(c) * 180.0 / M_PI + m_rng.uniform(-12, 12));
        painter.setBrush(QColor(92, 48, 136, static_cast<int>(m_rng.uniform(170, 230))));
        painter.drawPath(blob(m_rng.uniform(4.0, 7.5), m_rng.uniform(0.9, 1.5), 0.15));
        painter.restore();
    }

    // Inflammatory infiltrate, denser in patches.
    for (int i = 0; i < 2600; ++i) {
        const QPointF c(m_rng.uniform(0.0, w), m_rng.uniform(0.0, h));
        const double patch = m_noise.fbm(c.x() / 90.0 + 50.0, c.y() / 90.0 + 20.0, 3);
        if (m_rng.uniform() > 0.12 + std::max(0.0, patch) * 1.4)
            continue;
        if (insideGland(c, 1.5))
            continue;
        const double kind = m_rng.uniform();
        if (kind < 0.72) {
            paintLymphocyte(painter, c);
        } else if (kind < 0.86) {
            // Plasma cell: an oval of purple cytoplasm with an eccentric nucleus.
            painter.setBrush(QColor(196, 124, 196, 220));
            painter.drawEllipse(c, 3.6, 2.8);
            painter.setBrush(QColor(52, 28, 104, 235));
            painter.drawEllipse(c + QPointF(1.2, 0.2), 1.9, 1.8);
        } else if (kind < 0.95) {
            // Neutrophil: a few small dark lobes in pale cytoplasm.
            painter.setBrush(QColor(232, 186, 218, 200));
            painter.drawEllipse(c, 3.4, 3.2);
            painter.setBrush(QColor(60, 30, 110, 230));
            for (int l = 0; l < 3; ++l)
                painter.drawEllipse(c + QPointF(m_rng.uniform(-1.6, 1.6), m_rng.uniform(-1.6, 1.6)), 1.1, 1.0);
        } else {
            // Eosinophil: bright orange-pink granules, bilobed nucleus.
            painter.setBrush(QColor(240, 108, 120, 225));
            painter.drawEllipse(c, 3.5, 3.2);
            painter.setBrush(QColor(66, 30, 112, 230));
            painter.drawEllipse(c + QPointF(-1.1, -0.4), 1.2, 1.3);
            painter.drawEllipse(c + QPointF(1.2, 0.5), 1.2, 1.3);
        }
    }
}

void Micrograph::paintBuds(QPainter &painter)
{
    // Small clusters of tumour cells that have broken away into the stroma.
    const double w = m_size.width();
    const double h = m_size.height();
    int made = 0;
    for (int attempt = 0; attempt < 800 && made < 16; ++attempt) {
        const QPointF c(m_rng.uniform(0.0, w), m_rng.uniform(0.0, h));
        if (insideGland(c, 7.0))
            continue;
        ++made;
        const int cells = 1 + m_rng.below(5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(206, 138, 190));
        painter.save();
        painter.translate(c);
        painter.rotate(m_rng.uniform(0, 360));
        painter.drawPath(blob(3.5 + 2.6 * cells, 5.5, 0.2));
        painter.restore();
        for (int i = 0; i < cells; ++i)
            paintNucleus(painter, c + QPointF(m_rng.uniform(-2.5, 2.5) * cells, m_rng.uniform(-2.0, 2.0)),
                         m_rng.uniform(0, 180), m_rng.uniform(7.0, 11.0), m_rng.uniform(3.5, 5.5));
    }
}

void Micrograph::paintNucleus(QPainter &painter, QPointF centre, double angleDegrees, double length, double width)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(angleDegrees);
    const QPainterPath shape = blob(length / 2.0, width / 2.0, 0.14);
    const double kind = m_rng.uniform();
    const double darkness = m_rng.uniform();
    const QColor dark(46, 22, 96);
    const QColor mid(104, 66, 160);
    QColor body = mix(mid, dark, std::clamp(darkness + m_nucleusShade, 0.0, 1.0));
    body.setAlpha(static_cast<int>(m_rng.uniform(215, 245)));
    painter.setPen(QPen(QColor(30, 12, 70, 160), 0.5));
    painter.setBrush(body);
    painter.drawPath(shape);
    painter.setPen(Qt::NoPen);
    if (kind < 0.35) {
        // Vesicular nucleus: clearer chromatin and a prominent nucleolus.
        painter.setBrush(QColor(128, 86, 172, 190));
        painter.drawEllipse(QPointF(0, 0), length * 0.30, width * 0.28);
        painter.setBrush(QColor(150, 34, 112, 235));
        const double nr = m_rng.uniform(0.7, 1.3);
        painter.drawEllipse(QPointF(m_rng.uniform(-1.0, 1.0), m_rng.uniform(-0.5, 0.5)), nr, nr);
    }
    // Coarse chromatin clumps.
    painter.setBrush(QColor(26, 10, 62, 140));
    const int clumps = 2 + m_rng.below(5);
    for (int i = 0; i < clumps; ++i) {
        const double r = m_rng.uniform(0.4, 0.9);
        painter.drawEllipse(QPointF(m_rng.uniform(-0.35, 0.35) * length, m_rng.uniform(-0.3, 0.3) * width), r, r);
    }
    painter.restore();
}

void Micrograph::paintGland(QPainter &painter, const Gland &g)
{
    const QPainterPath body = outline(g, 0.0);
    painter.setPen(Qt::NoPen);
    if (g.retracted) {
        // Shrinkage during fixation lifts the gland off its stroma.
        // The cleft opens on one side, as a crescent.
        const double a = m_rng.uniform(0, TwoPi);
        const double shift = m_rng.uniform(1.5, 3.5);
        painter.setBrush(QColor(249, 236, 243));
        painter.drawPath(outline(g, 1.0).translated(std::cos(a) * shift, std::sin(a) * shift));
    }
    painter.setBrush(g.cytoplasm);
    painter.drawPath(body);
    painter.setPen(QPen(QColor(170, 84, 150, 150), 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);

    m_nucleusShade = m_rng.uniform(-0.35, 0.3);
    paintGlandNuclei(painter, g);
    m_nucleusShade = 0.0;

    const QPainterPath space = lumen(g);
    if (space.isEmpty())
        return;
    painter.setPen(QPen(QColor(224, 140, 192, 200), 1.2));
    painter.setBrush(QColor(250, 243, 247));
    painter.drawPath(space);

    painter.save();
    painter.setClipPath(space);
    painter.setPen(Qt::NoPen);
    const QRectF box = space.boundingRect();
    // Faint secretion, and in a few glands necrotic debris with nuclear dust.
    const int wisps = g.debris ? 10 : m_rng.below(4);
    for (int i = 0; i < wisps; ++i) {
        const QPointF c(m_rng.uniform(box.left(), box.right()), m_rng.uniform(box.top(), box.bottom()));
        painter.save();
        painter.translate(c);
        painter.setBrush(g.debris ? QColor(222, 132, 178, 150) : QColor(238, 196, 220, 90));
        painter.drawPath(blob(m_rng.uniform(3.0, 9.0), m_rng.uniform(2.0, 6.0), 0.3));
        painter.restore();
    }
    if (g.debris) {
        painter.setBrush(QColor(80, 40, 120, 170));
        for (int i = 0; i < 18; ++i) {
            const QPointF c(m_rng.uniform(box.left(), box.right()), m_rng.uniform(box.top(), box.bottom()));
            const double r = m_rng.uniform(0.4, 1.0);
            painter.drawEllipse(c, r, r);
        }
    }
    painter.restore();
}

void Micrograph::paintGlandNuclei(QPainter &painter, const Gland &g)
{
    // The nuclei are kept inside the gland so that none spills into stroma.
    painter.save();
    painter.setClipPath(outline(g, -0.6));

    std::vector<QPointF> rim(Samples);
    for (int k = 0; k < Samples; ++k) {
        const double a = TwoPi * k / Samples;
        rim[static_cast<std::size_t>(k)] = g.centre + QPointF(std::cos(a), std::sin(a)) * g.outer[static_cast<std::size_t>(k)];
    }
    auto nucleusSize = [this](double &length, double &width) {
        // Pleomorphism: a wide spread of sizes, a few giants.
        length = m_rng.uniform(8.5, 14.5) * (m_rng.chance(0.06) ? 1.4 : 1.0);
        width = m_rng.uniform(3.2, 5.4);
    };

    double travelled = 0.0;
    double next = 0.0;
    for (int k = 0; k < Samples; ++k) {
        const QPointF p0 = rim[static_cast<std::size_t>(k)];
        const QPointF p1 = rim[static_cast<std::size_t>((k + 1) % Samples)];
        travelled += std::hypot(p1.x() - p0.x(), p1.y() - p0.y());
        if (travelled < next)
            continue;
        next = travelled + m_rng.uniform(2.8, 4.6);
        const QPointF pPrev = rim[static_cast<std::size_t>((k + Samples - 2) % Samples)];
        const QPointF pNext = rim[static_cast<std::size_t>((k + 2) % Samples)];
        QPointF tangent = pNext - pPrev;
        const double tl = std::hypot(tangent.x(), tangent.y());
        if (tl < 1e-6)
            continue;
        tangent /= tl;
        QPointF inward(-tangent.y(), tangent.x());
        if ((g.centre - p0).x() * inward.x() + (g.centre - p0).y() * inward.y() < 0)
            inward = -inward;
        const double a = TwoPi * k / Samples;
        const double outer = g.outer[static_cast<std::size_t>(k)];
        double thickness = g.cribriform ? g.wall : outer - g.inner[static_cast<std::size_t>(k)];
        thickness = std::clamp(thickness, 4.0, g.wall * 1.8);
        // Stratified nuclei: one to three tiers crowd the wall.
        const int tiers = thickness > 11.0 ? 1 + m_rng.below(3) : 1 + m_rng.below(2);
        for (int t = 0; t < tiers; ++t) {
            const double depth = thickness * m_rng.uniform(0.22, 0.7);
            const QPointF c = p0 + inward * depth + tangent * m_rng.uniform(-1.0, 1.0);
            const double angle = std::atan2(inward.y(), inward.x()) * 180.0 / M_PI + m_rng.normal(0.0, 14.0);
            double length;
            double width;
            nucleusSize(length, width);
            length = std::min(length, thickness * 1.2 + 3.0);
            paintNucleus(painter, c, angle, length, width);
        }
        (void)a;
    }

    // Cells around each cribriform space stand radially, like a small gland.
    for (const Hole &hole : g.holes) {
        const double circumference = TwoPi * (hole.radius + 4.0);
        const int n = std::max(6, static_cast<int>(circumference / 3.8));
        const double phase = m_rng.uniform(0, TwoPi);
        for (int i = 0; i < n; ++i) {
            const double a = phase + TwoPi * i / n;
            const double d = hole.radius + m_rng.uniform(2.5, 6.5);
            const QPointF c = hole.centre + QPointF(std::cos(a), std::sin(a)) * d;
            double length;
            double width;
            nucleusSize(length, width);
            paintNucleus(painter, c, a * 180.0 / M_PI + m_rng.normal(0.0, 15.0), length * 0.9, width);
        }
    }

    // Solid areas between the rim and the lumen or the cribriform spaces.
    const double area = M_PI * g.radius * g.radius;
    const int fill = static_cast<int>(area / 34.0);
    for (int i = 0; i < fill; ++i) {
        const double a = m_rng.uniform(0, TwoPi);
        const double outer = outerAt(g, a);
        const double r = std::sqrt(m_rng.uniform()) * outer;
        if (r > outer - g.wall * 0.75)
            continue;
        if (!g.cribriform && r < innerAt(g, a) + 2.5)
            continue;
        const QPointF c = g.centre + QPointF(std::cos(a), std::sin(a)) * r;
        bool inHole = false;
        for (const Hole &hole : g.holes)
            if (std::hypot(c.x() - hole.centre.x(), c.y() - hole.centre.y()) < hole.radius + 2.5)
                inHole = true;
        if (inHole || m_rng.chance(0.25))
            continue;
        double length;
        double width;
        nucleusSize(length, width);
        paintNucleus(painter, c, m_rng.uniform(0, 180), length * 0.85, width);
    }
    painter.restore();
}

void Micrograph::finish(QImage &image)
{
    // Uneven staining: eosin and haematoxylin drift a little across the field.
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double e = 1.0 + 0.045 * m_noise.fbm(x / 180.0 + 70.0, y / 180.0 + 30.0, 2);
            const double hx = 1.0 + 0.04 * m_noise.fbm(x / 210.0 + 90.0, y / 210.0 + 60.0, 2);
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(static_cast<int>(qRed(p) * e), 0, 255),
                           std::clamp(static_cast<int>(qGreen(p) * (0.5 * e + 0.5 * hx)), 0, 255),
                           std::clamp(static_cast<int>(qBlue(p) * hx), 0, 255));
        }
    }
    Raster::gaussianBlur(image, 0.8);
    Raster::softenEdges(image, 1.8, 0.62, 1.0);
    Raster::addGrain(image, m_rng, 1.2, 0.7);
    Raster::vignette(image, 0.2, 0.6, 1.05);
}
