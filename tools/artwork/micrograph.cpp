/*
 * Paints a synthetic stained tissue section: normal gastric mucosa on the left, a gland-forming
 * tumour beside it that breaks through the thin muscle layer into the submucosa, and the thick
 * muscle at the bottom. The layer borders are pure functions of noise, so zoneAt() gives the
 * painters one shared layout. render() first places the glands, then gives them their outlines,
 * then paints from back to front on an enlarged canvas, shrinks it and adds stain drift, blur and
 * grain. Random choices come from the one m_rng, so adding, removing or moving a draw changes what
 * follows it. The gland list is only appended to, so an object is meant for one render.
 */
#include "micrograph.h"

#include "raster.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 2.0 * M_PI;

// Brings an angle into one turn for the table lookups in outerAt() and innerAt(). fmod keeps the
// sign of its input, and atan2 yields negative angles, hence the correction: -π/2 becomes 3π/2.
double wrapAngle(double angle)
{
    angle = std::fmod(angle, TwoPi);
    return angle < 0.0 ? angle + TwoPi : angle;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Callers build t from noise, for example 0.45 + 0.55 * a, which may leave the range 0 to 1;
    // without the clamp the colour components could leave their range as well.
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
            // Higher harmonics are damped so that the outline stays smooth. With strength 0.2 the
            // first amplitude is at most 0.2 and the sixth at most 0.2 / 6^0.7, about 0.057.
            amplitude[k] = rng.uniform(0.0, strength) / std::pow(k + 1.0, 0.7);
            phase[k] = rng.uniform(0.0, TwoPi);
        }
    }

    double operator()(double angle) const
    {
        double v = 0.0;
        // The frequencies run from 2 to 7. A constant term would merely resize the shape and a
        // frequency of 1 would mostly shift it sideways, so both are left out. Whole numbers make
        // the curve close without a seam at 2π.
        for (int k = 0; k < 6; ++k)
            v += amplitude[k] * std::sin((k + 2) * angle + phase[k]);
        return v;
    }
};

// Replaces each value by the mean of its 2 * radius + 1 neighbours on a ring. It reads from a
// copy, so that values already smoothed do not feed into the next ones. The radius must not exceed
// the number of values: only one n is added before the modulo, so a larger radius would give a
// negative index.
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
    // Fewer than three points enclose no area, so the caller gets an empty path.
    if (n < 3)
        return path;
    auto mid = [](QPointF a, QPointF b) { return (a + b) / 2.0; };
    path.moveTo(mid(points[n - 1], points[0]));
    // The given points act as control points and the curve passes through the midpoints between
    // them, so it cuts slightly inside convex corners. The last curve ends at the midpoint of the
    // last and first points, which is where moveTo began.
    for (std::size_t i = 0; i < n; ++i)
        path.quadTo(points[i], mid(points[i], points[(i + 1) % n]));
    path.closeSubpath();
    return path;
}

} // namespace

// m_noise is built from m_rng, so the class must declare m_rng before m_noise: members are
// initialised in the order of declaration, not in the order of this list.
Micrograph::Micrograph(std::uint32_t seed, QSize size)
    : m_rng(seed)
    , m_noise(m_rng)
    , m_size(size)
{
}

