/*
 * Paints a slice of liver with abscesses, cut vessels and a ruler, from a seed and a size.
 * render() runs the stages: shapeScene() fixes the geometry, paintSurface() gives each pixel
 * colour, height and gloss, stampVessels() alters that field, and light() shades it into an image.
 * The stages share two signed distances: sliceDepth() is positive inside the slice,
 * abscessDistance() negative inside a cavity. sliceDepth() reads a grid that shapeOutline() fills,
 * so that has to come first. Random choices are drawn from m_rng in sequence, so a draw added
 * early changes those after it.
 */
#include "liverslice.h"

#include "raster.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 2.0 * M_PI;

// Channels run from 0 to 255 but are not held to that range while layers are mixed; light() clamps
// them when it writes the pixel.
struct Rgb
{
    double r;
    double g;
    double b;
};

// The clamp lets callers pass weights straight from noise or sums that may leave 0 to 1; the
// result stays between the two colours.
Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(const Rgb &c, double f)
{
    return {c.r * f, c.g * f, c.b * f};
}

// Many calls pass e0 greater than e1 to get a falling edge: smooth(0.8, -0.8, d) goes from 0 at d
// = 0.8 to 1 at d = -0.8.
double smooth(double e0, double e1, double x)
{
    return Raster::smoothstep(e0, e1, x);
}

} // namespace

// m_noise is built from m_rng, so m_rng has to be declared before it in the class: members are
// initialised in the order of their declaration.
LiverSlice::LiverSlice(std::uint32_t seed, QSize size)
    : m_rng(seed)
    , m_noise(m_rng)
    , m_size(size)
{
}

// Jitters the control points, joins them by a spline and stores the signed distance to that
// outline on a grid, which sliceDepth() reads from then on.
void LiverSlice::shapeOutline()
{
    // A wedge: the thick, convex upper part of the lobe, the sharp lower
    // border running down to the left. A closed Catmull-Rom spline through
    // these points gives a smooth outline without facets.
    const double s = m_size.width() / 640.0;
    // Coordinates for a picture 640 wide. The jitter is added before the scaling, so it grows with
    // the picture and the shape stays the same at every width.
    const QPointF control[] = {{34, 388},  {92, 318},  {190, 226}, {310, 136}, {430, 70},
                               {545, 46},  {608, 104}, {624, 240}, {606, 390}, {548, 490},
                               {440, 544}, {310, 558}, {190, 528}, {96, 462},  {48, 418}};
    std::vector<QPointF> points;
    for (const QPointF &c : control)
        points.push_back(QPointF(c.x() + m_rng.uniform(-5.0, 5.0), c.y() + m_rng.uniform(-5.0, 5.0)) * s);
    const std::size_t n = points.size();
    std::vector<QPointF> outline;
    const int steps = 40;
    for (std::size_t i = 0; i < n; ++i) {
        // The indices wrap round, which closes the curve. Adding n before subtracting 1 keeps the
        // unsigned index from going below zero at i = 0.
        const QPointF p0 = points[(i + n - 1) % n];
        const QPointF p1 = points[i];
        const QPointF p2 = points[(i + 1) % n];
        const QPointF p3 = points[(i + 2) % n];
        // t stops short of 1, because that point is the next piece's t = 0. A repeated point would
        // make an edge of length zero, and the distance search below divides by the squared
        // length.
        for (int k = 0; k < steps; ++k) {
            const double t = double(k) / steps;
            const double t2 = t * t;
            const double t3 = t2 * t;
            outline.push_back(0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t2
                                     + (3.0 * p1 - p0 - 3.0 * p2 + p3) * t3));
        }
    }
    // Which way round the outline runs decides the sign of the distance.
    double area = 0.0;
    // The sum is twice the signed area. For the square (0,0), (1,0), (1,1), (0,1) it is 2, and the
    // cross product used below is positive for points inside; for the opposite direction both
    // signs turn, and orientation makes up for it.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % outline.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    const double orientation = area > 0.0 ? 1.0 : -1.0;

    m_fieldWidth = (m_size.width() + 2 * FieldMargin) / FieldStep + 1;
    m_fieldHeight = (m_size.height() + 2 * FieldMargin) / FieldStep + 1;
    m_depthField.assign(static_cast<std::size_t>(m_fieldWidth) * m_fieldHeight, 0.0f);
    // Every grid point is measured against all 600 edges of the outline. light() asks for the
    // depth three times or more per pixel, so this search is done once here and only interpolated
    // later.
    for (int y = 0; y < m_fieldHeight; ++y) {
        for (int x = 0; x < m_fieldWidth; ++x) {
            // Half a pixel is added because the painting code asks at pixel centres. sliceDepth()
            // undoes exactly this mapping; the two must change together.
            const QPointF p(x * FieldStep - FieldMargin + 0.5, y * FieldStep - FieldMargin + 0.5);
            double best = 1e18;
            double side = 1.0;
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const QPointF a = outline[i];
                const QPointF ab = outline[(i + 1) % outline.size()] - a;
                const QPointF ap = p - a;
                const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
                // Clamping t keeps the nearest point on the edge itself, not on the endless line
                // through it.
                const double t = std::clamp((ap.x() * ab.x() + ap.y() * ab.y()) / len2, 0.0, 1.0);
                const QPointF q = ap - ab * t;
                const double d2 = q.x() * q.x() + q.y() * q.y();
                if (d2 < best) {
                    best = d2;
                    side = (ab.x() * ap.y() - ab.y() * ap.x()) * orientation >= 0.0 ? 1.0 : -1.0;
                }
            }
            m_depthField[static_cast<std::size_t>(y) * m_fieldWidth + x] = static_cast<float>(side * std::sqrt(best));
        }
    }

    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const QPointF &p : outline) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    m_sliceCentre = QPointF((minX + maxX) / 2.0, (minY + maxY) / 2.0);
    m_sliceA = (maxX - minX) / 2.0;
    m_sliceB = (maxY - minY) / 2.0;
}

