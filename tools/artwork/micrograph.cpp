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
    placeInvadingGlands();
    shapeGlands();

    QImage canvas(m_size * Supersample, QImage::Format_RGB32);
    paintStromaBase(canvas);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(Supersample, Supersample);
        paintMuscle(painter);
        paintDesmoplasia(painter);
        paintFibres(painter);
        paintVessels(painter);
        paintStromalCells(painter);
        paintMucosa(painter);
        paintBuds(painter);
        for (const Gland &gland : m_glands)
            paintGland(painter, gland);
        paintMitoses(painter);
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

double Micrograph::surfaceAt(double x) const
{
    return 0.02 * m_size.height() + 5.0 * m_noise.fbm(x / 90.0 + 13.0, 4.2, 2);
}

double Micrograph::mucosaBottomAt(double x) const
{
    return 0.2 * m_size.height() + 14.0 * m_noise.fbm(x / 150.0 + 21.0, 8.8, 2);
}

double Micrograph::muscleTopAt(double x) const
{
    return 0.76 * m_size.height() + 30.0 * m_noise.fbm(x / 140.0 + 5.0, 17.3, 3);
}

Micrograph::Zone Micrograph::zoneAt(QPointF p) const
{
    if (p.y() < surfaceAt(p.x()))
        return Zone::Lumen;
    if (p.y() < mucosaBottomAt(p.x()))
        return Zone::Mucosa;
    if (p.y() < muscleTopAt(p.x()))
        return Zone::Tumour;
    return Zone::Muscle;
}

double Micrograph::muscleAngle(QPointF p) const
{
    // The bundles run roughly along the wall, in long gentle waves.
    return 0.08 + 0.55 * m_noise.fbm(p.x() / 150.0 + 61.0, p.y() / 70.0 + 3.0, 2);
}

bool Micrograph::inDesmoplasia(QPointF p) const
{
    // Round the invading glands and along the invasion front.
    if (zoneAt(p) != Zone::Muscle)
        return false;
    if (p.y() < muscleTopAt(p.x()) + 10.0)
        return true;
    for (const Gland &g : m_glands) {
        if (!g.invading)
            continue;
        if (std::hypot(p.x() - g.centre.x(), p.y() - g.centre.y()) < g.radius * 2.3 + 6.0)
            return true;
    }
    return false;
}