QImage Micrograph::render()
{
    // The three placing steps run from the largest group to the smaller ones, and each keeps clear
    // of the glands already in the list. Shaping comes last because an outline is carved against
    // its neighbours, which must all be in place by then.
    placeGlands();
    placeNormalGlands();
    placeInvadingGlands();
    shapeGlands();

    QImage canvas(m_size * Supersample, QImage::Format_RGB32);
    paintStromaBase(canvas);
    {
        // The painter lives in its own block so that it has finished with the canvas before
        // downsample() reads it.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // From here on the painting code works in picture coordinates, whatever the enlargement of
        // the canvas.
        painter.scale(Supersample, Supersample);
        // Later calls cover earlier ones. The glands go over fibres, vessels and stray cells,
        // which hides whatever reaches under them, and the mitoses go last so that the nuclei of
        // their gland do not cover them.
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

// Returns radians. Fibres and fibroblast nuclei both take their direction from here, which keeps
// the nuclei parallel to the collagen. The constants added to the coordinates, here and in the
// functions below, read a different part of the noise for each use, so that the patterns do not
// coincide.
double Micrograph::flowAngle(QPointF p) const
{
    // Collagen bundles run in broad sweeping streams.
    return 0.6 + 2.4 * m_noise.fbm(p.x() / 230.0 + 3.1, p.y() / 230.0 + 7.7, 3);
}

// The y of the tissue surface at x; smaller y is empty lumen. At a height of 480 it lies at 9.6,
// give or take the noise.
double Micrograph::surfaceAt(double x) const
{
    return 0.02 * m_size.height() + 5.0 * m_noise.fbm(x / 90.0 + 13.0, 4.2, 2);
}

// The x at which normal mucosa gives way to tumour at height y. For a width of 640 and without the
// noise it is 160 at the top and 170 at y = 200.
double Micrograph::transitionAt(double y) const
{
    // The tumour undermines the normal mucosa a little: the border leans.
    return 0.25 * m_size.width() + 0.05 * y + 12.0 * m_noise.fbm(y / 60.0 + 31.0, 2.7, 2);
}

// Lower edge of the mucosa and upper edge of the thin muscle layer, near y = 206 in a picture 480
// high.
double Micrograph::mucosaeTopAt(double x) const
{
    return 0.43 * m_size.height() + 9.0 * m_noise.fbm(x / 160.0 + 21.0, 8.8, 2);
}

// Measured from the top edge, so that the band follows its waves and stays about 14 pixels thick.
double Micrograph::mucosaeBottomAt(double x) const
{
    return mucosaeTopAt(x) + 14.0 + 4.0 * m_noise.fbm(x / 50.0 + 2.0, 5.5, 2);
}

// The y down to which the tumour has invaded at x. To the left of the border reach is 0 and the
// result equals mucosaeBottomAt(x); callers compare the two to see whether there is any invasion.
// Without noise, at 640 × 480 and x = 352, peak and reach are both 1, the depth is 66 + 58 = 124,
// and the front lies at 206.4 + 14 + 124 = 344.4, well above the deep muscle at about 439.
double Micrograph::frontAt(double x) const
{
    // Nothing under the normal mucosa; deepest just right of the middle of
    // the field, so the front lies well inside what the viewer first shows.
    const double start = transitionAt(mucosaeTopAt(x));
    const double reach = Raster::smoothstep(start + 10.0, start + 120.0, x);
    const double peak = std::exp(-std::pow((x - 0.55 * m_size.width()) / 130.0, 2.0));
    const double depth = 66.0 + 58.0 * peak + 12.0 * m_noise.fbm(x / 45.0 + 4.0, 12.5, 2);
    return mucosaeBottomAt(x) + reach * depth;
}

double Micrograph::muscleTopAt(double x) const
{
    return 0.915 * m_size.height() + 8.0 * m_noise.fbm(x / 140.0 + 5.0, 17.3, 3);
}

// Tests only the pattern of holes, not whether p lies in the thin muscle layer; callers check the
// zone themselves. The threshold rises from -0.35 at the edge to 0 sixty pixels further in, so the
// gaps grow more frequent under the tumour.
bool Micrograph::mucosaeBreached(QPointF p) const
{
    // Under the tumour the thin muscle layer is broken up into fragments.
    const double start = transitionAt(p.y()) + 25.0;
    if (p.x() < start)
        return false;
    const double strength = Raster::smoothstep(start, start + 60.0, p.x());
    return m_noise.fbm(p.x() / 22.0 + 7.0, p.y() / 30.0 + 1.0, 2) < -0.35 + 0.35 * strength;
}

// Walks down through the layers, and each test relies on the ones before it having failed, so the
// order matters. Without noise at 640 × 480, the point (100, 100) is Mucosa, (300, 100) is Tumour,
// y = 210 is MuscularisMucosae, y = 300 is Submucosa and y = 450 is Muscle.
Micrograph::Zone Micrograph::zoneAt(QPointF p) const
{
    if (p.y() < surfaceAt(p.x()))
        return Zone::Lumen;
    if (p.y() < mucosaeTopAt(p.x()))
        return p.x() < transitionAt(p.y()) ? Zone::Mucosa : Zone::Tumour;
    if (p.y() < mucosaeBottomAt(p.x()))
        return Zone::MuscularisMucosae;
    if (p.y() < muscleTopAt(p.x()))
        return Zone::Submucosa;
    return Zone::Muscle;
}

double Micrograph::muscleAngle(QPointF p) const
{
    // The bundles run roughly along the wall, in long gentle waves.
    return 0.04 + 0.3 * m_noise.fbm(p.x() / 150.0 + 61.0, p.y() / 70.0 + 3.0, 2);
}

// A point qualifies in one of two ways: it lies in the strip between the thin muscle layer and the
// invasion front, or it lies close to an invading gland. The second test reads m_glands, so the
// answer is complete only once placeInvadingGlands() has run.
bool Micrograph::inDesmoplasia(QPointF p) const
{
    // Round the invading glands and along the invasion front, in the
    // submucosa and in the breaches of the muscularis mucosae.
    const Zone zone = zoneAt(p);
    if (zone != Zone::Submucosa && zone != Zone::MuscularisMucosae)
        return false;
    if (zone == Zone::MuscularisMucosae && !mucosaeBreached(p))
        return false;
    // The strip exists only where the front lies more than 20 pixels below the thin muscle. The
    // noise added to the front frays its lower edge, and the last noise test leaves gaps in it.
    const double front = frontAt(p.x());
    if (front > mucosaeBottomAt(p.x()) + 20.0 && p.y() < front + 6.0 * m_noise.fbm(p.x() / 20.0, p.y() / 20.0, 2)
        && p.y() > mucosaeBottomAt(p.x()) - 4.0 && zone == Zone::Submucosa
        && m_noise.fbm(p.x() / 34.0 + 8.0, p.y() / 34.0 + 3.0, 2) > -0.25)
        return true;
    for (const Gland &g : m_glands) {
        if (!g.invading)
            continue;
        // The same reach, 2 * radius + 9, is used for the halo in paintDesmoplasia(), and the two
        // must change together. A gland of radius 12 reaches 33 pixels from its centre.
        if (std::hypot(p.x() - g.centre.x(), p.y() - g.centre.y()) < g.radius * 2.0 + 9.0)
            return true;
    }
    return false;
}

void Micrograph::placeGlands()
{
    const double w = m_size.width();
    // Random trial and rejection: the loop ends at 90 glands or after 16000 tries, whichever comes
    // first, so a crowded layout gives fewer glands but cannot hang.
    for (int attempt = 0; attempt < 16000 && m_glands.size() < 90; ++attempt) {
        const double x = m_rng.uniform(0.15 * w, w + 40.0);
        const double u = m_rng.uniform();
        // Sizes vary a great deal: many small glands, a few large dilated ones.
        const double r = 14.0 + 34.0 * std::pow(u, 1.4);
        // The centre may lie close to either border, since the outline is settled later. For r =
        // 48 and no noise the range is 30.4 to 196.8. Where the mucosa is too thin for the radius
        // the range is empty, and the try is dropped.
        const double top = surfaceAt(x) + 4.0 + 0.35 * r;
        const double bottom = mucosaeTopAt(x) - 0.2 * r;
        if (bottom <= top)
            continue;
        const QPointF c(x, m_rng.uniform(top, bottom));
        if (c.x() - 0.5 * r < transitionAt(c.y()))
            continue;
        // The factor 0.65 lets the nominal circles overlap: two glands of radius 20 may stand 26
        // pixels apart. shapeGlands() then carves the shared space, which gives the packed look.
        if (!clearOfGlands(c, r, 0.65, 0.0))
            continue;
        Gland gland;
        gland.centre = c;
        gland.radius = r;
        m_glands.push_back(gland);
    }
}

// Whether a gland of radius r at c keeps clear of every gland placed so far:
// its centre at least scale times the two radii plus gap from theirs.
bool Micrograph::clearOfGlands(QPointF c, double r, double scale, double gap) const
{
    for (const Gland &other : m_glands) {
        if (std::hypot(c.x() - other.centre.x(), c.y() - other.centre.y()) < scale * (r + other.radius) + gap)
            return false;
    }
    return true;
}

void Micrograph::placeNormalGlands()
{
    // Antral glands in the deeper two thirds of the normal mucosa, below the
    // foveolae, in rows of coiled tubules cut across and obliquely.
    const std::size_t first = m_glands.size();
    // The limit counts from the size of the list on entry, because the tumour glands are already
    // in it.
    for (int attempt = 0; attempt < 6000 && m_glands.size() < first + 60; ++attempt) {
        const double x = m_rng.uniform(-20.0, 0.3 * m_size.width());
        const double r = m_rng.uniform(10.0, 14.5);
        // Starts 84 pixels below the surface, about where the pits of paintMucosa() end, as those
        // reach 62 to 86 pixels down. For r = 12 and no noise the centres fall between y = 100.8
        // and 191.4.
        const double top = surfaceAt(x) + 84.0 + 0.6 * r;
        const double bottom = mucosaeTopAt(x) - r - 3.0;
        if (bottom <= top)
            continue;
        const QPointF c(x, m_rng.uniform(top, bottom));
        if (c.x() + r + 6.0 > transitionAt(c.y()))
            continue;
        // Unlike the tumour glands, these keep their full radii apart plus 2.5 pixels, because
        // shapeGlands() does not carve normal glands against their neighbours.
        if (!clearOfGlands(c, r, 1.0, 2.5))
            continue;
        Gland gland;
        gland.centre = c;
        gland.radius = r;
        // The flag selects the simple round shape in shapeGlands() and the pale cells in
        // paintGland(), and keeps mitoses out.
        gland.normal = true;
        m_glands.push_back(gland);
    }
}

void Micrograph::placeInvadingGlands()
{
    const double w = m_size.width();
    const std::size_t tumour = m_glands.size();
    for (int attempt = 0; attempt < 6000 && m_glands.size() < tumour + 30; ++attempt) {
        const double x = m_rng.uniform(0.2 * w, w + 10.0);
        const double top = mucosaeTopAt(x) - 2.0;
        const double front = frontAt(x);
        // Skips columns that the tumour has not invaded; there the front coincides with the lower
        // edge of the thin muscle.
        if (front < mucosaeBottomAt(x) + 12.0)
            continue;
        // Fewer and smaller towards the front: cords and angulated tubules.
        const double f = std::pow(m_rng.uniform(), 1.25);
        // f is the depth as a share of the way to the front. The exponent 1.25 pulls it towards 0,
        // so more glands lie high up, and the radius shrinks with it: at f = 1 the range 9 to 16
        // becomes 4.95 to 8.8.
        const double y = top + (front - top) * f;
        const double r = (1.0 - 0.45 * f) * m_rng.uniform(9.0, 16.0);
        if (y + 0.4 * r > front)
            continue;
        const QPointF c(x, y);
        // Wide spacing leaves stroma around each of these glands: two of radius 10 stand at least
        // 1.25 * 20 + 7 = 32 pixels apart.
        if (!clearOfGlands(c, r, 1.25, 7.0))
            continue;
        Gland gland;
        gland.centre = c;
        gland.radius = r;
        gland.invading = true;
        m_glands.push_back(gland);
    }
}

// Turns the placed centres and radii into outlines, stored as a distance from the centre for each
// of Samples directions. Carving reads only the centre, radius and normal flag of the neighbours,
// which stay unchanged, so it does not matter whether a neighbour has been shaped yet. The same
// loop sets the wall, the lumen or the holes, and the flags that paintGland() reads.
void Micrograph::shapeGlands()
{
    const int count = static_cast<int>(m_glands.size());
    // Stroma between two neighbours: thin where the tumour is crowded.
    std::vector<double> gap(static_cast<std::size_t>(count) * count);
    // One value for each pair, stored both ways round, so that the two neighbours draw back by
    // half of the same gap.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            // Mostly a thin strand of stroma; some glands fuse wall to wall.
            const double roll = m_rng.uniform();
            // About 12 in 100 pairs get -5, so that their outlines overlap and the glands fuse; 48
            // in 100 get a thin strand of 0.6 to 2; the rest get 2.5 to 11.5, with the square
            // favouring the low end.
            const double g = roll < 0.12   ? -5.0
                             : roll < 0.6 ? m_rng.uniform(0.6, 2.0)
                                          : 2.5 + 9.0 * std::pow(m_rng.uniform(), 2.0);
            gap[static_cast<std::size_t>(i) * count + j] = g;
            gap[static_cast<std::size_t>(j) * count + i] = g;
        }

    for (int i = 0; i < count; ++i) {
        Gland &g = m_glands[static_cast<std::size_t>(i)];
        if (g.normal) {
            // A round or oval tubule of one even layer round a small lumen.
            const Wobble outline(m_rng, 0.05);
            const double stretch = m_rng.uniform(1.0, 1.6);
            const double rotation = m_rng.uniform(0.0, M_PI);
            // Leaves a nominal lumen of just 1.8 to 3 pixels in radius.
            g.wall = g.radius - m_rng.uniform(1.8, 3.0);
            g.outer.assign(Samples, 0.0);
            g.inner.assign(Samples, 0.0);
            for (int k = 0; k < Samples; ++k) {
                const double a = TwoPi * k / Samples;
                const double ca = std::cos(a - rotation) / std::sqrt(stretch);
                const double sa = std::sin(a - rotation) * std::sqrt(stretch);
                // An ellipse in polar form, with its long axis along rotation and its area kept. A
                // radius of 12 with a stretch of 1.6 gives half-axes of about 15.2 and 9.5 before
                // the wobble.
                const double r = g.radius / std::sqrt(ca * ca + sa * sa) * (1.0 + outline(a));
                g.outer[static_cast<std::size_t>(k)] = r;
                // On the short axis the wall may be thicker than the gland is wide; the lumen then
                // closes there instead of taking a negative radius.
                g.inner[static_cast<std::size_t>(k)] = std::max(0.0, r - g.wall);
            }
            g.cytoplasm = mix(QColor(228, 188, 214), QColor(218, 176, 208), m_rng.uniform());
            continue;
        }
        const Wobble outline(m_rng, g.invading ? 0.22 : 0.2);
        // The half-axes are scaled by ax and 1 / ax, so a longer gland is also narrower and covers
        // the same area. At an elongation of 3.2 the factors are about 1.79 and 0.56.
        const double elongation = 1.0 + std::pow(m_rng.uniform(), 1.2) * (g.invading ? 2.6 : 2.2);
        const double rotation = m_rng.uniform(0.0, M_PI);
        const double ax = std::sqrt(elongation);
        const double ay = 1.0 / ax;
        // Buds and branches: outpouchings that make the contour angular,
        // branching or bent.
        const int buds = g.invading ? 1 + m_rng.below(3) : m_rng.below(4);
        // Three buds are drawn from the generator even when fewer are used, so the number of draws
        // here does not depend on the bud count.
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
                // remainder gives the shortest signed way round the circle, so a bud near angle 0
                // works on both sides of the seam: 0.1 - 6.2 = -6.1 becomes about 0.18.
                const double d = std::remainder(a - budAngle[b], TwoPi);
                // A narrow bell curve: at its tip a bud of size 0.5 lengthens the radius by half.
                // With a width of 0.012 the effect has dropped to about a third at 0.11 radians,
                // which gives the invading glands pointed corners.
                r *= 1.0 + budSize[b] * std::exp(-(d * d) / budWidth);
            }
            // Carve against every neighbour along a power-diagram border, so
            // that crowded glands mould against one another.
            const QPointF u(std::cos(a), std::sin(a));
            for (int j = 0; j < count; ++j) {
                if (j == i)
                    continue;
                const Gland &o = m_glands[static_cast<std::size_t>(j)];
                if (o.normal && !g.invading) {
                    // The tumour stops short of the normal glands it meets.
                    const QPointF d = o.centre - g.centre;
                    const double ud = u.x() * d.x() + u.y() * d.y();
                    const double dist = std::hypot(d.x(), d.y());
                    // The limit is a straight edge across the line joining the centres. Dividing
                    // by the cosine turns the distance along that line into a distance along the
                    // ray: with centres 60 apart and a normal radius of 12 the edge is at 60 -
                    // 16.8 - 6 = 37.2, and a ray at 60 degrees meets it at 74.4. The floor of 0.3
                    // bounds the result for rays that run almost parallel to the edge.
                    if (ud > 1e-6 && dist < g.radius * 3.0 + o.radius * 2.0)
                        r = std::min(r, std::max(5.0, dist - o.radius * 1.4 - 6.0) / std::max(0.3, ud / dist));
                    continue;
                }
                const QPointF d = o.centre - g.centre;
                const double dist = std::hypot(d.x(), d.y());
                if (dist > g.radius * 2.6 + o.radius * 2.6 + 20.0)
                    continue;
                const double ud = u.x() * d.x() + u.y() * d.y();
                // A ray that points sideways or away does not meet the border with this neighbour.
                // The test also keeps the divisions below clear of zero, including when two
                // centres coincide.
                if (ud <= 1e-6)
                    continue;
                // The border is where both circles have equal power, so the larger gland gets more
                // room. For radii 20 and 10 with centres 30 apart, the first gland gets (900 + 400
                // - 100) / 60 = 20 and the second (900 + 100 - 400) / 60 = 10; together they fill
                // the 30 exactly.
                double t = (dist * dist + g.radius * g.radius - o.radius * o.radius) / (2.0 * ud);
                const double cosine = std::max(0.25, ud / dist);
                // Each side gives up half the gap, measured square to the border and converted to
                // the direction of the ray. A negative gap moves the border outwards instead, by
                // 2.5 for a gap of -5.
                t -= gap[static_cast<std::size_t>(i) * count + j] / 2.0 / cosine;
                // A soft minimum rounds the corners where several borders meet.
                const double k = 5.0;
                // Taking the smaller value out first leaves exponents of 0 or below, so exp cannot
                // overflow. When the two lengths differ a lot the result is nearly the smaller
                // one; when both are 30 it is 30 - 5 * ln 2, about 26.5. The k in this block is
                // the softness and hides the sample index of the loop outside.
                const double lo = std::min(r, t);
                r = lo - k * std::log(std::exp((lo - r) / k) + std::exp((lo - t) / k));
            }
            // Carving between close neighbours can push the radius towards zero or below, so a
            // floor keeps a small solid body. Here k is the sample index again.
            g.outer[static_cast<std::size_t>(k)] = std::max(r, 5.0);
        }
        // Invading glands keep sharp angles; the others are rounded off.
        smoothCircular(g.outer, g.invading ? 2 : 4);
        // A second pass over already averaged values weights the near neighbours more than the far
        // ones, which rounds corners better than one pass.
        if (!g.invading)
            smoothCircular(g.outer, 4);

        // The size is taken after carving, as a crowded gland can end up much smaller than its
        // nominal radius. The choices below depend on this real size.
        double mean = 0.0;
        for (double r : g.outer)
            mean += r;
        mean /= Samples;

        // Tall cells: room for the cytoplasm above each nucleus.
        g.wall = m_rng.uniform(15.0, 20.0);
        // This lower lining also rules the gland out for paintMitoses(), which asks for a wall of
        // at least 15.
        if (m_rng.chance(0.12))
            g.wall = m_rng.uniform(12.0, 14.0); // a dilated gland with a lower lining
        if (g.invading)
            g.wall = m_rng.uniform(9.5, 12.0);
        // chance() is drawn only when the tests before it hold, so changing a size limit here also
        // shifts the random numbers for everything that follows. The conditions make cribriform,
        // debris and mucin exclude one another.
        g.cribriform = !g.invading && mean > 40.0 && m_rng.chance(0.3);
        // Fixation lifts only a few glands off their stroma.
        g.retracted = !g.invading && m_rng.chance(0.08);
        g.debris = !g.cribriform && !g.invading && mean > 26.0 && m_rng.chance(0.22);
        g.mucin = !g.cribriform && !g.debris && !g.invading && mean > 20.0 && m_rng.chance(0.14);
        g.cytoplasm = mix(QColor(230, 158, 200), QColor(216, 140, 194), m_rng.uniform());

        // Cribriform glands keep these zeros, since their spaces are stored in holes instead. Code
        // that reads inner has to allow for that.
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
            // Narrow and invading glands get a smaller lumen, so that their thinner bodies still
            // show some epithelium.
            const double shrink = g.invading ? 0.8 : mean < 24.0 ? 0.75 : 1.0;
            for (int k = 0; k < Samples; ++k) {
                const double a = TwoPi * k / Samples;
                // With an outer radius of 40 and a wall of 17 the lumen starts at 23, and the
                // factor 0.85 brings it to about 19.6 before the wobbles.
                double r = g.outer[static_cast<std::size_t>(k)] - g.wall * (1.0 + thickness(a));
                r *= shrink * 0.85 * (1.0 + lumenShape(a));
                for (int t = 0; t < std::min(tufts, 3); ++t) {
                    const double d = std::remainder(a - tuftAngle[t], TwoPi);
                    // A tuft is a fold of epithelium that pushes into the lumen: at its centre a
                    // depth of 0.5 halves the radius.
                    r *= 1.0 - tuftDepth[t] * std::exp(-(d * d) / 0.02);
                }
                // Where the wall is thicker than the gland the radius stops at 0, and the gland is
                // solid in that direction.
                g.inner[static_cast<std::size_t>(k)] = std::max(0.0, r);
            }
            smoothCircular(g.inner, 2);
        } else {
            const int wanted = 4 + m_rng.below(8);
            // Gives up after 400 tries, so a tight gland may hold fewer holes than wanted, or
            // none.
            for (int attempt = 0; attempt < 400 && static_cast<int>(g.holes.size()) < wanted; ++attempt) {
                const double hr = m_rng.uniform(3.5, 10.5);
                const double a = m_rng.uniform(0, TwoPi);
                // The farthest a hole's centre may lie in this direction while leaving the wall
                // and 2 more pixels outside it. With an outer radius of 45, a wall of 17 and a
                // hole of 8 that is 18.
                const double limit = outerAt(g, a) - g.wall - hr - 2.0;
                if (limit <= 0.0)
                    continue;
                // The square root spreads the points evenly over the area; without it they would
                // crowd at the centre.
                const double d = std::sqrt(m_rng.uniform()) * limit;
                const QPointF p = g.centre + QPointF(std::cos(a), std::sin(a)) * d;
                bool free = true;
                for (const Hole &other : g.holes) {
                    // Keeps a bridge of at least 6 pixels between the nominal circles of two
                    // holes, room for the cells that paintGlandNuclei() sets round them.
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

// Reads the outline between two stored directions by linear interpolation, with the last sample
// joined to the first. Position 10.25 takes three quarters of sample 10 and one quarter of sample
// 11. shapeGlands() must have filled the table.
double Micrograph::outerAt(const Gland &gland, double angle) const
{
    const double pos = wrapAngle(angle) / TwoPi * Samples;
    // For a tiny negative angle, wrapAngle() can round up to a full turn, which would give the
    // index Samples; the modulo brings it back to 0.
    const int k0 = static_cast<int>(pos) % Samples;
    const int k1 = (k0 + 1) % Samples;
    const double t = pos - std::floor(pos);
    return gland.outer[static_cast<std::size_t>(k0)] * (1.0 - t) + gland.outer[static_cast<std::size_t>(k1)] * t;
}

// The counterpart of outerAt() for the lumen. For a cribriform gland it returns 0 throughout.
double Micrograph::innerAt(const Gland &gland, double angle) const
{
    const double pos = wrapAngle(angle) / TwoPi * Samples;
    const int k0 = static_cast<int>(pos) % Samples;
    const int k1 = (k0 + 1) % Samples;
    const double t = pos - std::floor(pos);
    return gland.inner[static_cast<std::size_t>(k0)] * (1.0 - t) + gland.inner[static_cast<std::size_t>(k1)] * t;
}

// An outline has one radius for each angle, so comparing the distance of p with the radius in its
// direction settles the question. A positive margin widens the glands, which callers use to keep
// cells and vessels at a distance. Before shapeGlands() has run there are no outlines to read.
bool Micrograph::insideGland(QPointF p, double margin) const
{
    for (const Gland &g : m_glands) {
        const QPointF d = p - g.centre;
        const double r = std::hypot(d.x(), d.y());
        // A cheap rejection that spares the atan2 and the table lookup for distant glands; this
        // function is called for thousands of points.
        if (r > g.radius * 3.0 + margin)
            continue;
        if (r < outerAt(g, std::atan2(d.y(), d.x())) + margin)
            return true;
    }
    return false;
}

// grow is added to each radius, so it works along the ray from the centre and not square to the
// contour. Negative values give the slightly smaller shapes used for clipping. Every second sample
// is enough, as smoothClosed() rounds between them.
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
    // The spaces go into one path, so paintGland() can fill, stroke and clip them in the same way
    // as a single lumen.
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
    // A lumen this small would show as a speck, so the gland counts as solid. paintGland() takes
    // the empty path as the sign to stop after the nuclei.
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

// Builds a slightly irregular oval round the origin, so callers move and turn the painter first.
// It draws ten random numbers per call, one for the starting angle and nine for the radii. The
// curve runs through midpoints, so for an even circle it dips to cos 20°, about 0.94 of the
// radius, between the points.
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

// Colours the background pixel by pixel, from noise and the layer functions alone. It draws
// nothing from m_rng, so changing colours here leaves the placement of the cells and fibres as it
// was.
void Micrograph::paintStromaBase(QImage &canvas) const
{
    const QColor rich(234, 138, 178);
    const QColor pale(246, 192, 212);
    const QColor lilac(222, 156, 200);
    const QColor lumen(246, 236, 242);
    const QColor laminaPropria(226, 160, 204);
    const QColor muscle(228, 112, 152);
    const QColor septum(242, 196, 214);
    const QColor submucosa(244, 200, 218);
    const QColor desmoplastic(240, 222, 230);
    for (int y = 0; y < canvas.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // Back to picture coordinates, as the canvas is Supersample times larger and the layer
            // functions expect the units of m_size.
            const double px = x / double(Supersample);
            const double py = y / double(Supersample);
            const QPointF p(px, py);
            const double a = m_noise.fbm(px / 70.0, py / 70.0, 4);
            const double b = m_noise.fbm(px / 150.0 + 40.0, py / 150.0 + 9.0, 3);
            QColor c = mix(rich, pale, 0.45 + 0.55 * a);
            c = mix(c, lilac, std::max(0.0, b) * 0.5);
            switch (zoneAt(p)) {
            case Zone::Lumen:
                c = mix(lumen, pale, 0.25 + 0.25 * a);
                break;
            case Zone::Mucosa:
                // Lamina propria: loose, cellular, a little lilac.
                c = mix(laminaPropria, lilac, 0.3 + 0.3 * a);
                break;
            case Zone::Tumour:
                // The scant stroma between the glands: paler, fibrillar.
                c = mix(c, pale, 0.35);
                break;
            case Zone::MuscularisMucosae:
                if (mucosaeBreached(p)) {
                    // A breach shows the tissue that would otherwise lie below it: reactive stroma
                    // near the tumour, plain submucosa elsewhere.
                    c = inDesmoplasia(p) ? desmoplastic : mix(submucosa, rich, 0.2);
                } else {
                    c = mix(muscle, QColor(236, 128, 164), 0.5 + 0.5 * a);
                }
                break;
            case Zone::Submucosa:
                // Loose, oedematous connective tissue, paler than the mucosa.
                c = mix(submucosa, pale, 0.5 + 0.5 * a);
                c = mix(c, QColor(250, 232, 240), std::max(0.0, b) * 0.6);
                if (inDesmoplasia(p))
                    c = mix(desmoplastic, QColor(236, 208, 224), 0.5 + 0.5 * a);
                break;
            case Zone::Muscle: {
                // Bundles parted by pale septa.
                double nearest = 0.0;
                double second = 0.0;
                // Cells stretched to 95 by 24 pixels make long flat bundles, and the noise added
                // to x bends their ends. The difference between the nearest and second nearest
                // distance falls to 0 on the line between two cells.
                m_noise.cellular(px / 95.0 + 0.3 * m_noise.fbm(px / 40.0, py / 40.0, 2), py / 24.0, nearest, second);
                // Below a difference of 0.05 the pixel is pure septum, above 0.16 pure muscle,
                // with a soft change between.
                const double border = Raster::smoothstep(0.05, 0.16, second - nearest);
                QColor m = mix(muscle, QColor(236, 128, 164), 0.5 + 0.5 * a);
                m = mix(septum, m, border);
                // Fades from submucosa to muscle over 5 pixels, so that the layer does not start
                // with a hard line.
                const double edge = Raster::smoothstep(muscleTopAt(px), muscleTopAt(px) + 5.0, py);
                c = mix(submucosa, m, edge);
                break;
            }
            }
            line[x] = c.rgb();
        }
    }
}

// Each fibre is a short line of 3.2 pixel steps that follows flowAngle(). Only its starting point
// is tested against the zones, so a fibre may run a little way into the next layer. The glands,
// painted later, cover what passes beneath them.
void Micrograph::paintFibres(QPainter &painter)
{
    const double w = m_size.width();
    const double h = m_size.height();
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4200; ++i) {
        // Starting points also lie up to 20 pixels outside the picture, so that fibres cross the
        // edges instead of thinning out there.
        QPointF p(m_rng.uniform(-20.0, w + 20.0), m_rng.uniform(-20.0, h + 20.0));
        const bool dark = m_rng.chance(0.68);
        QColor colour = dark ? QColor(206, 98, 156, static_cast<int>(m_rng.uniform(35, 95)))
                             : QColor(252, 214, 232, static_cast<int>(m_rng.uniform(50, 110)));
        // Collagen belongs to the tumour's stroma and the desmoplasia; the
        // muscle has fibrils of its own, the lamina propria few fibres.
        const Zone zone = zoneAt(p);
        const bool desmoplasia = inDesmoplasia(p);
        if (zone == Zone::Lumen || zone == Zone::Muscle || (zone == Zone::MuscularisMucosae && !desmoplasia)
            || (zone == Zone::Mucosa && m_rng.chance(0.75)))
            continue;
        if (desmoplasia)
            colour = dark ? QColor(196, 150, 186, static_cast<int>(m_rng.uniform(50, 110)))
                          : QColor(250, 232, 240, static_cast<int>(m_rng.uniform(70, 130)));
        // The submucosa's collagen is loose and wavy, with clear spaces.
        const bool loose = zone == Zone::Submucosa && !desmoplasia;
        // Dropping almost half of the fibres here leaves the clear spaces of loose tissue.
        if (loose && m_rng.chance(0.45))
            continue;
        QPen pen(colour, m_rng.uniform(0.45, loose ? 2.2 : 1.5));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        QPainterPath path(p);
        const int steps = 5 + m_rng.below(14);
        const double wiggle = loose ? m_rng.uniform(0.5, 0.9) : m_rng.uniform(0.05, 0.35);
        double phase = m_rng.uniform(0, TwoPi);
        for (int s = 0; s < steps; ++s) {
            // The direction is read afresh at each point, which makes the line bend with the
            // stream. The phase grows by 0.9 a step, so one wave takes about 7 steps or 22 pixels,
            // and wiggle sets how far it swings.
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
    // Draws in the vessel's own coordinates, so it must be called after the painter has been moved
    // and turned and while no pen is set. The paler spot in the middle gives the red cells their
    // dimple.
    auto bloodCells = [this, &painter](double len, double wid, int cells) {
        for (int r = 0; r < cells; ++r) {
            const QPointF q(m_rng.uniform(-len * 0.7, len * 0.7), m_rng.uniform(-wid * 0.55, wid * 0.55));
            painter.setBrush(QColor(226, 62, 70, 235));
            painter.drawEllipse(q, 2.3, 2.1);
            painter.setBrush(QColor(236, 110, 110, 160));
            painter.drawEllipse(q, 1.0, 0.9);
        }
    };
    // Only the centre is tested for its zone; the distances to the glands and to both muscle
    // layers then keep the body of the vessel in the submucosa. The factor 0.7 accepts a vessel
    // that lies roughly along the layer.
    auto freeSpot = [this](QPointF c, double room) {
        return zoneAt(c) == Zone::Submucosa && !inDesmoplasia(c) && !insideGland(c, room)
               && c.y() > mucosaeBottomAt(c.x()) + room * 0.7 && c.y() < muscleTopAt(c.x()) - room * 0.7;
    };
    // Shared by the arteries and the veins, so the two kinds keep apart as well. The arteries are
    // few and need round gaps, so they choose first.
    std::vector<QPointF> taken;
    auto apart = [&taken](QPointF c, double room) {
        for (const QPointF &t : taken)
            if (std::hypot(c.x() - t.x(), c.y() - t.y()) < room + 26.0)
                return false;
        return true;
    };

    // Submucosal arteries: a thick ring of smooth muscle round a small lumen.
    int made = 0;
    for (int attempt = 0; attempt < 800 && made < 3; ++attempt) {
        const QPointF c(m_rng.uniform(10.0, w - 10.0), m_rng.uniform(0.5 * h, h - 20.0));
        const double outer = m_rng.uniform(14.0, 19.0);
        if (!freeSpot(c, outer + 4.0) || !apart(c, outer))
            continue;
        ++made;
        taken.push_back(c);
        painter.save();
        painter.translate(c);
        painter.rotate(m_rng.uniform(0, 180));
        const double squash = m_rng.uniform(0.75, 0.95);
        // Squashing the painter flattens wall, nuclei and lumen together, as in a vessel cut at a
        // slant.
        painter.scale(1.0, squash);
        painter.setPen(QPen(QColor(206, 110, 150, 200), 0.8));
        painter.setBrush(QColor(226, 104, 146));
        painter.drawPath(blob(outer, outer, 0.06));
        painter.setPen(Qt::NoPen);
        const double lumenR = outer * m_rng.uniform(0.38, 0.48);
        // Circular muscle: nuclei lying round the lumen.
        for (int n = 0; n < 22; ++n) {
            const double a = TwoPi * n / 22.0 + m_rng.uniform(-0.15, 0.15);
            // Keeps the muscle nuclei between the lumen and the outer edge of the wall.
            const double d = m_rng.uniform(lumenR + 2.0, outer - 1.8);
            painter.save();
            painter.translate(std::cos(a) * d, std::sin(a) * d);
            // The extra 90 degrees turns the rod from pointing outwards to lying along the ring.
            painter.rotate(a * 180.0 / M_PI + 90.0);
            painter.setBrush(QColor(90, 46, 140, 215));
            painter.drawRoundedRect(QRectF(-3.2, -0.9, 6.4, 1.8), 0.9, 0.9);
            painter.restore();
        }
        painter.setPen(QPen(QColor(240, 170, 200), 1.2)); // the elastic lamina, wavy and bright
        painter.setBrush(QColor(248, 232, 240));
        painter.drawPath(blob(lumenR, lumenR, 0.18));
        painter.setPen(Qt::NoPen);
        bloodCells(lumenR * 0.5, lumenR * 0.5, 2 + m_rng.below(3));
        painter.restore();
    }
    // Veins and lymphatics: wide, thin-walled, the veins full of blood.
    made = 0;
    for (int attempt = 0; attempt < 1200 && made < 6; ++attempt) {
        const QPointF c(m_rng.uniform(10.0, w - 10.0), m_rng.uniform(0.5 * h, h - 20.0));
        const double len = m_rng.uniform(16.0, 30.0);
        const double wid = m_rng.uniform(7.0, 12.0);
        if (!freeSpot(c, len + 2.0) || !apart(c, len))
            continue;
        // Must be read before made goes up. Of six vessels, numbers 0, 1, 3 and 4 become veins
        // with blood, and 2 and 5 become empty lymphatics with a thinner wall.
        const bool vein = made % 3 != 2;
        ++made;
        taken.push_back(c);
        painter.save();
        painter.translate(c);
        painter.rotate(m_rng.uniform(-25, 25));
        painter.setPen(QPen(QColor(204, 98, 150, 210), vein ? 1.6 : 0.9));
        painter.setBrush(vein ? QColor(246, 222, 232) : QColor(250, 240, 246));
        painter.drawPath(blob(len, wid, 0.16));
        painter.setPen(Qt::NoPen);
        for (int e = 0; e < 3; ++e) {
            painter.setBrush(QColor(80, 40, 120, 220));
            // The lining nuclei alternate between the two long sides, and sit just inside the
            // wall.
            const double side = e % 2 == 0 ? -1.0 : 1.0;
            painter.drawEllipse(QPointF(m_rng.uniform(-len * 0.6, len * 0.6), side * (wid - 0.7)), 3.2, 0.9);
        }
        if (vein)
            bloodCells(len, wid, 12 + m_rng.below(20));
        painter.restore();
    }
    // Capillaries of the lamina propria and the tumour's stroma.
    made = 0;
    for (int attempt = 0; attempt < 800 && made < 8; ++attempt) {
        // The search stops at 0.45 of the height because the mucosa ends at about 0.43. The list
        // of taken places is not needed here, as the larger vessels lie in another layer.
        const QPointF c(m_rng.uniform(10.0, w - 10.0), m_rng.uniform(10.0, 0.45 * h));
        const double len = m_rng.uniform(5.0, 9.0);
        const double wid = m_rng.uniform(2.4, 3.4);
        const Zone zone = zoneAt(c);
        if ((zone != Zone::Mucosa && zone != Zone::Tumour) || insideGland(c, len + 3.0))
            continue;
        ++made;
        painter.save();
        painter.translate(c);
        painter.rotate(m_rng.uniform(0, 180));
        painter.setPen(QPen(QColor(200, 92, 150, 200), 0.9));
        painter.setBrush(QColor(247, 228, 238));
        painter.drawPath(blob(len, wid, 0.12));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(80, 40, 120, 220));
        painter.drawEllipse(QPointF(m_rng.uniform(-len * 0.4, len * 0.4), -(wid - 0.5)), 2.6, 0.8);
        bloodCells(len * 0.8, wid * 0.4, 2 + m_rng.below(4));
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
        if (zone == Zone::Lumen || zone == Zone::Muscle || (zone == Zone::MuscularisMucosae && !desmoplasia))
            continue;
        // Half of the cells are dropped in the loose submucosa, so the reactive stroma looks more
        // cellular beside it.
        if (zone == Zone::Submucosa && !desmoplasia && m_rng.chance(0.5))
            continue;
        painter.save();
        painter.translate(c);
        // flowAngle() returns radians while the painter turns in degrees. The same stream guides
        // the fibres, so the nuclei lie along them.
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
        const double base = zone == Zone::Mucosa      ? 0.55
                            : zone == Zone::Tumour    ? 0.14
                            : zone == Zone::Submucosa ? (inDesmoplasia(c) ? 0.14 : 0.02)
                                                      : 0.02;
        // The density of the layer and the patch add up to the chance of keeping a cell. With a
        // patch value of 0.2 that is 0.55 + 0.28 = 0.83 in the mucosa but 0.02 + 0.28 = 0.30 in
        // plain submucosa, so patches show even where cells are otherwise rare. Negative noise
        // does not lower the base.
        if (zone == Zone::Lumen || m_rng.uniform() > base + std::max(0.0, patch) * 1.4)
            continue;
        if (insideGland(c, 1.5))
            continue;
        // One draw picks the kind: 72 in 100 are lymphocytes, 14 plasma cells, 9 neutrophils and 5
        // eosinophils.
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
        // The margin of 7 pixels keeps a cluster from merging with a gland, which would make it
        // look like part of the outline.
        if ((zoneAt(c) != Zone::Tumour && !inDesmoplasia(c)) || insideGland(c, 7.0))
            continue;
        ++made;
        const int cells = 1 + m_rng.below(5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(206, 138, 190));
        painter.save();
        painter.translate(c);
        painter.rotate(m_rng.uniform(0, 360));
        // The body grows with the number of cells: its half-length is 6.1 for one cell and 11.3
        // for three.
        painter.drawPath(blob(3.5 + 2.6 * cells, 5.5, 0.2));
        painter.restore();
        for (int i = 0; i < cells; ++i)
            paintNucleus(painter, c + QPointF(m_rng.uniform(-2.5, 2.5) * cells, m_rng.uniform(-2.0, 2.0)),
                         m_rng.uniform(0, 180), m_rng.uniform(9.0, 13.0), m_rng.uniform(5.0, 7.0));
    }
}

// Draws one tumour nucleus, with its length along the given angle. The base tone comes partly from
// m_nucleusShade, which paintGland() sets for the gland at hand. The painter state is saved and
// restored, so callers keep their own pen, brush and clip.
void Micrograph::paintNucleus(QPainter &painter, QPointF centre, double angleDegrees, double length, double width)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(angleDegrees);
    const QPainterPath shape = blob(length / 2.0, width / 2.0, 0.22);
    // The value is squared below, which keeps many nuclei light and makes a few dark: 0.5 moves
    // the tone only 0.05 + 0.55 * 0.25, about 0.19, of the way to the dark colour.
    const double darkness = m_rng.uniform();
    const QColor dark(70, 32, 122);
    const QColor mid(166, 132, 214);
    // Enlarged and hyperchromatic, yet open enough for the chromatin and the
    // nucleolus to show; a thick dark membrane.
    QColor body = mix(mid, dark, std::clamp(0.05 + 0.55 * darkness * darkness + m_nucleusShade, 0.0, 1.0));
    body.setAlpha(static_cast<int>(m_rng.uniform(225, 250)));
    painter.setPen(QPen(QColor(30, 10, 70, 210), 0.8));
    painter.setBrush(body);
    painter.drawPath(shape);
    painter.setPen(Qt::NoPen);
    // Coarse chromatin clumps, many against the membrane.
    painter.setBrush(QColor(28, 8, 62, 170));
    const int clumps = 5 + m_rng.below(6);
    for (int i = 0; i < clumps; ++i) {
        const double r = m_rng.uniform(0.45, 0.95);
        const double a = m_rng.uniform(0, TwoPi);
        // The distance is a share of the full axis, so 0.38 lies at 76 percent of the way to the
        // edge. Six in ten clumps go there, the others nearer the middle.
        const double d = m_rng.chance(0.6) ? 0.38 : m_rng.uniform(0.0, 0.3);
        painter.drawEllipse(QPointF(std::cos(a) * d * length, std::sin(a) * d * width), r, r);
    }
    if (m_rng.chance(0.8)) {
        // One or two prominent nucleoli: dense, magenta-red, with a pale halo.
        const int nucleoli = m_rng.chance(0.25) ? 2 : 1;
        for (int n = 0; n < nucleoli; ++n) {
            // The cap of 0.24 of the width keeps the nucleolus inside a slender nucleus: at a
            // width of 5 its radius stops at 1.2. A second one is smaller and shifted along the
            // length so that the two are less likely to merge.
            const double nr = std::min(width * 0.24, m_rng.uniform(1.4, 2.1)) * (n == 0 ? 1.0 : 0.75);
            const QPointF at(m_rng.uniform(-0.2, 0.2) * length + (n == 0 ? 0.0 : 0.22 * length), m_rng.uniform(-0.12, 0.12) * width);
            painter.setBrush(QColor(196, 150, 220, 150));
            painter.drawEllipse(at, nr + 0.7, nr + 0.7);
            painter.setBrush(QColor(150, 16, 84, 250));
            painter.drawEllipse(at, nr, nr * 0.92);
        }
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

// Paints a gland in layers: the cleft if there is one, the cytoplasm with its membrane, the
// nuclei, and then the lumen, which covers nuclei that reach too far inwards, with its contents on
// top. Normal glands take a shorter route and return early.
void Micrograph::paintGland(QPainter &painter, const Gland &g)
{
    const QPainterPath body = outline(g, 0.0);
    painter.setPen(Qt::NoPen);
    if (g.normal) {
        // Pale mucous cells, small flat nuclei pressed against the base.
        painter.setBrush(g.cytoplasm);
        painter.setPen(QPen(QColor(196, 120, 168, 170), 0.8));
        painter.drawPath(body);
        painter.save();
        painter.setClipPath(body);
        // One cell for about 7 pixels of circumference, but at least 7: a radius of 12 gives 75.4
        // / 7, so 10 cells.
        const int cells = std::max(7, static_cast<int>(TwoPi * g.radius / 7.0));
        const double phase = m_rng.uniform(0, TwoPi);
        for (int i = 0; i < cells; ++i) {
            const double a = phase + TwoPi * i / cells;
            const double r = outerAt(g, a);
            const QPointF dir(std::cos(a), std::sin(a));
            painter.setPen(QPen(QColor(176, 100, 156, 230), 0.9));
            // Half a step on from the nucleus, so that each cell border falls midway between two
            // nuclei.
            const double b = a + M_PI / cells;
            const QPointF bd(std::cos(b), std::sin(b));
            painter.drawLine(g.centre + bd * (outerAt(g, b) - g.wall), g.centre + bd * outerAt(g, b));
            paintRegularNucleus(painter, g.centre + dir * (r - 2.0), a * 180.0 / M_PI + 90.0 + m_rng.normal(0.0, 8.0),
                                m_rng.uniform(5.2, 6.4), m_rng.uniform(2.3, 2.8));
        }
        painter.restore();
        painter.setPen(QPen(QColor(214, 150, 190, 200), 0.8));
        painter.setBrush(QColor(250, 243, 247));
        // Painted after the cells, so the lumen covers the inner ends of their borders.
        painter.drawPath(lumen(g));
        return;
    }
    if (g.retracted) {
        // Shrinkage during fixation lifts the gland off its stroma.
        // The cleft opens on one side, as a crescent.
        const double a = m_rng.uniform(0, TwoPi);
        // The pale shape is moved by up to 2.4 pixels and the gland is then painted over it, so
        // only a thin crescent stays in view on one side.
        const double shift = m_rng.uniform(1.2, 2.4);
        painter.setBrush(QColor(246, 228, 238));
        painter.drawPath(outline(g, 1.0).translated(std::cos(a) * shift, std::sin(a) * shift));
    }
    painter.setBrush(g.cytoplasm);
    painter.drawPath(body);
    painter.setPen(QPen(QColor(150, 60, 130, 200), 1.1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);

    // One shade for the whole gland makes its nuclei look alike while glands differ from one
    // another. It is put back to 0 afterwards, so that it does not tint a nucleus painted on
    // behalf of something else.
    m_nucleusShade = m_rng.uniform(-0.3, 0.2);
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
    // The positions below are picked in the bounding box, which is larger than the lumen; the clip
    // hides what falls outside.
    painter.setClipPath(space);
    painter.setPen(Qt::NoPen);
    const QRectF box = space.boundingRect();
    // Faint secretion; in some glands "dirty" necrosis, eosinophilic debris
    // with nuclear dust; in others pale mucin.
    const double area = box.width() * box.height();
    // The amount grows with the box. A box of 40 by 30 has an area of 1200, which gives 6 + 13 =
    // 19 wisps of debris or 4 + 7 = 11 of mucin. Other glands get a few at random.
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
        // For the same box of 1200 this makes 14 + 26 = 40 grains.
        const int dust = 14 + static_cast<int>(area / 45.0);
        for (int i = 0; i < dust; ++i) {
            const QPointF c(m_rng.uniform(box.left(), box.right()), m_rng.uniform(box.top(), box.bottom()));
            const double r = m_rng.uniform(0.4, 1.0);
            painter.drawEllipse(c, r, r);
        }
    }
    painter.restore();
}

// Fills the epithelium in three passes: a row of cells along the rim with their borders, a ring
// round each cribriform hole, and scattered nuclei in the solid area left between. paintGland()
// calls it before painting the lumen, which then cleans up the inner edge.
void Micrograph::paintGlandNuclei(QPainter &painter, const Gland &g)
{
    // The nuclei are kept inside the gland so that none spills into stroma.
    painter.save();
    // The clip lies 0.6 inside the outline. The membrane already painted is 1.1 wide, so its inner
    // half of 0.55 stays uncovered.
    painter.setClipPath(outline(g, -0.6));

    std::vector<QPointF> rim(Samples);
    for (int k = 0; k < Samples; ++k) {
        const double a = TwoPi * k / Samples;
        rim[static_cast<std::size_t>(k)] = g.centre + QPointF(std::cos(a), std::sin(a)) * g.outer[static_cast<std::size_t>(k)];
    }
    auto nucleusSize = [this](double &length, double &width) {
        // Pleomorphism: a wide spread of sizes and shapes, a few giants.
        length = m_rng.uniform(9.0, 14.0) * (m_rng.chance(0.08) ? 1.4 : 1.0);
        width = m_rng.uniform(4.8, 7.0);
    };

    // One cell at each step along the rim: its nucleus low in the cell, its
    // cytoplasm above, a faint border on either side.
    struct Cell
    {
        QPointF base;
        QPointF inward;
        QPointF tangent;
        double thickness;
    };
    std::vector<Cell> cells;
    double travelled = 0.0;
    double next = 0.0;
    for (int k = 0; k < Samples; ++k) {
        const QPointF p0 = rim[static_cast<std::size_t>(k)];
        const QPointF p1 = rim[static_cast<std::size_t>((k + 1) % Samples)];
        // Cells are spaced by the length walked along the rim and not by angle, since a long or
        // budding gland would otherwise have them crowded at its waist and sparse at its tips.
        // next starts at 0, so the first sample gets a cell.
        travelled += std::hypot(p1.x() - p0.x(), p1.y() - p0.y());
        if (travelled < next)
            continue;
        next = travelled + (g.invading ? m_rng.uniform(8.0, 9.5) : m_rng.uniform(9.5, 12.0));
        // The tangent spans two samples on either side, which evens out small kinks in the
        // outline.
        const QPointF pPrev = rim[static_cast<std::size_t>((k + Samples - 2) % Samples)];
        const QPointF pNext = rim[static_cast<std::size_t>((k + 2) % Samples)];
        QPointF tangent = pNext - pPrev;
        const double tl = std::hypot(tangent.x(), tangent.y());
        if (tl < 1e-6)
            continue;
        tangent /= tl;
        QPointF inward(-tangent.y(), tangent.x());
        // The perpendicular may point either way; it is flipped if it leads away from the centre
        // of the gland.
        if ((g.centre - p0).x() * inward.x() + (g.centre - p0).y() * inward.y() < 0)
            inward = -inward;
        const double outer = g.outer[static_cast<std::size_t>(k)];
        // A cribriform gland has no single lumen and its inner radii are 0, so the wall is used
        // instead of the difference.
        double thickness = g.cribriform ? g.wall : outer - g.inner[static_cast<std::size_t>(k)];
        // In a solid stretch the difference is the whole radius. With a wall of 17 the upper limit
        // is 30.6, which keeps the cells from growing to the centre.
        thickness = std::clamp(thickness, 5.0, g.wall * 1.8);
        cells.push_back({p0, inward, tangent, thickness});
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(140, 48, 120, 220), 1.0));
    // A border stands between a cell and the next, with the last joined to the first. Its
    // direction is the mean of both; when the two cancel out there is none to use, and the border
    // is skipped. With no cells the loop does not run, so the modulo has no zero divisor.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell &a = cells[i];
        const Cell &b = cells[(i + 1) % cells.size()];
        const QPointF base = (a.base + b.base) / 2.0;
        QPointF inward = a.inward + b.inward;
        const double il = std::hypot(inward.x(), inward.y());
        if (il < 1e-6)
            continue;
        inward /= il;
        // The shorter cell decides, so that the border does not run into the lumen beside it.
        const double reach = std::min(a.thickness, b.thickness) - 0.5;
        painter.drawLine(base, base + inward * reach);
    }
    for (const Cell &cell : cells) {
        // Mostly one tier, crowded and stratified in places.
        const int tiers = cell.thickness > 17.0 && m_rng.chance(0.25) ? 2 : 1;
        for (int t = 0; t < tiers; ++t) {
            double length;
            double width;
            nucleusSize(length, width);
            // Leaves at least 28 percent of the cell as cytoplasm: in a cell 12 pixels thick the
            // nucleus is at most 8.6 long.
            length = std::min(length, cell.thickness * 0.72);
            if (g.invading) {
                length *= 0.85;
                width *= 0.85;
            }
            width = std::min(width, length * 0.85);
            // The first tier sits low in the cell, but with its lower end at least 1 pixel off the
            // rim. For a length of 10 the centre is at 6 or more, even where 0.28 * 17 would give
            // 4.8.
            const double depth = t == 0 ? std::max(0.5 * length + 1.0, cell.thickness * m_rng.uniform(0.22, 0.34))
                                        : cell.thickness * m_rng.uniform(0.5, 0.6);
            const QPointF c = cell.base + cell.inward * depth + cell.tangent * m_rng.uniform(-0.8, 0.8);
            // The nucleus stands upright on the rim, with a random tilt so that the row does not
            // look mechanical.
            const double angle = std::atan2(cell.inward.y(), cell.inward.x()) * 180.0 / M_PI + m_rng.normal(0.0, 14.0);
            paintNucleus(painter, c, angle, length, width);
        }
    }

    // Cells around each cribriform space stand radially, like a small gland.
    for (const Hole &hole : g.holes) {
        const double circumference = TwoPi * (hole.radius + 4.0);
        // One nucleus for 7.5 pixels on a ring 4 pixels outside the hole, but at least 6: a hole
        // of radius 8 gives 75.4 / 7.5, so 10.
        const int n = std::max(6, static_cast<int>(circumference / 7.5));
        const double phase = m_rng.uniform(0, TwoPi);
        for (int i = 0; i < n; ++i) {
            const double a = phase + TwoPi * i / n;
            const double d = hole.radius + m_rng.uniform(4.5, 6.5);
            const QPointF c = hole.centre + QPointF(std::cos(a), std::sin(a)) * d;
            double length;
            double width;
            nucleusSize(length, width);
            paintNucleus(painter, c, a * 180.0 / M_PI + m_rng.normal(0.0, 15.0), length * 0.9, width);
        }
    }

    // Solid areas between the rim and the lumen or the cribriform spaces.
    const double area = M_PI * g.radius * g.radius;
    // An upper limit on the tries rather than a count: a radius of 30 gives 23, and 7 in 10 of
    // those that pass the tests below are dropped as well.
    const int fill = static_cast<int>(area / 120.0);
    for (int i = 0; i < fill; ++i) {
        const double a = m_rng.uniform(0, TwoPi);
        const double outer = outerAt(g, a);
        const double r = std::sqrt(m_rng.uniform()) * outer;
        // This outer zone already holds the nuclei of the rim.
        if (r > outer - g.wall * 0.75)
            continue;
        // Keeps nuclei out of the lumen. The test is skipped for cribriform glands, whose inner
        // radii are 0; their holes are checked one by one below.
        if (!g.cribriform && r < innerAt(g, a) + 2.5)
            continue;
        const QPointF c = g.centre + QPointF(std::cos(a), std::sin(a)) * r;
        bool inHole = false;
        for (const Hole &hole : g.holes)
            if (std::hypot(c.x() - hole.centre.x(), c.y() - hole.centre.y()) < hole.radius + 2.5)
                inHole = true;
        if (inHole || m_rng.chance(0.7))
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
    const auto isMuscle = [this](QPointF p) {
        const Zone zone = zoneAt(p);
        return zone == Zone::Muscle || (zone == Zone::MuscularisMucosae && !mucosaeBreached(p));
    };
    painter.setBrush(Qt::NoBrush);
    // Fibrils along each bundle.
    for (int i = 0; i < 2600; ++i) {
        // The tries alternate between the thin muscle layer and the deep one, each within a band
        // of y a little wider than the layer. The zone test then rejects what falls outside, which
        // wastes far fewer tries than searching the full height.
        const bool mucosae = i % 2 == 0;
        QPointF p(m_rng.uniform(-10.0, w + 10.0),
                  mucosae ? m_rng.uniform(0.40 * h, 0.50 * h) : m_rng.uniform(0.88 * h, h + 10.0));
        if (!isMuscle(p))
            continue;
        const bool dark = m_rng.chance(0.5);
        QPen pen(dark ? QColor(204, 84, 132, static_cast<int>(m_rng.uniform(30, 70)))
                      : QColor(250, 176, 200, static_cast<int>(m_rng.uniform(30, 70))),
                 m_rng.uniform(0.4, 1.0));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        QPainterPath path(p);
        // Six steps of 3.5 pixels make fibrils about 21 long. Only the start is tested, so an end
        // may stray slightly over the border.
        for (int s = 0; s < 6; ++s) {
            const double a = muscleAngle(p);
            p += QPointF(std::cos(a), std::sin(a)) * 3.5;
            path.lineTo(p);
        }
        painter.drawPath(path);
    }
    paintMuscleNuclei(painter, Zone::MuscularisMucosae, 2400, 0.09);
    paintMuscleNuclei(painter, Zone::Muscle, 1800, 0.05);
}

// Scatters nuclei in one of the two muscle layers. The y range is fitted to the layer, and any
// zone other than Muscle gets the range of the thin layer, so a new caller with another zone would
// need its own.
void Micrograph::paintMuscleNuclei(QPainter &painter, Zone zone, int tries, double chance)
{
    // Cigar-shaped nuclei with blunt ends; in the muscularis propria, where a
    // bundle is cut across, they are small and round, each in a clear halo.
    const double w = m_size.width();
    const double h = m_size.height();
    const double top = zone == Zone::Muscle ? 0.88 * h : 0.40 * h;
    const double bottom = zone == Zone::Muscle ? h : 0.50 * h;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < tries; ++i) {
        const QPointF c(m_rng.uniform(0.0, w), m_rng.uniform(top, bottom));
        if (zoneAt(c) != zone || (zone == Zone::MuscularisMucosae && mucosaeBreached(c)) || insideGland(c, 3.0))
            continue;
        // The chance is multiplied by 4, so the arguments 0.09 and 0.05 keep 36 and 20 of 100
        // suitable places.
        if (!m_rng.chance(chance * 4.0))
            continue;
        // Noise instead of a separate draw for each nucleus makes the cross-cut ones lie together
        // in patches, like whole bundles. The thin layer shows lengthwise nuclei only.
        const bool across = zone == Zone::Muscle && m_noise.fbm(c.x() / 70.0 + 9.0, c.y() / 45.0 + 4.0, 2) > 0.25;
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
            const double length = m_rng.uniform(12.0, 18.0);
            const double width = m_rng.uniform(2.5, 3.2);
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
        // Must match the reach used in inDesmoplasia(), or the halo and the tissue that follows it
        // would end in different places.
        const double r = g.radius * 2.0 + 9.0;
        QRadialGradient glow(g.centre, r);
        glow.setColorAt(0.0, QColor(240, 220, 230, 235));
        glow.setColorAt(0.6, QColor(240, 220, 230, 200));
        // The colour stays the same and only its opacity falls to 0, so the halo melts into the
        // background without a rim.
        glow.setColorAt(1.0, QColor(240, 220, 230, 0));
        painter.setBrush(glow);
        painter.save();
        // Moving to the centre, turning and moving back makes the ellipse turn about the gland and
        // not about the corner of the picture.
        painter.translate(g.centre);
        painter.rotate(m_rng.uniform(0, 180));
        painter.translate(-g.centre);
        painter.drawEllipse(g.centre, r * m_rng.uniform(0.95, 1.25), r * m_rng.uniform(0.8, 1.0));
        painter.restore();
    }
}

// Paints the normal surface epithelium and its pits, within a clip that ends near the border to
// the tumour. The pieces are built for the full width and the clip trims them. Widths are measured
// outwards from the middle of a pit: lumenHalf, then cap, then cell.
void Micrograph::paintMucosa(QPainter &painter)
{
    const double w = m_size.width();
    const QColor cytoplasm(228, 152, 194);
    const QColor mucinCap(228, 196, 218);
    const QColor pit(248, 238, 244);
    const double lumenHalf = 1.6;
    const double cap = 4.5;
    const double cell = 9.0;

    // Only the residual mucosa at the side keeps its foveolar surface; the
    // surface epithelium runs a little way over the tumour's edge.
    QPainterPath normalSide;
    normalSide.moveTo(-20.0, -20.0);
    // The clip follows transitionAt() but reaches 22 pixels further right near the surface,
    // shrinking to nothing between y = 20 and 60. That lets the surface layer run over the edge of
    // the tumour.
    for (double y = -20.0; y <= 0.5 * m_size.height(); y += 4.0)
        normalSide.lineTo(transitionAt(y) + 22.0 * (1.0 - Raster::smoothstep(20.0, 60.0, y)), y);
    normalSide.lineTo(-20.0, 0.5 * m_size.height());
    normalSide.closeSubpath();
    painter.save();
    painter.setClipPath(normalSide);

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
    // Returns along the same points moved down, which closes the shapes. The band is 13.5 deep and
    // the caps 4.5, so painting the caps over it leaves 9 pixels of cytoplasm.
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
    for (double x = m_rng.uniform(4.0, 14.0); x < transitionAt(20.0) - 4.0; x += m_rng.uniform(22.0, 32.0)) {
        Pit pitPath;
        // Starts 3 pixels above the surface, so that the rounded end of the stroke does not close
        // the mouth; the clip below cuts off what sticks out.
        const double start = surfaceAt(x) - 3.0;
        const double depth = surfaceAt(x) + m_rng.uniform(62.0, 86.0);
        const double sway = m_rng.uniform(-12.0, 12.0);
        const double phase = m_rng.uniform(0, TwoPi);
        const int steps = 14;
        for (int s = 0; s <= steps; ++s) {
            const double f = double(s) / steps;
            // The sway grows with the square of the depth, so the mouth stays in place while the
            // deep end bends by up to 12 pixels.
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
    // IntersectClip keeps the limit to the normal side in force; the default would replace it and
    // let the pits spill over the tumour.
    painter.setClipPath(below, Qt::IntersectClip);
    // Three strokes of 30.2, 12.2 and 3.2 pixels lie on top of each other, leaving a ring of
    // cells, a ring of mucin and the open pit. Each layer is finished for all pits before the next
    // begins, so where two pits touch their cells merge and neither covers the other's opening.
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
        // 4.5 + 0.62 * 9 is about 10 pixels below the surface, in the lower part of the cells.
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
            // The length cannot be 0, because each of the 14 steps along a pit goes down by at
            // least 65 / 14, about 4.6 pixels.
            along /= length;
            const QPointF across(-along.y(), along.x());
            for (double s = 0.0; s < length; s += m_rng.uniform(3.8, 4.8)) {
                const QPointF q = a + along * s;
                // At the mouth the walls of the pit merge with the surface layer, which already
                // has its own row of nuclei.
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
            // Runs from 27 to 153 degrees. As y points down, this is the lower arc round the end
            // of the pit, stopping short of the rows on its sides.
            const double a = M_PI * (0.15 + 0.7 * k / 4.0);
            const QPointF dir(std::cos(a), std::sin(a));
            paintRegularNucleus(painter, end + dir * offset, a * 180.0 / M_PI, m_rng.uniform(5.8, 7.2),
                                m_rng.uniform(2.6, 3.2));
        }
    }
    painter.restore();
}

void Micrograph::paintMitoses(QPainter &painter)
{
    // Three atypical mitoses: tripolar, asymmetric with lagging chromosomes,
    // and a clumped, scattered metaphase.
    // In three different glands of the middle of the field, where the
    // viewer opens.
    std::vector<const Gland *> candidates;
    const auto roomy = [](const Gland &g) {
        // Room for a whole mitotic cell all round the gland.
        return *std::min_element(g.outer.begin(), g.outer.end()) >= 18.0;
    };
    // A wall of 15 or more leaves out the glands with a low lining, and the test of the shortest
    // radius leaves out narrow ones. The bounds on the centre keep to the middle of the picture.
    for (const Gland &g : m_glands)
        if (!g.invading && !g.normal && !g.cribriform && g.wall >= 15.0 && roomy(g) && g.centre.x() > 0.3 * m_size.width()
            && g.centre.x() < 0.75 * m_size.width() && g.centre.y() > 0.15 * m_size.height() && zoneAt(g.centre) == Zone::Tumour)
            candidates.push_back(&g);
    // With fewer than three suitable glands there are simply fewer mitoses; with none the loop is
    // skipped.
    const int count = std::min<int>(3, static_cast<int>(candidates.size()));
    const QColor chromosome(34, 10, 74, 235);
    for (int m = 0; m < count; ++m) {
        const std::size_t pick = static_cast<std::size_t>(m_rng.below(static_cast<int>(candidates.size())));
        const Gland &g = *candidates[pick];
        // Removing the chosen gland prevents two mitoses from landing in the same one.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        const double a = m_rng.uniform(0, TwoPi);
        // Halfway through the epithelium but at least 9 pixels in: for radii of 40 and 20 the
        // depth is 10, and the cell lies 30 from the centre.
        const double depth = std::max(9.0, (outerAt(g, a) - innerAt(g, a)) * 0.5);
        const QPointF c = g.centre + QPointF(std::cos(a), std::sin(a)) * (outerAt(g, a) - depth);
        // A rounded-up cell with clear cytoplasm round the chromosomes, kept
        // inside its gland.
        painter.save();
        painter.setClipPath(outline(g, -0.8));
        painter.translate(c);
        // Enlarges the figure about its own centre; the cell of 8.5 by 7.5 becomes about 11 by
        // 9.8.
        painter.scale(1.3, 1.3);
        painter.translate(-c);
        painter.setPen(QPen(QColor(170, 80, 146, 170), 0.6));
        painter.setBrush(QColor(232, 180, 212, 240));
        painter.drawEllipse(c, 8.5, 7.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(chromosome);
        auto rod = [&painter](QPointF at, double angle) {
            painter.save();
            painter.translate(at);
            painter.rotate(angle);
            painter.drawRoundedRect(QRectF(-2.3, -1.05, 4.6, 2.1), 1.0, 1.0);
            painter.restore();
        };
        const double phase = m_rng.uniform(0, 360);
        // m runs from 0 to 2 at most, so each of the three forms appears no more than once, in
        // this order.
        if (m % 3 == 0) {
            for (int arm = 0; arm < 3; ++arm) {
                const double direction = (phase + arm * 120.0 + m_rng.normal(0.0, 10.0)) * M_PI / 180.0;
                for (int r = 0; r < 5; ++r) {
                    // Five rods at 1.2, 2.5, 3.8, 5.1 and 6.4 from the centre make one arm; three
                    // arms lie about 120 degrees apart.
                    const double d = 1.2 + 1.3 * r;
                    rod(c + QPointF(std::cos(direction), std::sin(direction)) * d,
                        direction * 180.0 / M_PI + m_rng.normal(0.0, 35.0));
                }
            }
        } else if (m % 3 == 1) {
            const double direction = phase * M_PI / 180.0;
            const QPointF along(std::cos(direction), std::sin(direction));
            const QPointF across(-along.y(), along.x());
            // Two parallel rows of 11 rods form the plate. The term 0.07 * r * r bends it, by 1.75
            // at either end.
            for (int r = -5; r <= 5; ++r)
                for (double layer : {-0.9, 0.9})
                    rod(c + along * (1.15 * r) + across * (0.07 * r * r + layer), phase + 90.0 + m_rng.normal(0.0, 25.0));
            // Two single rods well off the plate are the lagging chromosomes on one side.
            rod(c + across * 5.5 + along * 1.5, m_rng.uniform(0, 180));
            rod(c + across * 6.3 + along * 2.6, m_rng.uniform(0, 180));
        } else {
            for (int r = 0; r < 16; ++r) {
                const double rad = m_rng.uniform(0, TwoPi);
                // The square root spreads the rods evenly over a disc of radius 5.5.
                rod(c + QPointF(std::cos(rad), std::sin(rad)) * 5.5 * std::sqrt(m_rng.uniform()), m_rng.uniform(0, 180));
            }
        }
        painter.restore();
    }
}

void Micrograph::finish(QImage &image)
{
    // Uneven staining: eosin and haematoxylin drift a little across the field.
    for (int y = 0; y < image.height(); ++y) {
        // Works on the shrunken image, so x and y here are picture pixels. Red follows one slow
        // drift and blue another, with green taking the mean of both, so the balance of the stains
        // changes and not just the brightness.
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double e = 1.0 + 0.045 * m_noise.fbm(x / 180.0 + 70.0, y / 180.0 + 30.0, 2);
            const double hx = 1.0 + 0.04 * m_noise.fbm(x / 210.0 + 90.0, y / 210.0 + 60.0, 2);
            const QRgb p = line[x];
            // The clamp matters for bright pixels: a factor above 1 can take 250 past 255, and
            // qRgb would keep only the low byte, giving a dark speck.
            line[x] = qRgb(std::clamp(static_cast<int>(qRed(p) * e), 0, 255),
                           std::clamp(static_cast<int>(qGreen(p) * (0.5 * e + 0.5 * hx)), 0, 255),
                           std::clamp(static_cast<int>(qBlue(p) * hx), 0, 255));
        }
    }
    Raster::gaussianBlur(image, 0.8);
    Raster::softenEdges(image, 1.8, 0.62, 1.0);
    // The grain comes after the blur and the softening so that they do not smear it. It is the
    // last user of m_rng, so it changes with any draw made before it.
    Raster::addGrain(image, m_rng, 1.2, 0.7);
    Raster::vignette(image, 0.2, 0.6, 1.05);
}