// The order matters: placing the vessels needs the depth field from shapeOutline() and the
// finished list of abscesses, which they must keep clear of.
void LiverSlice::shapeScene()
{
    shapeOutline();

    auto makeAbscess = [this](QPointF centre, double radius, double irregularity, double capsule) {
        Abscess a;
        a.centre = centre;
        a.radius = radius;
        a.capsule = capsule;
        // Strengths fall for the finer waves: with irregularity 0.13 the first reaches at most
        // 0.13 of the radius, the sixth 0.13 / 6^0.8, about 0.03.
        for (int k = 0; k < 6; ++k) {
            a.harmonic[k] = m_rng.uniform(0.2, 1.0) * irregularity / std::pow(k + 1.0, 0.8);
            a.phase[k] = m_rng.uniform(0.0, TwoPi);
        }
        m_abscesses.push_back(a);
    };
    const double s = m_size.width() / 640.0;
    makeAbscess(QPointF(345 * s, 275 * s), 106 * s, 0.13, 12 * s);
    // back() is the main abscess only until the next makeAbscess() call, so these two settings
    // must stay directly behind the first one.
    m_abscesses.back().spill = 58 * s;
    // An angle in radians as atan2 gives it with y pointing down: cos 0.54 and sin 0.84, so more
    // down than right.
    m_abscesses.back().spillAngle = 1.0; // down and to the right
    // Small satellite abscesses round the main one, and two further off.
    makeAbscess(QPointF(487 * s, 196 * s), 11 * s, 0.08, 4 * s);
    makeAbscess(QPointF(236 * s, 392 * s), 9 * s, 0.07, 3.5 * s);
    makeAbscess(QPointF(268 * s, 142 * s), 7 * s, 0.06, 3 * s);
    makeAbscess(QPointF(515 * s, 150 * s), 16 * s, 0.08, 5 * s);
    makeAbscess(QPointF(190 * s, 440 * s), 12 * s, 0.06, 4 * s);

    // Cut vessels: hepatic veins gape as dark holes of every size; portal
    // tracts are white rings of connective tissue round paired openings.
    int large = 0;
    // Tries random places and keeps those that fit. The limit on attempts ends the loop even if
    // the slice has no room for 38 vessels, and then there are fewer.
    for (int attempt = 0; attempt < 4000 && m_vessels.size() < 38; ++attempt) {
        const QPointF c(m_rng.uniform(0.0, m_size.width()), m_rng.uniform(0.0, m_size.height()));
        // Keeps the centre at least 20 pixels inside the cut edge, whatever the picture's width.
        if (sliceDepth(c) < 20.0)
            continue;
        Vessel v;
        v.centre = c;
        v.portal = m_rng.chance(0.45);
        // Drawn for portal tracts too, though only veins use it. Once large is 4, a roll below 0.1
        // falls through to the middle size. large also counts candidates that are rejected below,
        // so at most four large veins are placed.
        const double roll = m_rng.uniform();
        if (v.portal) {
            v.rx = m_rng.uniform(4.0, 8.5);
        } else if (roll < 0.1 && large < 4) {
            v.rx = m_rng.uniform(8.0, 13.0);
            ++large;
        } else if (roll < 0.4) {
            v.rx = m_rng.uniform(4.0, 7.5);
        } else {
            v.rx = m_rng.uniform(1.5, 3.8);
        }
        // The factor is below 1, so rx is always the longer half-axis; the spacing tests below can
        // therefore use rx alone.
        v.ry = v.rx * (v.portal ? m_rng.uniform(0.6, 0.9) : m_rng.uniform(0.4, 0.9));
        v.angle = m_rng.uniform(0.0, M_PI);
        // The gaps are measured from the candidate's centre. For a half-axis of 5 beside a capsule
        // of 12, that is 24 + 5 + 12 = 41 pixels from the cavity's edge; between vessels of 5 and
        // 8 it is 25 from centre to centre.
        bool clear = true;
        for (const Abscess &a : m_abscesses)
            if (abscessDistance(a, c) < a.capsule * 2.0 + v.rx + 12.0)
                clear = false;
        for (const Vessel &o : m_vessels)
            if (std::hypot(c.x() - o.centre.x(), c.y() - o.centre.y()) < v.rx + o.rx + 12.0)
                clear = false;
        if (clear)
            m_vessels.push_back(v);
    }
}

