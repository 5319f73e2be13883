#include "liverslice.h"

#include "raster.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 2.0 * M_PI;

struct Rgb
{
    double r;
    double g;
    double b;
};

Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(const Rgb &c, double f)
{
    return {c.r * f, c.g * f, c.b * f};
}

double smooth(double e0, double e1, double x)
{
    return Raster::smoothstep(e0, e1, x);
}

} // namespace

LiverSlice::LiverSlice(std::uint32_t seed, QSize size)
    : m_rng(seed)
    , m_noise(m_rng)
    , m_size(size)
{
}

void LiverSlice::shapeScene()
{
    m_sliceCentre = QPointF(m_size.width() * 0.5, m_size.height() * 0.47);
    m_sliceA = m_size.width() * 0.455;
    m_sliceB = m_size.height() * 0.45;
    for (int k = 0; k < 5; ++k) {
        m_sliceHarmonic[k] = m_rng.uniform(0.01, 0.05) / (k + 1.0) * 2.0;
        m_slicePhase[k] = m_rng.uniform(0.0, TwoPi);
    }

    auto makeAbscess = [this](QPointF centre, double radius, double irregularity, double capsule) {
        Abscess a;
        a.centre = centre;
        a.radius = radius;
        a.capsule = capsule;
        for (int k = 0; k < 6; ++k) {
            a.harmonic[k] = m_rng.uniform(0.2, 1.0) * irregularity / std::pow(k + 1.0, 0.8);
            a.phase[k] = m_rng.uniform(0.0, TwoPi);
        }
        m_abscesses.push_back(a);
    };
    const double s = m_size.width() / 640.0;
    makeAbscess(QPointF(322 * s, 282 * s), 112 * s, 0.13, 12 * s);
    makeAbscess(QPointF(478 * s, 150 * s), 19 * s, 0.08, 5 * s);
    makeAbscess(QPointF(470 * s, 440 * s), 12 * s, 0.06, 4 * s);

    // Cut vessels: portal tracts with a pale collar, hepatic veins as dark holes.
    for (int attempt = 0; attempt < 3000 && m_vessels.size() < 46; ++attempt) {
        const QPointF c(m_rng.uniform(0.0, m_size.width()), m_rng.uniform(0.0, m_size.height()));
        if (sliceDepth(c) < 18.0)
            continue;
        bool clear = true;
        for (const Abscess &a : m_abscesses)
            if (abscessDistance(a, c) < a.capsule + 14.0)
                clear = false;
        for (const Vessel &v : m_vessels)
            if (std::hypot(c.x() - v.centre.x(), c.y() - v.centre.y()) < 16.0)
                clear = false;
        if (!clear)
            continue;
        Vessel v;
        v.centre = c;
        v.portal = m_rng.chance(0.6);
        const double big = m_rng.chance(0.12) ? m_rng.uniform(2.0, 3.2) : 1.0;
        v.rx = m_rng.uniform(1.3, 3.0) * big;
        v.ry = v.rx * m_rng.uniform(0.35, 0.9);
        v.angle = m_rng.uniform(0.0, M_PI);
        m_vessels.push_back(v);
        if (v.portal && m_rng.chance(0.6)) {
            // The bile duct that runs with the portal vein.
            Vessel duct;
            duct.portal = true;
            duct.rx = duct.ry = m_rng.uniform(0.9, 1.4);
            duct.centre = c + QPointF(std::cos(v.angle + M_PI / 2), std::sin(v.angle + M_PI / 2)) * (v.ry + 3.2);
            m_vessels.push_back(duct);
        }
    }
}

double LiverSlice::sliceDepth(QPointF p) const
{
    QPointF d = p - m_sliceCentre;
    // The slab tapers towards its thin left border, like a lobe cut across.
    const double taper = 0.58 + 0.42 * smooth(-m_sliceA, m_sliceA * 0.5, d.x());
    d.setY(d.y() / taper);
    const double r = std::hypot(d.x(), d.y());
    const double a = std::atan2(d.y(), d.x());
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    double radius = m_sliceA * m_sliceB / std::hypot(m_sliceB * ca, m_sliceA * sa);
    double f = 1.0;
    for (int k = 0; k < 5; ++k)
        f += m_sliceHarmonic[k] * std::sin((k + 2) * a + m_slicePhase[k]);
    // A notch in the upper border, where the ligament inserts.
    const double notch = std::remainder(a + 1.05, TwoPi);
    f -= 0.075 * std::exp(-(notch * notch) / 0.006);
    radius *= f;
    radius += 5.0 * m_noise.fbm(ca * 3.0 + 10.0, sa * 3.0 + 10.0, 3);
    return radius - r;
}