void Micrograph::placeGlands()
{
    const double w = m_size.width();
    for (int attempt = 0; attempt < 16000 && m_glands.size() < 170; ++attempt) {
        const double x = m_rng.uniform(-40.0, w + 40.0);
        const double u = m_rng.uniform();
        // Sizes vary a great deal: many small glands, a few large dilated ones.
        const double r = 13.0 + 62.0 * std::pow(u, 1.25);
        const double top = mucosaBottomAt(x) + 0.25 * r;
        const double bottom = muscleTopAt(x) - 0.55 * r;
        if (bottom <= top)
            continue;
        const QPointF c(x, m_rng.uniform(top, bottom));
        // A stroma-rich stream crosses the field; glands thin out in it.
        const double density = m_noise.fbm(c.x() / 260.0 + 11.0, c.y() / 260.0 + 2.0, 2);
        if (density < -0.45 && m_rng.chance(0.7))
            continue;
        bool fits = true;
        for (const Gland &other : m_glands) {
            const double d = std::hypot(c.x() - other.centre.x(), c.y() - other.centre.y());
            if (d < 0.6 * (r + other.radius)) {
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

void Micrograph::placeInvadingGlands()
{
    const double w = m_size.width();
    const double h = m_size.height();
    const std::size_t tumour = m_glands.size();
    for (int attempt = 0; attempt < 3000 && m_glands.size() < tumour + 16; ++attempt) {
        const double x = m_rng.uniform(0.0, w);
        const double r = m_rng.uniform(6.0, 13.0);
        const double top = muscleTopAt(x) + 8.0 + r;
        if (top >= h - 4.0)
            continue;
        // Deeper down the invasion thins out.
        const double y = top + (h + 10.0 - top) * std::pow(m_rng.uniform(), 1.6);
        const QPointF c(x, y);
        bool fits = true;
        for (const Gland &other : m_glands) {
            if (std::hypot(c.x() - other.centre.x(), c.y() - other.centre.y()) < 1.6 * (r + other.radius) + 10.0) {
                fits = false;
                break;
            }
        }
        if (!fits)
            continue;
        Gland gland;
        gland.centre = c;
        gland.radius = r;
        gland.invading = true;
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
            // Mostly a thin strand of stroma; some glands fuse wall to wall.
            const double roll = m_rng.uniform();
            const double g = roll < 0.12   ? -5.0
                             : roll < 0.6 ? m_rng.uniform(0.6, 2.0)
                                          : 2.5 + 9.0 * std::pow(m_rng.uniform(), 2.0);
            gap[static_cast<std::size_t>(i) * count + j] = g;
            gap[static_cast<std::size_t>(j) * count + i] = g;
        }

    for (int i = 0; i < count; ++i) {
        Gland &g = m_glands[static_cast<std::size_t>(i)];
        const Wobble outline(m_rng, g.invading ? 0.22 : 0.2);
        const double elongation = 1.0 + std::pow(m_rng.uniform(), 1.2) * (g.invading ? 2.6 : 2.2);
        const double rotation = m_rng.uniform(0.0, M_PI);
        const double ax = std::sqrt(elongation);
        const double ay = 1.0 / ax;
        // Buds and branches: outpouchings that make the contour angular,
        // branching or bent.
        const int buds = g.invading ? 1 + m_rng.below(3) : m_rng.below(4);
        double budAngle[3] = {m_rng.uniform(0, TwoPi), m_rng.uniform(0, TwoPi), m_rng.uniform(0, TwoPi)};
        double budSize[3] = {m_rng.uniform(0.2, 0.55), m_rng.uniform(0.2, 0.55), m_rng.uniform(0.15, 0.7)};
        const double budWidth = g.invading ? 0.012 : m_rng.uniform(0.02, 0.06);

        g.outer.assign(Samples, 0.0);
        for (int k = 0; k < Samples; ++k) {
            const double a = TwoPi * k / Samples;
            const double ca = std::cos(a - rotation);
            const double sa = std::sin(a - rotation);
            double r = g.radius / std::sqrt((ca / ax) * (ca / ax) + (sa / ay) * (sa / ay));
            // Tumour glands grow until they mould against their neighbours.
            r *= (g.invading ? 1.2 : 1.5) * (1.0 + outline(a));
            for (int b = 0; b < buds; ++b) {
                const double d = std::remainder(a - budAngle[b], TwoPi);
                r *= 1.0 + budSize[b] * std::exp(-(d * d) / budWidth);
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
        // Invading glands keep sharp angles; the others are rounded off.
        smoothCircular(g.outer, g.invading ? 2 : 4);
        if (!g.invading)
            smoothCircular(g.outer, 4);

        double mean = 0.0;
        for (double r : g.outer)
            mean += r;
        mean /= Samples;

        g.wall = m_rng.uniform(10.0, 17.0);
        if (m_rng.chance(0.15))
            g.wall = m_rng.uniform(8.0, 10.0); // a dilated gland with a thin wall
        if (g.invading)
            g.wall = m_rng.uniform(6.5, 8.5);
        g.cribriform = !g.invading && mean > 36.0 && m_rng.chance(0.35);
        // Fixation lifts only a few glands off their stroma.
        g.retracted = !g.invading && m_rng.chance(0.08);
        g.debris = !g.cribriform && !g.invading && mean > 26.0 && m_rng.chance(0.22);
        g.mucin = !g.cribriform && !g.debris && !g.invading && mean > 20.0 && m_rng.chance(0.14);
        g.cytoplasm = mix(QColor(222, 140, 186), QColor(206, 126, 182), m_rng.uniform());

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
            const double shrink = g.invading ? 0.8 : mean < 24.0 ? 0.75 : 1.0;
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
    const QColor lumen(246, 236, 242);
    const QColor laminaPropria(226, 160, 204);
    const QColor muscle(228, 112, 152);
    const QColor septum(242, 196, 214);
    const QColor desmoplastic(236, 204, 218);
    // The layer borders, once per column.
    std::vector<double> surface(static_cast<std::size_t>(canvas.width()));
    std::vector<double> mucosa(surface.size());
    std::vector<double> muscleTop(surface.size());
    for (int x = 0; x < canvas.width(); ++x) {
        const double px = x / double(Supersample);
        surface[static_cast<std::size_t>(x)] = surfaceAt(px);
        mucosa[static_cast<std::size_t>(x)] = mucosaBottomAt(px);
        muscleTop[static_cast<std::size_t>(x)] = muscleTopAt(px);
    }
    for (int y = 0; y < canvas.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const double px = x / double(Supersample);
            const double py = y / double(Supersample);
            const std::size_t col = static_cast<std::size_t>(x);
            const double a = m_noise.fbm(px / 70.0, py / 70.0, 4);
            const double b = m_noise.fbm(px / 150.0 + 40.0, py / 150.0 + 9.0, 3);
            // Oedematous, loose stroma is paler; cellular areas a little lilac.
            QColor c = mix(rich, pale, 0.45 + 0.55 * a);
            c = mix(c, lilac, std::max(0.0, b) * 0.5);
            if (py < surface[col]) {
                c = mix(lumen, pale, 0.25 + 0.25 * a);
            } else if (py < mucosa[col]) {
                // The lamina propria blends into the tumour's stroma below.
                const double t = Raster::smoothstep(mucosa[col] - 14.0, mucosa[col] + 2.0, py);
                c = mix(mix(laminaPropria, lilac, 0.3 + 0.3 * a), c, t);
            } else if (py >= muscleTop[col]) {
                // Bundles parted by pale septa; the border reads as a front.
                double nearest = 0.0;
                double second = 0.0;
                m_noise.cellular(px / 95.0 + 0.3 * m_noise.fbm(px / 40.0, py / 40.0, 2), py / 34.0, nearest, second);
                const double border = Raster::smoothstep(0.05, 0.16, second - nearest);
                QColor m = mix(muscle, QColor(236, 128, 164), 0.5 + 0.5 * a);
                m = mix(septum, m, border);
                const double front = Raster::smoothstep(muscleTop[col], muscleTop[col] + 12.0, py);
                c = mix(desmoplastic, m, front);
            }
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
        QColor colour = dark ? QColor(206, 98, 156, static_cast<int>(m_rng.uniform(35, 95)))
                             : QColor(252, 214, 232, static_cast<int>(m_rng.uniform(50, 110)));
        // Collagen belongs to the tumour's stroma and the desmoplasia; the
        // muscle has fibrils of its own, the lamina propria few fibres.
        const Zone zone = zoneAt(p);
        const bool desmoplasia = inDesmoplasia(p);
        if (zone == Zone::Lumen || (zone == Zone::Muscle && !desmoplasia) || (zone == Zone::Mucosa && m_rng.chance(0.75)))
            continue;
        if (desmoplasia)
            colour = dark ? QColor(196, 150, 186, static_cast<int>(m_rng.uniform(50, 110)))
                          : QColor(250, 232, 240, static_cast<int>(m_rng.uniform(70, 130)));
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
        if (zoneAt(c) == Zone::Lumen || insideGland(c, len + 4.0))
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
    for (int i = 0; i < 520; ++i) {
        const QPointF c(m_rng.uniform(0.0, w), m_rng.uniform(0.0, h));
        if (insideGland(c, 1.0))
            continue;
        const Zone zone = zoneAt(c);
        const bool desmoplasia = inDesmoplasia(c);
        if (zone == Zone::Lumen || (zone == Zone::Muscle && !desmoplasia))
            continue;
        painter.save();
        painter.translate(c);
        painter.rotate(flowAngle(c) * 180.0 / M_PI + m_rng.uniform(-12, 12));
        painter.setBrush(QColor(92, 48, 136, static_cast<int>(m_rng.uniform(170, 230))));
        // Activated fibroblasts of the desmoplasia are plumper.
        const double plump = desmoplasia ? 1.5 : 1.0;
        painter.drawPath(blob(m_rng.uniform(4.0, 7.5), m_rng.uniform(0.9, 1.5) * plump, 0.15));
        painter.restore();
    }

    // Inflammatory infiltrate, denser in patches.
    for (int i = 0; i < 2600; ++i) {
        const QPointF c(m_rng.uniform(0.0, w), m_rng.uniform(0.0, h));
        const double patch = m_noise.fbm(c.x() / 90.0 + 50.0, c.y() / 90.0 + 20.0, 3);
        const Zone zone = zoneAt(c);
        // The lamina propria is full of lymphocytes and plasma cells; few
        // cells stray between the muscle bundles.
        const double base = zone == Zone::Mucosa ? 0.55 : zone == Zone::Muscle ? 0.03 : 0.12;
        if (zone == Zone::Lumen || m_rng.uniform() > base + std::max(0.0, patch) * 1.4)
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
        if (zoneAt(c) != Zone::Tumour || insideGland(c, 7.0))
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
    const QPainterPath shape = blob(length / 2.0, width / 2.0, 0.2);
    const double kind = m_rng.uniform();
    const double darkness = m_rng.uniform();
    const QColor dark(66, 30, 118);
    const QColor mid(138, 98, 194);
    // Hyperchromatic, yet light enough for the chromatin to show.
    QColor body = mix(mid, dark, std::clamp(0.15 + 0.55 * darkness + m_nucleusShade, 0.0, 1.0));
    body.setAlpha(static_cast<int>(m_rng.uniform(220, 248)));
    painter.setPen(QPen(QColor(26, 10, 64, 150), 0.5));
    painter.setBrush(body);
    painter.drawPath(shape);
    painter.setPen(Qt::NoPen);
    if (kind < 0.3) {
        // A prominent nucleolus.
        painter.setBrush(QColor(150, 34, 112, 235));
        const double nr = m_rng.uniform(0.7, 1.3);
        painter.drawEllipse(QPointF(m_rng.uniform(-1.0, 1.0), m_rng.uniform(-0.5, 0.5)), nr, nr);
    }
    // Coarse chromatin clumps and lighter spaces between them.
    painter.setBrush(QColor(140, 104, 190, 90));
    for (int i = 0; i < 2; ++i)
        painter.drawEllipse(QPointF(m_rng.uniform(-0.25, 0.25) * length, m_rng.uniform(-0.2, 0.2) * width),
                            length * 0.14, width * 0.16);
    painter.setBrush(QColor(20, 6, 52, 175));
    const int clumps = 4 + m_rng.below(6);
    for (int i = 0; i < clumps; ++i) {
        const double r = m_rng.uniform(0.45, 1.05);
        painter.drawEllipse(QPointF(m_rng.uniform(-0.36, 0.36) * length, m_rng.uniform(-0.3, 0.3) * width), r, r);
    }
    painter.restore();
}

void Micrograph::paintRegularNucleus(QPainter &painter, QPointF centre, double angleDegrees, double length, double width)
{
    // Benign epithelium: small, even, smooth ovals of fine chromatin.
    painter.save();
    painter.translate(centre);
    painter.rotate(angleDegrees);
    painter.setPen(QPen(QColor(40, 18, 86, 150), 0.4));
    painter.setBrush(QColor(78, 46, 138, static_cast<int>(m_rng.uniform(205, 230))));
    painter.drawPath(blob(length / 2.0, width / 2.0, 0.05));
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
        const double shift = m_rng.uniform(1.2, 2.4);
        painter.setBrush(QColor(246, 228, 238));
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
    // The narrow pink apical cytoplasm between the nuclei and the lumen.
    painter.setPen(QPen(QColor(234, 150, 190, 230), g.invading ? 3.0 : 5.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(space);
    painter.setPen(QPen(QColor(214, 120, 170, 210), 1.0));
    painter.setBrush(QColor(250, 243, 247));
    painter.drawPath(space);

    painter.save();
    painter.setClipPath(space);
    painter.setPen(Qt::NoPen);
    const QRectF box = space.boundingRect();
    // Faint secretion; in some glands "dirty" necrosis, eosinophilic debris
    // with nuclear dust; in others pale mucin.
    const double area = box.width() * box.height();
    const int wisps = g.debris ? 6 + static_cast<int>(area / 90.0) : g.mucin ? 4 + static_cast<int>(area / 160.0) : m_rng.below(4);
    for (int i = 0; i < wisps; ++i) {
        const QPointF c(m_rng.uniform(box.left(), box.right()), m_rng.uniform(box.top(), box.bottom()));
        painter.save();
        painter.translate(c);
        painter.rotate(m_rng.uniform(0, 180));
        painter.setBrush(g.debris  ? QColor(226, 118, 162, static_cast<int>(m_rng.uniform(120, 190)))
                         : g.mucin ? QColor(212, 204, 230, static_cast<int>(m_rng.uniform(90, 150)))
                                   : QColor(238, 196, 220, 90));
        painter.drawPath(blob(m_rng.uniform(3.0, 10.0), m_rng.uniform(2.0, 6.5), 0.35));
        painter.restore();
    }
    if (g.debris) {
        painter.setBrush(QColor(60, 28, 104, 190));
        const int dust = 14 + static_cast<int>(area / 45.0);
        for (int i = 0; i < dust; ++i) {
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
        length = m_rng.uniform(8.0, 14.5) * (m_rng.chance(0.07) ? 1.45 : 1.0);
        width = m_rng.uniform(3.0, 5.2);
    };

    double travelled = 0.0;
    double next = 0.0;
    for (int k = 0; k < Samples; ++k) {
        const QPointF p0 = rim[static_cast<std::size_t>(k)];
        const QPointF p1 = rim[static_cast<std::size_t>((k + 1) % Samples)];
        travelled += std::hypot(p1.x() - p0.x(), p1.y() - p0.y());
        if (travelled < next)
            continue;
        // Separate nuclei, not a solid purple band.
        next = travelled + (g.invading ? m_rng.uniform(5.5, 7.0) : m_rng.uniform(5.4, 7.8));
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
        // Mostly one tier, stratified in places; the apical rim stays free.
        const int tiers = thickness > 12.0 && m_rng.chance(0.35) ? 2 : 1;
        for (int t = 0; t < tiers; ++t) {
            const double depth = std::min(thickness * (t == 0 ? m_rng.uniform(0.25, 0.45) : m_rng.uniform(0.5, 0.62)),
                                          thickness - 4.5);
            const QPointF c = p0 + inward * depth + tangent * m_rng.uniform(-1.0, 1.0);
            const double angle = std::atan2(inward.y(), inward.x()) * 180.0 / M_PI + m_rng.normal(0.0, 14.0);
            double length;
            double width;
            nucleusSize(length, width);
            length = std::min(length, thickness * 0.95 + 2.0);
            if (g.invading) {
                length *= 0.75;
                width *= 0.85;
            }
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
    const int fill = static_cast<int>(area / 70.0);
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
        if (inHole || m_rng.chance(0.45))
            continue;
        double length;
        double width;
        nucleusSize(length, width);
        paintNucleus(painter, c, m_rng.uniform(0, 180), length * 0.85, width);
    }
    painter.restore();
}

void Micrograph::paintMuscle(QPainter &painter)
{
    const double w = m_size.width();
    const double h = m_size.height();
    painter.setBrush(Qt::NoBrush);
    // Fibrils along each bundle.
    for (int i = 0; i < 2200; ++i) {
        QPointF p(m_rng.uniform(-10.0, w + 10.0), m_rng.uniform(muscleTopAt(0.5 * w) - 20.0, h + 10.0));
        if (zoneAt(p) != Zone::Muscle || inDesmoplasia(p))
            continue;
        const bool dark = m_rng.chance(0.5);
        QPen pen(dark ? QColor(204, 84, 132, static_cast<int>(m_rng.uniform(30, 70)))
                      : QColor(250, 176, 200, static_cast<int>(m_rng.uniform(30, 70))),
                 m_rng.uniform(0.4, 1.0));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        QPainterPath path(p);
        for (int s = 0; s < 6; ++s) {
            const double a = muscleAngle(p);
            p += QPointF(std::cos(a), std::sin(a)) * 3.5;
            path.lineTo(p);
        }
        painter.drawPath(path);
    }
    // Cigar-shaped nuclei with blunt ends; where a bundle is cut across they
    // are small and round, each in a little clear halo.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5200; ++i) {
        const QPointF c(m_rng.uniform(0.0, w), m_rng.uniform(muscleTopAt(0.5 * w) - 20.0, h));
        if (zoneAt(c) != Zone::Muscle || inDesmoplasia(c) || insideGland(c, 3.0))
            continue;
        if (!m_rng.chance(0.085))
            continue;
        const bool across = m_noise.fbm(c.x() / 70.0 + 9.0, c.y() / 45.0 + 4.0, 2) > 0.32;
        painter.save();
        painter.translate(c);
        if (across) {
            painter.setBrush(QColor(246, 190, 210, 200));
            painter.drawEllipse(QPointF(0, 0), 3.4, 3.2);
            painter.setBrush(QColor(82, 42, 132, 225));
            const double r = m_rng.uniform(1.5, 2.2);
            painter.drawEllipse(QPointF(0, 0), r, r * m_rng.uniform(0.85, 1.0));
        } else {
            painter.rotate(muscleAngle(c) * 180.0 / M_PI + m_rng.normal(0.0, 5.0));
            const double length = m_rng.uniform(13.0, 20.0);
            const double width = m_rng.uniform(2.7, 3.5);
            painter.setBrush(QColor(96, 52, 146, static_cast<int>(m_rng.uniform(195, 230))));
            painter.drawRoundedRect(QRectF(-length / 2.0, -width / 2.0, length, width), width / 2.0, width / 2.0);
        }
        painter.restore();
    }
}

void Micrograph::paintDesmoplasia(QPainter &painter)
{
    // Pale, loose, oedematous collagen round each gland that invades the muscle.
    painter.setPen(Qt::NoPen);
    for (const Gland &g : m_glands) {
        if (!g.invading)
            continue;
        const double r = g.radius * 2.3 + 6.0;
        QRadialGradient glow(g.centre, r);
        glow.setColorAt(0.0, QColor(238, 208, 222, 245));
        glow.setColorAt(0.6, QColor(238, 208, 222, 225));
        glow.setColorAt(1.0, QColor(238, 208, 222, 0));
        painter.setBrush(glow);
        painter.save();
        painter.translate(g.centre);
        painter.rotate(m_rng.uniform(0, 180));
        painter.translate(-g.centre);
        painter.drawEllipse(g.centre, r * m_rng.uniform(0.95, 1.25), r * m_rng.uniform(0.8, 1.0));
        painter.restore();
    }
}

void Micrograph::paintMucosa(QPainter &painter)
{
    const double w = m_size.width();
    const QColor cytoplasm(228, 152, 194);
    const QColor mucinCap(228, 196, 218);
    const QColor pit(248, 238, 244);
    const double lumenHalf = 1.6;
    const double cap = 4.5;
    const double cell = 9.0;

    // The surface: tall columnar cells under pale caps of mucin.
    QPainterPath band;
    QPainterPath caps;
    std::vector<QPointF> top;
    for (double x = -12.0; x <= w + 12.0; x += 4.0)
        top.emplace_back(x, surfaceAt(x));
    band.moveTo(top.front());
    caps.moveTo(top.front());
    for (const QPointF &p : top) {
        band.lineTo(p);
        caps.lineTo(p);
    }
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        band.lineTo(*it + QPointF(0, cap + cell));
        caps.lineTo(*it + QPointF(0, cap));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(cytoplasm);
    painter.drawPath(band);
    painter.setBrush(mucinCap);
    painter.drawPath(caps);

    // Foveolae: pits that open on the surface, lined by the same cells.
    struct Pit
    {
        std::vector<QPointF> axis;
    };
    std::vector<Pit> pits;
    for (double x = m_rng.uniform(6.0, 26.0); x < w + 10.0; x += m_rng.uniform(28.0, 58.0)) {
        Pit pitPath;
        const double start = surfaceAt(x) - 3.0;
        const double depth = mucosaBottomAt(x) - m_rng.uniform(10.0, 48.0);
        const double sway = m_rng.uniform(-12.0, 12.0);
        const double phase = m_rng.uniform(0, TwoPi);
        const int steps = 14;
        for (int s = 0; s <= steps; ++s) {
            const double f = double(s) / steps;
            pitPath.axis.emplace_back(x + sway * f * f + 1.8 * std::sin(phase + 5.0 * f), start + (depth - start) * f);
        }
        pits.push_back(pitPath);
    }
    auto stroke = [&painter](const std::vector<QPointF> &axis, const QColor &colour, double width) {
        QPainterPath path(axis.front());
        for (std::size_t i = 1; i < axis.size(); ++i)
            path.lineTo(axis[i]);
        QPen pen(colour, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    // The pits open on the surface; nothing of them shows above it.
    QPainterPath below(top.front());
    for (const QPointF &p : top)
        below.lineTo(p);
    below.lineTo(w + 12.0, m_size.height());
    below.lineTo(-12.0, m_size.height());
    below.closeSubpath();
    painter.save();
    painter.setClipPath(below);
    for (const Pit &p : pits)
        stroke(p.axis, cytoplasm, 2.0 * (lumenHalf + cap + cell));
    for (const Pit &p : pits)
        stroke(p.axis, mucinCap, 2.0 * (lumenHalf + cap));
    for (const Pit &p : pits)
        stroke(p.axis, pit, 2.0 * lumenHalf);
    painter.restore();

    // Small, even, basal nuclei, perpendicular to the basement membrane.
    painter.setPen(Qt::NoPen);
    for (double x = -10.0; x < w + 10.0; x += m_rng.uniform(3.8, 4.8)) {
        const QPointF c(x, surfaceAt(x) + cap + cell * 0.62);
        if (insideGland(c, 0.0))
            continue;
        paintRegularNucleus(painter, c, 90.0 + m_rng.normal(0.0, 6.0), m_rng.uniform(5.8, 7.2), m_rng.uniform(2.6, 3.2));
    }
    for (const Pit &p : pits) {
        const double offset = lumenHalf + cap + cell * 0.55;
        for (std::size_t i = 1; i < p.axis.size(); ++i) {
            const QPointF a = p.axis[i - 1];
            const QPointF b = p.axis[i];
            QPointF along = b - a;
            const double length = std::hypot(along.x(), along.y());
            along /= length;
            const QPointF across(-along.y(), along.x());
            for (double s = 0.0; s < length; s += m_rng.uniform(3.8, 4.8)) {
                const QPointF q = a + along * s;
                if (q.y() < surfaceAt(q.x()) + cap + cell)
                    continue;
                for (double side : {-1.0, 1.0})
                    paintRegularNucleus(painter, q + across * (side * offset),
                                        std::atan2(across.y(), across.x()) * 180.0 / M_PI + m_rng.normal(0.0, 6.0),
                                        m_rng.uniform(5.8, 7.2), m_rng.uniform(2.6, 3.2));
            }
        }
        // Round the blind end of the pit.
        const QPointF end = p.axis.back();
        for (int k = 0; k < 5; ++k) {
            const double a = M_PI * (0.15 + 0.7 * k / 4.0);
            const QPointF dir(std::cos(a), std::sin(a));
            paintRegularNucleus(painter, end + dir * offset, a * 180.0 / M_PI, m_rng.uniform(5.8, 7.2),
                                m_rng.uniform(2.6, 3.2));
        }
    }
}

void Micrograph::paintMitoses(QPainter &painter)
{
    // Three atypical mitoses: tripolar, asymmetric with lagging chromosomes,
    // and a clumped, scattered metaphase.
    std::vector<const Gland *> candidates;
    for (const Gland &g : m_glands)
        if (!g.invading && g.wall >= 11.0 && g.centre.x() > 60.0 && g.centre.x() < m_size.width() - 60.0
            && zoneAt(g.centre) == Zone::Tumour)
            candidates.push_back(&g);
    const int count = std::min<int>(3, static_cast<int>(candidates.size()));
    const QColor chromosome(34, 10, 74, 235);
    for (int m = 0; m < count; ++m) {
        const Gland &g = *candidates[static_cast<std::size_t>(m_rng.below(static_cast<int>(candidates.size())))];
        const double a = m_rng.uniform(0, TwoPi);
        const double depth = g.cribriform ? g.wall * 0.5 : std::max(3.0, (outerAt(g, a) - innerAt(g, a)) * 0.45);
        const QPointF c = g.centre + QPointF(std::cos(a), std::sin(a)) * (outerAt(g, a) - depth);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(226, 160, 198, 235));
        painter.drawEllipse(c, 8.5, 7.5);
        painter.setBrush(chromosome);
        auto rod = [&painter](QPointF at, double angle) {
            painter.save();
            painter.translate(at);
            painter.rotate(angle);
            painter.drawRoundedRect(QRectF(-2.3, -1.05, 4.6, 2.1), 1.0, 1.0);
            painter.restore();
        };
        const double phase = m_rng.uniform(0, 360);
        if (m % 3 == 0) {
            for (int arm = 0; arm < 3; ++arm) {
                const double direction = (phase + arm * 120.0 + m_rng.normal(0.0, 10.0)) * M_PI / 180.0;
                for (int r = 0; r < 5; ++r) {
                    const double d = 1.2 + 1.3 * r;
                    rod(c + QPointF(std::cos(direction), std::sin(direction)) * d,
                        direction * 180.0 / M_PI + m_rng.normal(0.0, 35.0));
                }
            }
        } else if (m % 3 == 1) {
            const double direction = phase * M_PI / 180.0;
            const QPointF along(std::cos(direction), std::sin(direction));
            const QPointF across(-along.y(), along.x());
            for (int r = -5; r <= 5; ++r)
                for (double layer : {-0.9, 0.9})
                    rod(c + along * (1.15 * r) + across * (0.07 * r * r + layer), phase + 90.0 + m_rng.normal(0.0, 25.0));
            rod(c + across * 5.5 + along * 1.5, m_rng.uniform(0, 180));
            rod(c + across * 6.3 + along * 2.6, m_rng.uniform(0, 180));
        } else {
            for (int r = 0; r < 16; ++r) {
                const double rad = m_rng.uniform(0, TwoPi);
                rod(c + QPointF(std::cos(rad), std::sin(rad)) * 5.5 * std::sqrt(m_rng.uniform()), m_rng.uniform(0, 180));
            }
        }
    }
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