// Signed distance in pixels to the cut edge, positive inside the slice, interpolated between the
// four grid points round p.
double LiverSlice::sliceDepth(QPointF p) const
{
    const double gx = (p.x() + FieldMargin - 0.5) / FieldStep;
    const double gy = (p.y() + FieldMargin - 0.5) / FieldStep;
    // The upper limit leaves room for the neighbour at x0 + 1: with 101 columns fx ends at 99.999,
    // so x0 is 99 and the last column read is 100.
    const double fx = std::clamp(gx, 0.0, m_fieldWidth - 1.001);
    const double fy = std::clamp(gy, 0.0, m_fieldHeight - 1.001);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const double tx = fx - x0;
    const double ty = fy - y0;
    auto at = [this](int x, int y) { return double(m_depthField[static_cast<std::size_t>(y) * m_fieldWidth + x]); };
    const double top = at(x0, y0) * (1.0 - tx) + at(x0 + 1, y0) * tx;
    const double bottom = at(x0, y0 + 1) * (1.0 - tx) + at(x0 + 1, y0 + 1) * tx;
    // Beyond the margin the distance only grows.
    const double beyond = FieldStep * std::hypot(gx - fx, gy - fy);
    return top * (1.0 - ty) + bottom * ty - beyond;
}

// Gives 2 pixels up to x = 60 of a 640-wide picture, 8 at 330 and 14 from 600 on. Only the
// position is scaled with the width, not the result. It is never below 2, and light() divides by
// it.
double LiverSlice::sideThickness(double x) const
{
    // The slab is thick under the upper part of the lobe and thins to almost
    // nothing at the sharp border on the left.
    return 2.0 + 12.0 * smooth(60.0, 600.0, x / (m_size.width() / 640.0));
}

// Measured along the ray from the centre to a circle with wavy radius, so it is negative in the
// cavity and only roughly a true distance further out. The waves go round a whole number of times
// (2 to 7), which is why no seam shows where atan2 jumps from π to -π.
double LiverSlice::abscessDistance(const Abscess &abscess, QPointF p) const
{
    const QPointF d = p - abscess.centre;
    const double r = std::hypot(d.x(), d.y());
    const double a = std::atan2(d.y(), d.x());
    double f = 1.0;
    for (int k = 0; k < 6; ++k)
        f += abscess.harmonic[k] * std::sin((k + 2) * a + abscess.phase[k]);
    // The wobble shrinks with the abscess: the noise counts 4.6 pixels at radius 106 and about 0.5
    // at radius 11, so small ones keep their shape.
    const double wobble = abscess.radius / 116.0 * 5.0 * m_noise.fbm(p.x() / 24.0 + 3.0, p.y() / 24.0 + 8.0, 3);
    return r - abscess.radius * f + wobble;
}