double LiverSlice::abscessDistance(const Abscess &abscess, QPointF p) const
{
    const QPointF d = p - abscess.centre;
    const double r = std::hypot(d.x(), d.y());
    const double a = std::atan2(d.y(), d.x());
    double f = 1.0;
    for (int k = 0; k < 6; ++k)
        f += abscess.harmonic[k] * std::sin((k + 2) * a + abscess.phase[k]);
    const double wobble = abscess.radius / 116.0 * 5.0 * m_noise.fbm(p.x() / 24.0 + 3.0, p.y() / 24.0 + 8.0, 3);
    return r - abscess.radius * f + wobble;
}

void LiverSlice::paintSurface(int x, int y, Surface &s) const
{
    const QPointF p(x + 0.5, y + 0.5);
    const double depth = sliceDepth(p);
    s.coverage = std::clamp(depth + 0.5, 0.0, 1.0);
    if (depth < -3.0)
        return;

    // Parenchyma: red-brown, mottled, with the fine lobular pattern of the cut surface.
    const Rgb liverDark{84, 34, 28};
    const Rgb liverLight{114, 54, 38};
    Rgb col = mix(liverDark, liverLight, 0.5 + 0.5 * m_noise.fbm(p.x() / 55.0, p.y() / 55.0, 4));
    const double congestion = m_noise.fbm(p.x() / 130.0 + 31.0, p.y() / 130.0 + 17.0, 3);
    col = mix(col, Rgb{80, 26, 28}, smooth(0.05, 0.6, congestion) * 0.7);
    col = mix(col, Rgb{132, 74, 52}, smooth(0.2, 0.8, -congestion) * 0.35);
    double nearest = 0.0;
    double second = 0.0;
    m_noise.cellular(p.x() / 10.5, p.y() / 10.5, nearest, second);
    const double edge = second - nearest;
    const double border = 1.0 - smooth(0.03, 0.17, edge);
    const double centre = 1.0 - smooth(0.0, 0.3, nearest);
    col = mix(col, Rgb{130, 78, 56}, border * 0.26);
    col = mix(col, Rgb{70, 24, 22}, centre * 0.28);

    // Broad undulations of the cut surface catch the light as a wet sheen;
    // the fine relief belongs to the parenchyma alone.
    const QPointF fromCentre = p - m_sliceCentre;
    const double dome = 1.0 - std::pow(fromCentre.x() / m_sliceA, 2) - std::pow(fromCentre.y() / m_sliceB, 2);
    const double base = 16.0 * std::max(0.0, dome) - 9.0 * (1.0 - smooth(0.0, 15.0, depth))
        + 6.0 * m_noise.fbm(p.x() / 75.0 + 21.0, p.y() / 75.0 + 12.0, 3);
    double h = base + 0.25 * smooth(0.0, 0.3, edge) + 0.3 * m_noise.fbm(p.x() / 3.4, p.y() / 3.4, 2);
    double gloss = 0.12 + 0.26 * smooth(-0.3, 0.6, m_noise.fbm(p.x() / 60.0 + 4.0, p.y() / 60.0 + 44.0, 2));
    double shininess = 42.0;

    // The nearest abscess decides the layers: hyperaemic rim, capsule, pus.
    const Abscess *nearestAbscess = nullptr;
    double d = 1e9;
    for (const Abscess &a : m_abscesses) {
        const double da = abscessDistance(a, p);
        if (da < d) {
            d = da;
            nearestAbscess = &a;
        }
    }
    if (nearestAbscess && d < nearestAbscess->capsule + 60.0) {
        const Abscess &a = *nearestAbscess;
        const double scale = a.radius / 116.0;
        const QPointF rel = p - a.centre;
        const double angle = std::atan2(rel.y(), rel.x());
        const double cw = a.capsule * (1.0 + 0.55 * m_noise.fbm(std::cos(angle) * 2.5 + 40.0, std::sin(angle) * 2.5, 2));

        // Hyperaemia fades into the parenchyma, blotchy rather than a clean band.
        if (d > cw) {
            const double blotch = 0.75 + 0.35 * m_noise.fbm(p.x() / 9.0 + 61.0, p.y() / 9.0, 3);
            const double wH = std::exp(-(d - cw) / (10.0 + 14.0 * scale)) * blotch;
            col = mix(col, Rgb{100, 10, 18}, std::min(1.0, wH * 1.05));
            h -= 0.8 * wH;
        }

        // Fibrous capsule: greyish white, streaked along its circumference.
        const double t = std::clamp(d / cw, 0.0, 1.0);
        const double arc = angle * a.radius;
        const double fibre = m_noise.gradient(arc / 9.0 + 200.0, d / 1.3 + 40.0);
        Rgb capsule = scaled(Rgb{190, 180, 166}, 0.88 + 0.14 * fibre);
        capsule = mix(capsule, Rgb{160, 104, 96}, smooth(0.45, 1.0, t) * 0.75);
        capsule = mix(capsule, Rgb{216, 202, 158}, (1.0 - smooth(0.0, 0.3, t)) * 0.5);
        const double wc = smooth(cw + 2.5 * scale, cw - 1.5 * scale, d);
        col = mix(col, capsule, wc);
        const double hCapsule = base + 1.8 * std::sin(M_PI * t) * scale + 0.5;
        h = h + (hCapsule - h) * wc;
        gloss = gloss + (0.32 - gloss) * wc;
        shininess = shininess + (50.0 - shininess) * wc;

        // Necrotic, shaggy lining and then the pus itself.
        const Rgb lining = scaled(Rgb{188, 170, 112}, 0.9 + 0.12 * m_noise.gradient(p.x() / 3.0, p.y() / 3.0));
        const double wl = smooth(0.8, -0.8, d);
        col = mix(col, lining, wl);
        const double q = d + 4.0 * scale + 3.5 * scale * m_noise.fbm(p.x() / 5.0 + 9.0, p.y() / 5.0 + 4.0, 2);
        Rgb pus{196, 180, 98};
        pus = mix(pus, Rgb{160, 160, 80}, std::max(0.0, m_noise.fbm(p.x() / 40.0 + 80.0, p.y() / 40.0, 3)) * 1.1);
        pus = mix(pus, Rgb{214, 202, 146}, std::max(0.0, m_noise.fbm(p.x() / 16.0 + 7.0, p.y() / 16.0 + 70.0, 3)) * 0.75);
        const double vein = std::fabs(m_noise.gradient(p.x() / 11.0 + 13.0, p.y() / 11.0 + 91.0));
        pus = mix(pus, Rgb{156, 140, 70}, (1.0 - smooth(0.0, 0.05, vein)) * 0.3);
        pus = mix(pus, Rgb{176, 118, 62}, smooth(-14.0 * scale, 0.0, d) * 0.35);
        const double wp = smooth(0.8, -0.8, q);
        col = mix(col, pus, wp);
        // A dome over the whole cavity, from the radial fraction, which stays
        // smooth where the outline turns inwards.
        const double r = std::hypot(rel.x(), rel.y());
        const double rho = std::clamp(r / std::max(1.0, r - d), 0.0, 1.0);
        const double mound = 9.0 * scale * std::sqrt(1.0 - rho * rho);
        // Thick, creamy pus: soft rounded lumps rather than a crinkled film.
        const double lumps = 1.8 * scale * m_noise.fbm(p.x() / 26.0 + 5.0, p.y() / 26.0 + 5.0, 2)
            + 0.1 * m_noise.fbm(p.x() / 5.0, p.y() / 5.0, 2);
        const double hPus = base + 1.0 + mound + lumps;
        h = h + (hPus - h) * std::max(wl * 0.6, wp);
        gloss = gloss + (0.4 - gloss) * wp;
        shininess = shininess + (26.0 - shininess) * wp;
    }

    s.r = col.r;
    s.g = col.g;
    s.b = col.b;
    s.height = h;
    s.gloss = gloss;
    s.shininess = shininess;
}