// Layers are laid from the bottom up, each blending colour, height, gloss and shininess towards
// its own values by one weight. A later layer covers an earlier one, so their order decides what
// is seen.
void LiverSlice::paintSurface(int x, int y, Surface &s) const
{
    const QPointF p(x + 0.5, y + 0.5);
    const double depth = sliceDepth(p);
    // A one-pixel ramp smooths the edge: a pixel centre exactly on the outline gets 0.5, one half
    // a pixel inside gets 1.
    s.coverage = std::clamp(depth + 0.5, 0.0, 1.0);
    // Coverage is 0 out here and the later stages skip such pixels, so the other fields can stay
    // unset.
    if (depth < -3.0)
        return;

    // Parenchyma: red-brown, mottled, with the fine lobular pattern of the cut surface.
    const Rgb liverDark{84, 34, 28};
    const Rgb liverLight{114, 54, 38};
    Rgb col = mix(liverDark, liverLight, 0.5 + 0.5 * m_noise.fbm(p.x() / 55.0, p.y() / 55.0, 4));
    // One noise value drives both tints: above 0.05 it darkens, below -0.2 it pales, so no spot
    // gets both. The added constants here and below read the noise at another place, to keep the
    // patterns unrelated.
    const double congestion = m_noise.fbm(p.x() / 130.0 + 31.0, p.y() / 130.0 + 17.0, 3);
    col = mix(col, Rgb{80, 26, 28}, smooth(0.05, 0.6, congestion) * 0.7);
    col = mix(col, Rgb{132, 74, 52}, smooth(0.2, 0.8, -congestion) * 0.35);
    double nearest = 0.0;
    double second = 0.0;
    m_noise.cellular(p.x() / 10.5, p.y() / 10.5, nearest, second);
    // The two nearest cell points are equally far on a border between cells, so a small difference
    // marks the border and a small nearest distance the middle of a lobule.
    const double edge = second - nearest;
    const double border = 1.0 - smooth(0.03, 0.17, edge);
    const double centre = 1.0 - smooth(0.0, 0.3, nearest);
    col = mix(col, Rgb{130, 78, 56}, border * 0.26);
    col = mix(col, Rgb{70, 24, 22}, centre * 0.28);

    // Broad undulations of the cut surface catch the light as a wet sheen;
    // the surface falls away towards the sharp border. The fine relief
    // belongs to the parenchyma alone.
    const double thick = smooth(40.0, 560.0, p.x() / (m_size.width() / 640.0));
    // With thick at 1 the level climbs from -9 at the cut edge to 16 at a depth of 140. The second
    // term is gone from a depth of 15 on and rounds the rim off.
    const double level = (6.0 + 10.0 * thick) * smooth(0.0, 140.0, depth) - 9.0 * (1.0 - smooth(0.0, 15.0, depth));
    const double base = level + 6.0 * m_noise.fbm(p.x() / 75.0 + 21.0, p.y() / 75.0 + 12.0, 3);
    // base is kept apart from h because the abscess layers below build on base; starting from h
    // would carry the fine relief of the parenchyma into the pus.
    double h = base + 0.25 * smooth(0.0, 0.3, edge) + 0.3 * m_noise.fbm(p.x() / 3.4, p.y() / 3.4, 2);
    double gloss = 0.12 + 0.26 * smooth(-0.3, 0.6, m_noise.fbm(p.x() / 60.0 + 4.0, p.y() / 60.0 + 44.0, 2));
    double shininess = 42.0;

    // Glisson's capsule: a thin, glistening, greyish line along the cut edge.
    const double glisson = 1.0 - smooth(1.2, 2.8, depth);
    col = mix(col, Rgb{172, 132, 124}, glisson * 0.55);
    // The pattern x += (target - x) * weight moves a value towards its target; at weight 0 nothing
    // changes, at 1 the target replaces it.
    gloss += (0.75 - gloss) * glisson;
    shininess += (70.0 - shininess) * glisson;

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
    // Farther out the redness is too faint to matter, and the noise calls are saved. For radius
    // 106 and a capsule of 12 the limit is 84, where the fading term is exp(-72 / 22.8), about
    // 0.04.
    if (nearestAbscess && d < nearestAbscess->capsule * 2.0 + 60.0) {
        const Abscess &a = *nearestAbscess;
        // The layer sizes below are given for a radius of 116 and shrink with the abscess; radius
        // 106 gives 0.91.
        const double scale = a.radius / 116.0;
        const QPointF rel = p - a.centre;
        // The angle jumps from π to -π on the left side. The capsule's width therefore uses only
        // its sine and cosine, or it would show a step there.
        const double angle = std::atan2(rel.y(), rel.x());
        // The capsule is thick in places and thin in others; round the small
        // abscesses only a little, or it would break up into points.
        const double cw = a.radius < 30.0 * (m_size.width() / 640.0)
            ? a.capsule * (1.0 + 0.3 * std::sin(2.0 * angle + a.phase[0]))
            : a.capsule * std::max(0.3, 1.0 + 1.3 * m_noise.fbm(std::cos(angle) * 2.2 + 40.0, std::sin(angle) * 2.2, 2));

        // Hyperaemia fades into the parenchyma, blotchy rather than a clean band.
        if (d > cw) {
            const double blotch = 0.75 + 0.35 * m_noise.fbm(p.x() / 9.0 + 61.0, p.y() / 9.0, 3);
            const double wH = std::exp(-(d - cw) / (10.0 + 14.0 * scale)) * blotch;
            col = mix(col, Rgb{100, 10, 18}, std::min(1.0, wH * 1.05));
            h -= 0.8 * wH;
        }

        // Fibrous capsule: grey-white, dense, streaked along its circumference.
        const double t = std::clamp(d / cw, 0.0, 1.0);
        const double arc = angle * a.radius;
        // The noise is stretched about seven times further along the rim than across it (9 against
        // 1.3), which draws the fibres out lengthwise.
        const double fibre = m_noise.gradient(arc / 9.0 + 200.0, d / 1.3 + 40.0);
        Rgb capsule = scaled(Rgb{200, 190, 174}, 0.86 + 0.14 * fibre);
        capsule = mix(capsule, Rgb{168, 112, 104}, smooth(0.55, 1.0, t) * 0.7);
        // Soft edges at least a pixel wide, so the small abscesses stay round.
        const double wc = smooth(cw + std::max(2.5 * scale, 1.2), cw - std::max(1.5 * scale, 0.8), d);
        // The weight stays 1 all through the cavity, too; membrane and pus are then painted over
        // the capsule, so no gap can open between the layers.
        col = mix(col, capsule, wc);
        // A low ridge that is highest midway through the capsule, at t = 0.5. At t = 0 only the
        // 0.4 above base remains, and the lining starts from that height.
        const double hRim = base + 0.8 * std::sin(M_PI * t) * scale + 0.4;
        h = h + (hRim - h) * wc;
        gloss = gloss + (0.22 - gloss) * wc;
        shininess = shininess + (36.0 - shininess) * wc;

        // The pyogenic membrane lines the cavity: a shaggy, matt, grey-yellow
        // layer of fibrin and necrotic tissue, its inner edge in tags and
        // shreds that reach into the pus.
        const double shred = m_noise.fbm(angle * a.radius / 12.0, 7.0, 3);
        const double tags = (8.0 + 9.0 * std::max(0.0, shred) + 3.5 * m_noise.fbm(p.x() / 3.0 + 9.0, p.y() / 3.0 + 4.0, 3)) * scale;
        // The depth at which the pus begins. However the noise falls, the membrane is at least 5.5
        // * scale thick, about 5 pixels at radius 106.
        const double membrane = std::max(2.5 * scale, tags) + 3.0 * scale;
        const double inCavity = smooth(0.8, -0.8, d);
        const double fluff = m_noise.fbm(p.x() / 2.2 + 50.0, p.y() / 2.2 + 5.0, 3);
        Rgb lining = mix(Rgb{170, 156, 104}, Rgb{134, 124, 84}, 0.5 + 0.5 * fluff);
        lining = mix(lining, Rgb{186, 168, 112}, smooth(0.0, 0.7, m_noise.fbm(p.x() / 7.0 + 30.0, p.y() / 7.0, 2)) * 0.6);
        lining = mix(lining, Rgb{120, 70, 56}, smooth(0.35, 0.8, m_noise.fbm(p.x() / 11.0 + 2.0, p.y() / 11.0 + 90.0, 2)) * 0.5);
        col = mix(col, lining, inCavity);
        const double hLining = hRim - 1.0 * scale + 1.6 * scale * fluff;
        h = h + (hLining - h) * inCavity;
        gloss = gloss + (0.08 - gloss) * inCavity;
        shininess = shininess + (14.0 - shininess) * inCavity;

        // Thick, opaque, creamy pus fills the cavity nearly to the cut
        // surface and heaps up in soft lumps: no level, no mirror.
        Rgb pus{206, 188, 128};
        pus = mix(pus, Rgb{196, 178, 112}, std::max(0.0, m_noise.fbm(p.x() / 30.0 + 80.0, p.y() / 30.0, 3)) * 0.7);
        pus = mix(pus, Rgb{226, 214, 170}, std::max(0.0, m_noise.fbm(p.x() / 12.0 + 7.0, p.y() / 12.0 + 70.0, 3)) * 0.5);
        pus = mix(pus, Rgb{176, 164, 104}, smooth(0.3, 0.7, m_noise.fbm(p.x() / 18.0 + 33.0, p.y() / 18.0 + 3.0, 2)) * 0.45);
        // Half at d = -membrane and full 0.8 pixels further in: with a membrane of 10, the pus is
        // solid from d = -10.8.
        const double wp = smooth(0.8, -0.8, d + membrane);
        col = mix(col, pus, wp);
        const double lumps = 2.6 * scale * m_noise.fbm(p.x() / 26.0 + 11.0, p.y() / 26.0 + 2.0, 3)
            + 0.2 * scale * m_noise.fbm(p.x() / 6.0, p.y() / 6.0, 2);
        // Built on base, so the filling follows the broad slope of the slice and only the lumps
        // are its own.
        const double hPus = base - 0.6 * scale + lumps;
        h = h + (hPus - h) * wp;
        gloss = gloss + (0.22 - gloss) * wp;
        shininess = shininess + (18.0 - shininess) * wp;

        // Where the slice was cut the pus has run out over the cut surface,
        // down and to the right, in a thinner sheet with a lobed edge that
        // lets the capsule and the liver show through at its margin.
        if (a.spill > 0.0) {
            // The reach is greatest along spillAngle and falls off to the sides: 45° away
            // 0.707^2.2 leaves 47 % of it. Negative cosines are cut to 0, because pow() of a
            // negative number with a fractional exponent is not a number.
            const double towards = std::cos(angle - a.spillAngle);
            const double lobes = 0.75 + 0.25 * m_noise.fbm(angle * 5.0 + 17.0, 2.0, 2);
            const double reach = a.spill * lobes * std::pow(std::max(0.0, towards), 2.2);
            const double edge = 2.0 * m_noise.fbm(p.x() / 5.0 + 70.0, p.y() / 5.0 + 40.0, 2);
            // Three limits multiplied: the lobed outer edge, the inner edge where the sheet meets
            // the pus in the cavity, and a fade where reach nears 0. Without the last, a thin ring
            // of pus would remain on the sides the spill does not run to.
            const double ws = smooth(reach + 2.0, reach - 3.0, d + edge) * smooth(-membrane - 4.0, -membrane, d)
                * smooth(0.0, 8.0 * scale, reach);
            if (ws > 0.0) {
                // Thick where it left the cavity, a thin film at its edge.
                const double thin = smooth(reach, reach * 0.4, d);
                col = mix(col, pus, ws * (0.6 + 0.4 * thin));
                // The max() lets the spill raise the surface but never lower it, so it lies on top
                // of the capsule's ridge.
                h = h + (std::max(h, base + 0.6 * scale + lumps * 0.4) - h) * ws;
                gloss = gloss + (0.2 - gloss) * ws;
                shininess = shininess + (16.0 - shininess) * ws;
            }
        }
    }

    s.r = col.r;
    s.g = col.g;
    s.b = col.b;
    s.height = h;
    s.gloss = gloss;
    s.shininess = shininess;
}

// Works on the painted field before it is lit: the height changes made here are what gives the
// openings their shaded rims. Only the square round each vessel is visited.
void LiverSlice::stampVessels(std::vector<Surface> &field) const
{
    const int w = m_size.width();
    const int hgt = m_size.height();
    // Inside an ellipse of half-axes rx, ry at (cx, 0) of the vessel's own
    // frame, with a soft edge one pixel wide.
    auto inside = [this](double u, double t, double cx, double rx, double ry) {
        // The cut edge of soft tissue is never a perfect ellipse.
        const double q = std::hypot((u - cx) / rx, t / ry) * (1.0 + 0.12 * m_noise.gradient(u / 2.5 + cx, t / 2.5 + rx));
        // q is relative to the half-axes, so the soft edge in pixels is divided by the shorter
        // one: for 8 by 4 it runs from 1.15 to 0.85.
        const double soft = 0.6 / std::min(rx, ry);
        return smooth(1.0 + soft, 1.0 - soft, q);
    };
    for (const Vessel &v : m_vessels) {
        const double wall = v.portal ? 0.0 : 0.8;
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
                // Turns the offset into the vessel's own frame, u along the longer axis and t
                // across it.
                const double u = dx * ca + dy * sa;
                const double t = -dx * sa + dy * ca;
                Rgb c{s.r, s.g, s.b};
                if (v.portal) {
                    // A white ring of connective tissue round the portal vein
                    // and, beside it, the small opening of artery and duct.
                    const double collar = inside(u, t, 0.0, v.rx, v.ry);
                    // Along u the vein spans -0.64 to 0.20 of rx and the duct 0.28 to 0.68, so the
                    // two stay apart within the collar, which has to be mixed first.
                    const double vein = inside(u, t, -0.22 * v.rx, 0.42 * v.rx, 0.46 * v.ry);
                    const double duct = inside(u, t, 0.48 * v.rx, 0.2 * v.rx, 0.24 * v.ry);
                    c = mix(c, Rgb{198, 186, 172}, collar * 0.88);
                    c = mix(c, Rgb{74, 22, 24}, vein);
                    c = mix(c, Rgb{92, 60, 44}, duct);
                    s.height += 0.4 * collar - 1.6 * vein - 1.0 * duct;
                } else {
                    // A gaping hepatic vein: a thin wall and a dark, deep hole.
                    const double inWall = inside(u, t, 0.0, v.rx + wall, v.ry + wall);
                    const double inLumen = inside(u, t, 0.0, v.rx, v.ry);
                    const double q = std::hypot(u / v.rx, t / v.ry);
                    c = mix(c, Rgb{122, 66, 58}, inWall * 0.8);
                    c = mix(c, Rgb{40, 12, 14}, inLumen);
                    // A bowl that is deepest in the middle and deeper for wide veins: 2.75 for ry
                    // = 5. The min() stops the term from turning into a raised rim where the soft
                    // edge reaches past q = 1.
                    s.height += 0.3 * inWall - (1.5 + 0.25 * v.ry) * inLumen * (1.0 - std::min(1.0, q * q));
                }
                s.r = c.r;
                s.g = c.g;
                s.b = c.b;
            }
        }
    }
}