void LiverSlice::stampVessels(std::vector<Surface> &field) const
{
    const int w = m_size.width();
    const int hgt = m_size.height();
    for (const Vessel &v : m_vessels) {
        const double wall = v.portal ? 1.5 : 0.8;
        const double reach = std::max(v.rx, v.ry) + wall + 2.0;
        const double ca = std::cos(v.angle);
        const double sa = std::sin(v.angle);
        for (int y = std::max(0, int(v.centre.y() - reach)); y <= std::min(hgt - 1, int(v.centre.y() + reach)); ++y) {
            for (int x = std::max(0, int(v.centre.x() - reach)); x <= std::min(w - 1, int(v.centre.x() + reach)); ++x) {
                Surface &s = field[static_cast<std::size_t>(y) * w + x];
                if (s.coverage <= 0.0)
                    continue;
                const double dx = x + 0.5 - v.centre.x();
                const double dy = y + 0.5 - v.centre.y();
                const double u = dx * ca + dy * sa;
                const double t = -dx * sa + dy * ca;
                const double q = std::hypot(u / v.rx, t / v.ry);
                const double qWall = 1.0 + wall / std::min(v.rx, v.ry);
                const double minor = std::min(v.rx, v.ry);
                const double inWall = smooth(qWall + 0.6 / minor, qWall - 0.6 / minor, q);
                const double inLumen = smooth(1.0 + 0.6 / minor, 1.0 - 0.6 / minor, q);
                const Rgb wallColour = v.portal ? Rgb{150, 112, 94} : Rgb{110, 58, 50};
                const Rgb lumenColour = v.portal ? Rgb{96, 34, 32} : Rgb{46, 14, 16};
                Rgb c{s.r, s.g, s.b};
                c = mix(c, wallColour, inWall * 0.9);
                c = mix(c, lumenColour, inLumen);
                s.r = c.r;
                s.g = c.g;
                s.b = c.b;
                s.height += 0.5 * inWall - 2.8 * inLumen * (1.0 - std::min(1.0, q * q));
            }
        }
    }
}