void LiverSlice::paintRuler(QImage &image) const
{
    // A white plastic ruler along the bottom edge, in centimetres and millimetres.
    const double s = m_size.width() / 640.0;
    // The scale of the drawing: at a width of 640 a millimetre is 3.8 pixels and a centimetre 38.
    const double mm = 3.8 * s;
    const QRectF body(14 * s, m_size.height() - 30 * s, m_size.width() - 28 * s, 24 * s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRect(body.translated(3 * s, 4 * s));
    QLinearGradient plastic(body.topLeft(), body.bottomLeft());
    plastic.setColorAt(0.0, QColor(238, 236, 226));
    plastic.setColorAt(1.0, QColor(204, 202, 190));
    p.setBrush(plastic);
    p.drawRect(body);
    p.setBrush(QColor(40, 40, 44));
    // Digits drawn from a 3 × 5 grid, so the tool needs no fonts.
    static const char *const Digits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                           "101101111001001", "111100111001111", "111100111101111", "111001001010010",
                                           "111101111101111", "111101111001111"};
    // The strings are read row by row, top to bottom, and value must be a single digit, as it
    // indexes the table; the caller splits larger numbers.
    auto digit = [&p, s](int value, QPointF at) {
        const double cell = 1.5 * s;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (Digits[value][row * 3 + col] == '1')
                    p.drawRect(QRectF(at.x() + col * cell, at.y() + row * cell, cell, cell));
    };
    // The unit, in small letters after the last number: "см".
    static const char *const Unit[2] = {"111100100100111", "1000111011101011000110001"};
    {
        // Three columns for the first letter, one left free, then five for the second. The rows
        // are 0.8 as high and start one lower, so the letters end at 7.2 * s, close to the digits'
        // 7.5 * s.
        const double cell = 1.5 * s;
        const QPointF at(body.right() - 20 * s, body.top() + 12 * s);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col)
                if (Unit[0][row * 3 + col] == '1')
                    p.drawRect(QRectF(at.x() + col * cell, at.y() + (row + 1) * cell * 0.8, cell, cell * 0.8));
            for (int col = 0; col < 5; ++col)
                if (Unit[1][row * 5 + col] == '1')
                    p.drawRect(QRectF(at.x() + (col + 4) * cell, at.y() + (row + 1) * cell * 0.8, cell, cell * 0.8));
        }
    }
    const double x0 = body.left() + 10 * s;
    // Stops 24 * s before the right end to leave room for the unit. At a width of 640 this gives
    // ticks 0 to 152, numbered 0 to 15.
    for (int tick = 0; x0 + tick * mm < body.right() - 24 * s; ++tick) {
        const double x = x0 + tick * mm;
        const double length = tick % 10 == 0 ? 9.5 * s : tick % 5 == 0 ? 7.0 * s : 4.5 * s;
        p.drawRect(QRectF(x - 0.35 * s, body.top(), 0.7 * s, length));
        if (tick % 10 == 0) {
            const int cm = tick / 10;
            const double width = (cm >= 10 ? 2 : 1) * 4.5 * s - 1.5 * s;
            QPointF at(x - width / 2.0, body.top() + 12 * s);
            if (cm >= 10) {
                digit(cm / 10, at);
                at.rx() += 4.5 * s;
            }
            digit(cm % 10, at);
        }
    }
}

// Builds each pixel from back to front: backdrop, cast shadow, side of the slab, then the lit cut
// surface blended in by its coverage.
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
    // H lies halfway between the light and a viewer straight above, (0, 0, 1); a highlight appears
    // where the surface normal comes close to it.
    const double hl = std::sqrt(Lx * Lx + Ly * Ly + (Lz + 1.0) * (Lz + 1.0));
    const double Hx = Lx / hl, Hy = Ly / hl, Hz = (Lz + 1.0) / hl;

    // A neighbour outside the slice has no painted height. Using the centre's own height instead
    // avoids a false cliff along the cut edge.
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
            // Looks up the depth 13 pixels to the left and 17 above, so the shadow falls down and
            // to the right, away from the light. It needs depths outside the slice as well, for
            // the soft border from -28 to 8.
            const double shadow = smooth(-28.0, 8.0, sliceDepth(p - QPointF(13.0, 17.0)));
            bg = scaled(bg, 1.0 - 0.62 * shadow);

            // The side of the slab shows below the cut edge: smooth, glossy capsule.
            const double thickness = sideThickness(x);
            // The same outline moved down by the slab's thickness. What the cut surface does not
            // cover of it remains visible as the side; along runs from 0 at the cut edge to 1.
            const double side = std::clamp(sliceDepth(p - QPointF(0.0, thickness)) + 0.5, 0.0, 1.0);
            const double along = std::clamp(-sliceDepth(p) / thickness, 0.0, 1.0);
            Rgb sideColour = scaled(Rgb{96, 38, 38}, 0.62 + 0.45 * (1.0 - along));
            const double sheen = std::exp(-((along - 0.3) * (along - 0.3)) / 0.02)
                * (0.6 + 0.4 * m_noise.fbm(x / 14.0 + 3.0, y / 3.0, 2));
            sideColour = {sideColour.r + 70 * sheen, sideColour.g + 58 * sheen, sideColour.b + 54 * sheen};
            Rgb colour = mix(bg, sideColour, side);

            const Surface &s = field[static_cast<std::size_t>(y) * w + x];
            if (s.coverage > 0.0) {
                // Height differences across two pixels, hence the factor 0.5 below. The normal
                // leans away from the rising side.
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
                // Dividing by Lz makes a level surface come out at 0.95 whatever the light's
                // slant. The range goes from 0.4, turned away from the light, to about 1.18,
                // facing it.
                const double shade = std::min(1.2, 0.4 + 0.55 * diffuse / Lz);
                const double nh = std::max(0.0, nx * Hx + ny * Hy + nz * Hz);
                const double specular = s.gloss * std::pow(nh, s.shininess);
                const double shine = specular;
                Rgb lit{s.r * shade + 255.0 * shine, s.g * shade + 250.0 * shine, s.b * shade + 240.0 * shine};
                colour = mix(colour, lit, s.coverage);
            }
            // Highlights can push a channel past 255, and qRgb() keeps only the low eight bits, so
            // an unclamped bright spot would turn dark.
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
    // Drawn after the lighting, so the ruler is not shaded as tissue, but before the blur and
    // grain, so it shares the softness and noise of the picture. The grain follows the blur, which
    // would otherwise smooth it away.
    paintRuler(image);
    Raster::gaussianBlur(image, 0.55);
    Raster::addGrain(image, m_rng, 1.8, 1.0);
    Raster::vignette(image, 0.22, 0.5, 1.05);
    return image;
}