QImage LiverSlice::light(const std::vector<Surface> &field) const
{
    const int w = m_size.width();
    const int h = m_size.height();
    QImage image(w, h, QImage::Format_RGB32);
    const double lx = -0.45;
    const double ly = -0.55;
    const double lz = 0.70;
    const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    const double Lx = lx / ll, Ly = ly / ll, Lz = lz / ll;
    const double hl = std::sqrt(Lx * Lx + Ly * Ly + (Lz + 1.0) * (Lz + 1.0));
    const double Hx = Lx / hl, Hy = Ly / hl, Hz = (Lz + 1.0) / hl;

    auto heightAt = [&](int x, int y, double fallback) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const Surface &s = field[static_cast<std::size_t>(y) * w + x];
        return s.coverage > 0.0 ? s.height : fallback;
    };

    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            // Dark grey backdrop, lit from the upper left, with a faint cloth weave.
            const double g = double(x + y) / (w + h);
            Rgb bg = mix(Rgb{66, 68, 72}, Rgb{30, 31, 34}, g);
            const double weave = 2.0 * m_noise.fbm(x / 1.7, y / 1.7, 2) + 3.0 * m_noise.fbm(x / 40.0, y / 40.0, 2);
            bg = {bg.r + weave, bg.g + weave, bg.b + weave};
            const double shadow = smooth(-28.0, 8.0, sliceDepth(p - QPointF(13.0, 17.0)));
            bg = scaled(bg, 1.0 - 0.62 * shadow);

            // The side of the slab shows below the cut edge: smooth, glossy capsule.
            const double thickness = 12.0;
            const double side = std::clamp(sliceDepth(p - QPointF(0.0, thickness)) + 0.5, 0.0, 1.0);
            const double along = std::clamp(-sliceDepth(p) / thickness, 0.0, 1.0);
            Rgb sideColour = scaled(Rgb{96, 38, 38}, 0.62 + 0.45 * (1.0 - along));
            const double sheen = std::exp(-((along - 0.3) * (along - 0.3)) / 0.02)
                * (0.6 + 0.4 * m_noise.fbm(x / 14.0 + 3.0, y / 3.0, 2));
            sideColour = {sideColour.r + 70 * sheen, sideColour.g + 58 * sheen, sideColour.b + 54 * sheen};
            Rgb colour = mix(bg, sideColour, side);

            const Surface &s = field[static_cast<std::size_t>(y) * w + x];
            if (s.coverage > 0.0) {
                const double dx = heightAt(x + 1, y, s.height) - heightAt(x - 1, y, s.height);
                const double dy = heightAt(x, y + 1, s.height) - heightAt(x, y - 1, s.height);
                double nx = -dx * 0.5;
                double ny = -dy * 0.5;
                double nz = 1.0;
                const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
                nx /= nl;
                ny /= nl;
                nz /= nl;
                const double diffuse = std::max(0.0, nx * Lx + ny * Ly + nz * Lz);
                const double shade = std::min(1.2, 0.4 + 0.55 * diffuse / Lz);
                const double nh = std::max(0.0, nx * Hx + ny * Hy + nz * Hz);
                const double specular = s.gloss * std::pow(nh, s.shininess);
                Rgb lit{s.r * shade + 255.0 * specular, s.g * shade + 248.0 * specular, s.b * shade + 236.0 * specular};
                colour = mix(colour, lit, s.coverage);
            }
            line[x] = qRgb(std::clamp(int(std::lround(colour.r)), 0, 255), std::clamp(int(std::lround(colour.g)), 0, 255),
                           std::clamp(int(std::lround(colour.b)), 0, 255));
        }
    }
    return image;
}

QImage LiverSlice::render()
{
    shapeScene();
    std::vector<Surface> field(static_cast<std::size_t>(m_size.width()) * m_size.height());
    for (int y = 0; y < m_size.height(); ++y)
        for (int x = 0; x < m_size.width(); ++x)
            paintSurface(x, y, field[static_cast<std::size_t>(y) * m_size.width() + x]);
    stampVessels(field);
    QImage image = light(field);
    Raster::gaussianBlur(image, 0.55);
    Raster::addGrain(image, m_rng, 1.8, 1.0);
    Raster::vignette(image, 0.22, 0.5, 1.05);
    return image;
}
